/*
 * Turns the system clock into a fractional local day number and serves it to callers through one
 * shared TClock object; seeds come separately, from the steady clock.
 */
#include "Clock.hpp"

#include <chrono>
#include <ctime>

namespace MolvexMain {

MolvexCore::Real LocalDayCount()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The zone offset belongs to this same instant. With an offset of three hours, 21:00 UTC on
    // the epoch's first day is 75,600,000 + 10,800,000 = 86,400,000 ms, so the result is exactly
    // 25570.
    const long long localMs = ms + static_cast<long long>(local.tm_gmtoff) * 1000;
    // 25569 days lie between 30 December 1899 and 1 January 1970.
    constexpr long long MsPerDay = 86'400'000;
    const long long days = localMs / MsPerDay;
    const long long msOfDay = localMs % MsPerDay;
    return MolvexCore::Real(days + 25569) + MolvexCore::Real(msOfDay) / MsPerDay;
}

std::uint32_t HighResolutionSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks);
}

namespace {

class TLocalClock final : public TClock {
public:
    MolvexCore::Real Now() override { return LocalDayCount(); }
};

} // namespace

TClock& LocalClock()
{
    static TLocalClock clock;
    return clock;
}

} // namespace MolvexMain
