#pragma once

#include "Real.hpp"

namespace MolvexCore {

// base^exponent by binary exponentiation from the lowest bit: the running result takes the
// factor at every set bit, and the factor is squared only while bits remain, so that no
// spurious overflow comes from a square that is never used. Every operation is checked.
Real IntPower(Real base, unsigned exponent);

} // namespace MolvexCore
