#include "NumberFormat.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace MolvexMain {

namespace {

using u64 = std::uint64_t;
// GCC's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 u128;

constexpr int Digits = 15;
constexpr u64 Pow10Digits = 1'000'000'000'000'000; // 10^15

// The 15 significant digits of |v| rounded, and E with |v| = 0.d1d2... * 10^E.
struct Decimal15 {
    u64 digits; // in [10^14, 10^15)
    int exponent;
};

// 5^0 .. 5^55: 5^55 is the largest power below 2^128.
constexpr int MaxPow5 = 55;

constexpr auto MakePow5()
{
    struct Table {
        u128 v[MaxPow5 + 1];
    } t{};
    u128 p = 1;
    for (int k = 0; k <= MaxPow5; ++k) {
        t.v[k] = p;
        p *= 5;
    }
    return t;
}
constexpr auto Pow5 = MakePow5();

constexpr u128 Pow10(int k)
{
    u128 p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

// floor(x * log10(2)), exact for |x| <= 1650, which holds wherever its result can select the
// integer path; beyond that it only has to land far outside the path's range, and it does.
constexpr int FloorLog10Pow2(int x) { return (x * 78913) >> 18; }

// Rounds q (18 or 19 digits, `sticky` when the exact value lies above q) to 15 digits, ties to
// even as the C library does under the default rounding mode.
Decimal15 RoundTo15(u64 q, bool sticky, int exponentOfQ)
{
    const bool nineteen = q >= 1'000'000'000'000'000'000u;
    const u64 div = nineteen ? 10'000 : 1'000;
    u64 hi = q / div;
    const u64 rest = q % div;
    const u64 half = div / 2;
    if (rest > half || (rest == half && (sticky || (hi & 1)))) ++hi;
    int exponent = exponentOfQ + (nineteen ? 19 : 18);
    if (hi == Pow10Digits) {
        hi /= 10;
        ++exponent;
    }
    return {hi, exponent};
}

// Exact integer arithmetic for normal values with |v| roughly in [1e-38, 3e38], which is where
// the readouts live: the value is m * 2^e2, scaled by 10^k into an 18- or 19-digit integer.
bool FastDecimal(u64 m, int e2, Decimal15& out)
{
    // 10^L <= m * 2^e2 < 2 * 10^(L+1), so the scaled value q lies in [10^17, 2 * 10^18).
    const int L = FloorLog10Pow2(e2 + 63);
    const int k = 17 - L;
    u64 q;
    bool sticky;
    if (k >= 0) {
        if (k > MaxPow5) return false;
        // m * 10^k * 2^e2 = (m * 5^k) >> -(e2 + k); the shift is always to the right here.
        const int shift = -(e2 + k);
        if (shift <= 0) return false;
        const u128 p5 = Pow5.v[k];
        const u128 lo = static_cast<u128>(m) * static_cast<u64>(p5);
        const u128 hi = static_cast<u128>(m) * static_cast<u64>(p5 >> 64);
        const u128 mid = (lo >> 64) + static_cast<u64>(hi);
        const u64 limb[3] = {static_cast<u64>(lo), static_cast<u64>(mid),
                             static_cast<u64>(hi >> 64) + static_cast<u64>(mid >> 64)};
        const int word = shift / 64;
        const int bit = shift % 64;
        if (word > 2) return false;
        q = limb[word] >> bit;
        if (bit != 0 && word < 2) q |= limb[word + 1] << (64 - bit);
        sticky = bit != 0 && (limb[word] & ((u64{1} << bit) - 1)) != 0;
        for (int i = 0; i < word; ++i) sticky = sticky || limb[i] != 0;
    } else {
        if (-k > 38 || e2 > 64) return false;
        const u128 num = static_cast<u128>(m) << (e2 > 0 ? e2 : 0);
        const u128 den = Pow10(-k) << (e2 < 0 ? -e2 : 0);
        q = static_cast<u64>(num / den);
        sticky = num % den != 0;
    }
    out = RoundTo15(q, sticky, -k);
    return true;
}

// Everything else (denormals, the far ends of the range): the library's exact conversion, which
// is locale-independent; the digits are picked out rather than read at fixed places.
Decimal15 LibraryDecimal(long double magnitude)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, Digits - 1);
    u64 digits = 0;
    const char* p = buf;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits = digits * 10 + static_cast<u64>(*p - '0');
    int exponent = 0;
    bool negative = false;
    for (; p != res.ptr; ++p) {
        if (*p == '-') negative = true;
        if (*p >= '0' && *p <= '9') exponent = exponent * 10 + (*p - '0');
    }
    return {digits, (negative ? -exponent : exponent) + 1};
}

