// The state reader on any bytes: no crash, no hang, and a state it accepts, written back with
// %La, reads to the same bits. Each input is read alone and as the last line after 99 good
// ones, so that more inputs reach an accepted state; and its first 40 bytes, taken as four
// 80-bit values, make a last line of their own, so that the write-back meets every kind of
// finite value, not only those that short texts spell.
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
    long long fromBits = 0;
    ~TAccepted()
    {
        std::fprintf(stderr, "state-text: %lld accepted states and %lld lines of raw values written back\n", count,
                     fromBits);
    }
} accepted;

void CheckRoundTrip(std::string_view text)
{
    MolvexAnalysis::TStateRows rows;
    try {
        rows = MolvexAnalysis::ParseStateText(text);
    } catch (const MolvexAnalysis::TStateTextError&) {
        return;
    }
    ++accepted.count;
    const MolvexAnalysis::TStateRows back = MolvexAnalysis::ParseStateText(MolvexAnalysis::StateTextOf(rows));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!SameBits(rows[i].X, back[i].X) || !SameBits(rows[i].Y, back[i].Y) || !SameBits(rows[i].Vx, back[i].Vx) ||
            !SameBits(rows[i].Vy, back[i].Vy))
            std::abort();
}

// A finite value in the encoding arithmetic produces: the explicit integer bit is set exactly
// when the exponent is not zero.
bool IsCanonicalFinite(const std::uint8_t* bytes)
{
    const unsigned exponent = (bytes[9] & 0x7fu) << 8 | bytes[8];
    const bool integerBit = (bytes[7] & 0x80u) != 0;
    return exponent != 0x7fff && integerBit == (exponent != 0);
}

void CheckValuesFromBits(const std::uint8_t* data, std::size_t size)
{
    if (size < 40) return;
    long double values[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (!IsCanonicalFinite(data + 10 * k)) return;
        std::memcpy(&values[k], data + 10 * k, 10);
    }
    ++accepted.fromBits;
    char line[160];
    std::snprintf(line, sizeof line, "%La %La %La %La", values[0], values[1], values[2], values[3]);
    MolvexAnalysis::TStateRows rows;
    try {
        rows = MolvexAnalysis::ParseStateText(GoodLines + line);
    } catch (const MolvexAnalysis::TStateTextError&) {
        std::abort(); // what %La writes must be read
    }
    const MolvexAnalysis::TMoleculeStart& last = rows.back();
    if (!SameBits(last.X, values[0]) || !SameBits(last.Y, values[1]) || !SameBits(last.Vx, values[2]) ||
        !SameBits(last.Vy, values[3]))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(input);
    CheckRoundTrip(GoodLines + std::string(input));
    CheckValuesFromBits(data, size);
    return 0;
}
