#pragma once

#include "Real.hpp"

#include <cstdint>
#include <string>

namespace MolvexMain {

// Integers in decimal, with a leading "-" when negative.
std::string FormatInteger(std::int32_t value);

// The general format with 15 significant digits: the value rounded to 15 significant digits,
// trailing zeros dropped; fixed notation for 0.0001 <= |v| < 1e15, otherwise d.dddE-x with no
// "+" and no leading zeros in the exponent; zero is "0". `separator` is the locale's decimal
// separator.
std::string FormatGeneral(MolvexCore::Real value, char separator);

} // namespace MolvexMain
