#pragma once

#include "Real.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace MolvexMain {

// A field's text that does not convert; the message names the text.
class TConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Blanks, an optional sign, digits with at most one `separator`, an optional exponent ("e" or
// "E", optional sign, digits), blanks. At least one digit or the separator before the exponent.
// Correctly rounded to 80 bits; a value beyond the 80-bit range is an error.
// Throws TConversionError("'<text>' is not a valid floating point value").
MolvexCore::Real StrToFloat(const std::string& text, char separator);

// Leading blanks, an optional sign, decimal digits or hexadecimal digits after "$", "x", "X",
// "0x" or "0X", nothing after; within the 32-bit signed range.
// Throws TConversionError("'<text>' is not a valid integer value").
std::int32_t StrToInt(const std::string& text);

} // namespace MolvexMain
