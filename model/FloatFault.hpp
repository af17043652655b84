#pragma once

#include "Real.hpp"

#include <cfenv>
#include <stdexcept>

namespace MolvexCore {

enum class TFloatFaultKind { InvalidOperation, DivisionByZero, Overflow };

// The model's floating-point error: an invalid operation, a division by zero or an overflow.
// Underflow and inexact results are not faults.
class TFloatFault : public std::runtime_error {
public:
    explicit TFloatFault(TFloatFaultKind kind);
    TFloatFaultKind Kind() const noexcept { return kind_; }

private:
    TFloatFaultKind kind_;
};

inline constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The sticky flags are tested, never trapped: a SIGFPE trap would also fire inside other
// libraries of the process. fetestexcept reads both the x87 and the SSE status, which matters
// because the library square root may raise its flag in either unit.
inline void ClearFloatFaults() noexcept { std::feclearexcept(FaultFlags); }

// Throws the fault whose flag is set and clears the flags; call only when one is set.
[[noreturn]] void RaiseFloatFault();

inline void CheckFloatFaults()
{
    if (std::fetestexcept(FaultFlags)) RaiseFloatFault();
}

// Forces x to be computed before the flags are read: without the barrier the compiler may
// move the arithmetic past the test.
inline Real Checked(Real x)
{
    asm volatile("" : "+t"(x));
    CheckFloatFaults();
    return x;
}

// An extended value whose every operation raises its fault at once, before the result is
// stored anywhere. Used where the exact place of a fault is part of the behaviour; a binary
// operation whose both operands can fault must be split into named steps, because C++ leaves
// the order of its operands open.
struct TExt {
    Real v;
};

inline TExt operator+(TExt a, TExt b) { return {Checked(a.v + b.v)}; }
inline TExt operator-(TExt a, TExt b) { return {Checked(a.v - b.v)}; }
inline TExt operator*(TExt a, TExt b) { return {Checked(a.v * b.v)}; }
inline TExt operator/(TExt a, TExt b) { return {Checked(a.v / b.v)}; }
inline TExt operator-(TExt a) { return {-a.v}; }

TExt Sqrt(TExt a);

} // namespace MolvexCore
