#pragma once

#include "Real.hpp"

#include <cstdint>

namespace MolvexMain {

// The local date and time as a day count (days since 30 December 1899, the fraction being the
// time of day), to the millisecond.
MolvexCore::Real LocalDayCount();

// The low 32 bits of the high-resolution clock.
std::uint32_t HighResolutionSeed();

} // namespace MolvexMain
