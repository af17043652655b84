#include "RealText.hpp"

#include "Conversions.hpp"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace MolvexAnalysis {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// strtold's hexadecimal form does not depend on the locale's separator, but its "." does.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::optional<MolvexCore::Real> HexValue(const std::string& text)
{
    // An overflow or underflow here must not surface later as a fault of the model.
    std::fenv_t env;
    std::feholdexcept(&env);
    const MolvexCore::Real value = strtold_l(text.c_str(), nullptr, CLocale());
    std::fesetenv(&env);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

} // namespace

bool IsHexFloatText(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i + 1 >= n || text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X')) return false;
    i += 2;
    bool digits = false;
    while (i < n && IsHexDigit(text[i])) ++i, digits = true;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsHexDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < n && (text[i] == 'p' || text[i] == 'P')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == n || !IsDigit(text[i])) return false;
        while (i < n && IsDigit(text[i])) ++i;
    }
    return i == n;
}

std::optional<MolvexCore::Real> ParseRealText(std::string_view text)
{
    // The field grammar forgives blanks around a number; a script's blank is a quoting mistake.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return std::nullopt;
    const std::string copy(text);
    if (IsHexFloatText(text)) return HexValue(copy);
    try {
        return MolvexMain::StrToFloat(copy, '.');
    } catch (const MolvexMain::TConversionError&) {
        return std::nullopt;
    }
}

} // namespace MolvexAnalysis
