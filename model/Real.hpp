#pragma once

#include <cfloat>

namespace MolvexCore {

// Every real of the model is the x87 80-bit extended type: the results are promised bit for bit,
// so a platform where long double is anything else must not build.
using Real = long double;
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type (64-bit significand)");
static_assert(LDBL_MAX_EXP == 16384, "long double must have the 15-bit exponent of the extended type");

inline constexpr int MoleculeCount = 100;

} // namespace MolvexCore
