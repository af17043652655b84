#pragma once

#include "Real.hpp"

#include <cstdint>

namespace MolvexMain {

// The local date and time as a day count (days since 30 December 1899, the fraction being the
// time of day), to the millisecond.
MolvexCore::Real LocalDayCount();

// The low 32 bits of the high-resolution clock.
std::uint32_t HighResolutionSeed();

// Where a run reads the time of day from (LocalDayCount's scale), so that tests can script it.
class TClock {
public:
    virtual MolvexCore::Real Now() = 0;

protected:
    ~TClock() = default;
};

// LocalDayCount; it holds no state, so one serves every thread.
TClock& LocalClock();

} // namespace MolvexMain