char* PutUnsigned(char* p, unsigned value)
{
    char tmp[10];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *p++ = tmp[--n];
    return p;
}

} // namespace

TNumberText::TNumberText(std::string_view text) : size_(std::min(text.size(), Capacity))
{
    std::copy_n(text.data(), size_, chars_.data());
}

TNumberText IntegerText(std::int32_t value)
{
    TNumberText text;
    const auto res = std::to_chars(text.chars_.data(), text.chars_.data() + text.chars_.size(), value);
    text.size_ = static_cast<std::size_t>(res.ptr - text.chars_.data());
    return text;
}

std::string FormatInteger(std::int32_t value) { return IntegerText(value); }

std::string FormatGeneral(MolvexCore::Real value, char separator) { return GeneralText(value, separator); }

TNumberText GeneralText(MolvexCore::Real value, char separator)
{
    // Classified from the bits: comparisons on a NaN would raise the invalid-operation flag that
    // the model reads as a fault.
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    u64 mantissa;
    std::uint16_t signExp;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&signExp, bytes + 8, 2);
    const bool negative = (signExp & 0x8000) != 0;
    const int biased = signExp & 0x7FFF;

    if (biased == 0x7FFF) {
        if (mantissa == u64{1} << 63) return TNumberText(negative ? "-INF" : "INF");
        return TNumberText("NAN");
    }
    if (mantissa == 0) return TNumberText("0");

    Decimal15 d;
    const bool normal = biased != 0 && (mantissa >> 63) != 0;
    if (!normal || !FastDecimal(mantissa, biased - 16383 - 63, d)) {
        d = LibraryDecimal(negative ? -value : value);
        // Only an encoding no arithmetic produces (an unnormal) gets here without digits.
        if (d.digits < Pow10Digits / 10 || d.digits >= Pow10Digits) return TNumberText("NAN");
    }

    char digits[Digits];
    u64 rest = d.digits;
    for (int i = Digits - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    int n = Digits;
    while (digits[n - 1] == '0') --n;

    // At most TNumberText::Capacity characters, as its comment counts them.
    TNumberText text;
    char* const out = text.chars_.data();
    char* p = out;
    if (negative) *p++ = '-';
    const int e = d.exponent;
    if (e >= -3 && e <= Digits) {
        if (e > 0) {
            for (int i = 0; i < e; ++i) *p++ = i < n ? digits[i] : '0';
            if (n > e) {
                *p++ = separator;
                for (int i = e; i < n; ++i) *p++ = digits[i];
            }
        } else {
            *p++ = '0';
            *p++ = separator;
            for (int i = 0; i < -e; ++i) *p++ = '0';
            for (int i = 0; i < n; ++i) *p++ = digits[i];
        }
    } else {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = separator;
            for (int i = 1; i < n; ++i) *p++ = digits[i];
        }
        *p++ = 'E';
        int x = e - 1;
        if (x < 0) {
            *p++ = '-';
            x = -x;
        }
        p = PutUnsigned(p, static_cast<unsigned>(x));
    }
    text.size_ = static_cast<std::size_t>(p - out);
    return text;
}

} // namespace MolvexMain
