// The state reader on any bytes: no crash, no hang, and a state it accepts, written back with
// %La, reads to the same bits. Each input is read alone and as the last line after 99 good
// ones, so that many inputs reach an accepted state and the write-back is tried on them.
#include "StateText.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

const std::string GoodLines = [] {
    std::string text;
    for (int i = 0; i < 99; ++i) text += "1e-7 0x1.8p-24 -3.5e2 0\n";
    return text;
}();

// How many inputs the round trip was tried on, reported when the run ends.
struct TAccepted {
    long long count = 0;
    ~TAccepted() { std::fprintf(stderr, "state-text: %lld accepted states written back\n", count); }
} accepted;

void CheckRoundTrip(std::string_view text)
{
    MolvexAnalysis::TStateRows rows;
    try {
        rows = MolvexAnalysis::ParseStateText(text);
    } catch (const MolvexAnalysis::StateTextError&) {
        return;
    }
    ++accepted.count;
    const MolvexAnalysis::TStateRows back = MolvexAnalysis::ParseStateText(MolvexAnalysis::StateTextOf(rows));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!SameBits(rows[i].X, back[i].X) || !SameBits(rows[i].Y, back[i].Y) || !SameBits(rows[i].Vx, back[i].Vx) ||
            !SameBits(rows[i].Vy, back[i].Vy))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(input);
    CheckRoundTrip(GoodLines + std::string(input));
    return 0;
}
