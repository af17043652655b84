#include "Conversions.hpp"

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace MolvexMain {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// strtold reads the decimal point of the C library's current locale; the conversion has to be
// the same whatever that is.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The conversion leaves the floating-point flags as it found them: an overflow while reading a
// field must not surface later as a fault of the model.
class KeepFloatFlags {
public:
    KeepFloatFlags() { std::feholdexcept(&env_); }
    ~KeepFloatFlags() { std::fesetenv(&env_); }
    KeepFloatFlags(const KeepFloatFlags&) = delete;
    KeepFloatFlags& operator=(const KeepFloatFlags&) = delete;

private:
    std::fenv_t env_;
};

[[noreturn]] void NotFloat(const std::string& text)
{
    throw TConversionError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void NotInteger(const std::string& text)
{
    throw TConversionError("'" + text + "' is not a valid integer value");
}

} // namespace

MolvexCore::Real StrToFloat(const std::string& text, char separator)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;

    // The same number rewritten as the C locale writes it.
    std::string c;
    c.reserve(n + 2);
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') c += '-';
        ++i;
    }
    c += '0';
    bool mantissa = false;
    while (i < n && IsDigit(text[i])) {
        c += text[i++];
        mantissa = true;
    }
    if (i < n && text[i] == separator) {
        ++i;
        mantissa = true;
        c += '.';
        while (i < n && IsDigit(text[i])) c += text[i++];
    }
    if (!mantissa) NotFloat(text);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        c += 'e';
        if (i < n && (text[i] == '+' || text[i] == '-')) c += text[i++];
        if (i == n || !IsDigit(text[i])) NotFloat(text);
        while (i < n && IsDigit(text[i])) c += text[i++];
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) NotFloat(text);

    MolvexCore::Real value;
    {
        KeepFloatFlags keep;
        value = strtold_l(c.c_str(), nullptr, CLocale());
    }
    // Underflow to a denormal or zero is a value; only overflow is out of range.
    if (std::isinf(value)) NotFloat(text);
    return value;
}

std::int32_t StrToInt(const std::string& text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    unsigned base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) NotInteger(text);

    // The magnitude of the most negative value; anything past it is out of range however many
    // digits follow, so the accumulator never wraps.
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0) NotInteger(text);
        magnitude = magnitude * base + static_cast<unsigned>(d);
        if (magnitude > limit) NotInteger(text);
    }
    if (!negative && magnitude == limit) NotInteger(text);
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

} // namespace MolvexMain
