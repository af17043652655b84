/*
 * Turns the sticky floating-point flags into a typed exception, for the inline checks that find
 * one set.
 */
#include "FloatFault.hpp"

#include <cmath>

namespace MolvexCore {

namespace {

const char* MessageOf(TFloatFaultKind kind)
{
    switch (kind) {
    case TFloatFaultKind::InvalidOperation: return "Invalid floating point operation";
    case TFloatFaultKind::DivisionByZero: return "Floating point division by zero";
    case TFloatFaultKind::Overflow: return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

} // namespace

TFloatFault::TFloatFault(TFloatFaultKind kind) : std::runtime_error(MessageOf(kind)), kind_(kind) {}

void RaiseFloatFault()
{
    // Read before the clearing, which would erase the cause. When several flags are set, invalid
    // operation wins over division by zero, and overflow is what remains.
    const int flags = std::fetestexcept(FaultFlags);
    ClearFloatFaults();
    if (flags & FE_INVALID) throw TFloatFault(TFloatFaultKind::InvalidOperation);
    if (flags & FE_DIVBYZERO) throw TFloatFault(TFloatFaultKind::DivisionByZero);
    throw TFloatFault(TFloatFaultKind::Overflow);
}

// A negative operand raises the invalid flag, which Checked turns into a throw.
TExt Sqrt(TExt a) { return {Checked(std::sqrt(a.v))}; }

} // namespace MolvexCore
