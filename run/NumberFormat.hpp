#pragma once

#include "Real.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace MolvexMain {

// A number's text in a buffer of its own: writing one allocates nothing, which the readouts,
// formatted 22 times an iteration, rely on.
class TNumberText {
public:
    // The longest text of either format: the general one's "-d,", 14 digits and "E-4951" at the
    // bottom of the 80-bit range. Its fixed notation needs at most "-0,000" and 15 digits (21),
    // the integer format "-2147483648" (11).
    static constexpr std::size_t Capacity = 23;

    // The empty text.
    TNumberText() = default;

    std::string_view View() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return View(); }
    // For callers that keep the text.
    operator std::string() const { return std::string(View()); }

    friend bool operator==(const TNumberText& text, std::string_view other) { return text.View() == other; }

private:
    // A literal of the formats' own.
    explicit TNumberText(std::string_view text);

    friend TNumberText IntegerText(std::int32_t value);
    friend TNumberText GeneralText(MolvexCore::Real value, char separator);

    std::array<char, Capacity> chars_{};
    std::size_t size_ = 0;
};

// Integers in decimal, with a leading "-" when negative.
TNumberText IntegerText(std::int32_t value);
std::string FormatInteger(std::int32_t value);

// The general format with 15 significant digits: the value rounded to 15 significant digits,
// trailing zeros dropped; fixed notation for 0.0001 <= |v| < 1e15, otherwise d.dddE-x with no
// "+" and no leading zeros in the exponent; zero is "0". `separator` is the locale's decimal
// separator.
TNumberText GeneralText(MolvexCore::Real value, char separator);
std::string FormatGeneral(MolvexCore::Real value, char separator);

} // namespace MolvexMain
