#pragma once

#include "FloatFault.hpp"
#include "Real.hpp"

#include <cfenv>

namespace MolvexCore {

// base^exponent by binary exponentiation from the lowest bit: the running result takes the
// factor at every set bit, and the factor is squared only while bits remain, so that no
// spurious overflow comes from a square that is never used. Every operation is checked.
Real IntPower(Real base, unsigned exponent);

// The pair potential as the measurement forms it from the distance, R0^6 = a6, R0^12 = a12:
// r^6 and r^12 as the binary exponentiation forms them. The force pass forms the same value, so
// that the measurement can take it from there.
inline Real PairPotentialOf(Real r, Real a6, Real a12, Real minusU0)
{
    const Real r2 = r * r;
    const Real r4 = r2 * r2;
    const Real r8 = r4 * r4;
    return (a6 / (r2 * r4) - a12 / (r4 * r8)) * minusU0;
}

// An extended value kept as two doubles: hi the nearest double, lo = hi - value, which is exact,
// so that hi - lo restores every bit, a zero's sign included. That holds whenever the value is
// finite and neither store overflows or loses bits below the normal range; the paired passes
// start from finite inputs, so a NaN raises a fault flag, and they test PairedFlags once at their
// end to redo the work in extended scratch if the split was not exact.
inline void Split(Real value, double& hi, double& lo)
{
    // Written out because the compiler passes hi through the stack and an SSE register on its
    // way to the table; these are the same three x87 operations without the detour.
    asm("fstl %0\n\tfsubrl %0\n\tfstpl %1" : "=m"(hi), "=m"(lo) : "t"(value) : "st");
}

inline Real Joined(double hi, double lo) { return Real{hi} - Real{lo}; }

inline constexpr int PairedFlags = FaultFlags | FE_UNDERFLOW;

} // namespace MolvexCore
