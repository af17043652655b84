#pragma once

#include "Real.hpp"

#include <optional>
#include <string_view>

namespace MolvexAnalysis {

// A real written by a script or a file rather than typed into a field: the start panel's
// grammar with "." as the decimal separator, or a hexadecimal float as `%La` writes it. No
// blanks around it, no "nan" or "inf", nothing beyond the finite 80-bit range; an underflow to
// a denormal or zero is a value. Correctly rounded; nullopt for anything else.
std::optional<MolvexCore::Real> ParseRealText(std::string_view text);

// An optional sign, "0x" or "0X", hexadecimal digits with at most one "." and at least one
// digit, then optionally "p" or "P", an optional sign and decimal digits. Nothing else.
bool IsHexFloatText(std::string_view text);

} // namespace MolvexAnalysis
