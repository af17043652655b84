/*
 * Checks which texts ParseRealText turns into a long double and which it refuses with an empty
 * optional. One table pairs accepted texts, decimal and hexadecimal, with the exact value
 * expected, and another lists refused ones. Two further tests cover the surroundings of a call:
 * the floating-point flags and the decimal separator of the locale.
 */
#include "RealText.hpp"
#include "CommaLocale.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

namespace {

using TestRows::PrintTo;

using MolvexAnalysis::ParseRealText;
using MolvexCore::Real;

struct AcceptedCase {
    const char* name;
    std::string text;
    Real value;
};

class RealTextAccepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(RealTextAccepted, ReadsToTheSameBits)
{
    const std::optional<Real> value = ParseRealText(GetParam().text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().value);
    // Negative zero compares equal to zero, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(*value), std::signbit(GetParam().value));
}

// Near 1 the 64-bit significand steps by 2^-63. HexTieToEven adds 2^-64, exactly half a step, and
// goes to the even neighbour 1; HexTieBroken adds a further 2^-68 and so rounds up to 1 + 2^-63. A
// value too small to represent is accepted as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealTextAccepted,
    testing::Values(AcceptedCase{"Decimal", "2.1587e-22", 2.1587e-22L}, AcceptedCase{"LonePoint", ".", 0.0L},
                    AcceptedCase{"NegativeZero", "-0", -0.0L}, AcceptedCase{"HexLower", "0x1.8p-3", 0.1875L},
                    AcceptedCase{"HexUpper", "-0X1P3", -8.0L}, AcceptedCase{"HexWithoutExponent", "0x10", 16.0L},
                    AcceptedCase{"HexFractionOnly", "0x.8", 0.5L}, AcceptedCase{"HexNegativeZero", "-0x0p+0", -0.0L},
                    AcceptedCase{"HexLargest", "0xf.fffffffffffffffp+16380", LDBL_MAX},
                    // Past the 64 bits of the significand the tie goes to even, a further bit breaks it.
                    AcceptedCase{"HexTieToEven", "0x1.0000000000000001p0", 1.0L},
                    AcceptedCase{"HexTieBroken", "0x1.00000000000000011p0", 1.0L + 0x1p-63L},
                    AcceptedCase{"HexSmallestDenormal", "0x1p-16445", LDBL_TRUE_MIN},
                    AcceptedCase{"HexUnderflowIsZero", "0x1p-20000", 0.0L},
                    AcceptedCase{"DecimalUnderflowIsZero", "1e-6000", 0.0L}),
    TestRows::RowName);

struct RefusedCase {
    const char* name;
    std::string text;
};

class RealTextRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(RealTextRefused, IsNoValue) { EXPECT_FALSE(ParseRealText(GetParam().text).has_value()); }

// Unlike underflow, overflow is refused: 0x1p16384 is the first power of two past the largest long
// double. In 0x1e5p the e is a hexadecimal digit, so what is missing is the exponent after p. The
// literal of EmbeddedNul is split because \05 would be read as one octal escape, and its length of
// 3 carries the NUL into the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealTextRefused,
    testing::Values(RefusedCase{"Empty", ""}, RefusedCase{"LeadingBlank", " 1"}, RefusedCase{"TrailingBlank", "1 "},
                    RefusedCase{"LeadingTab", "\t1"}, RefusedCase{"HexLeadingBlank", " 0x1p0"},
                    RefusedCase{"NaN", "nan"}, RefusedCase{"NaNPayload", "NaN(123)"}, RefusedCase{"Inf", "inf"},
                    RefusedCase{"Infinity", "-Infinity"}, RefusedCase{"DecimalComma", "1,5"},
                    RefusedCase{"DecimalOverflow", "1.2e4932"}, RefusedCase{"HexOverflow", "0x1p16384"},
                    RefusedCase{"HexNoDigits", "0x.p1"}, RefusedCase{"HexPrefixOnly", "0x"},
                    RefusedCase{"HexExponentWithoutDigits", "0x1p+"}, RefusedCase{"HexTwoPoints", "0x1.2.3"},
                    RefusedCase{"HexBadDigit", "0x1g"}, RefusedCase{"HexDecimalExponent", "0x1e5p"},
                    RefusedCase{"HexDoubleSign", "+-0x1p0"}, RefusedCase{"TrailingGarbage", "1e5x"},
                    RefusedCase{"EmbeddedNul", std::string("1\0"
                                                           "5",
                                                           3)}),
    TestRows::RowName);

// The model tests the sticky flags after its passes: reading a value must leave none behind.
TEST(RealText, LeavesTheFloatFlagsAsItFoundThem)
{
    for (const char* text : {"0x1p16384", "0x1p-20000", "1e99999", "1e-6000", "0x1.00000000000000011p0"}) {
        // Clearing inside the loop keeps a flag raised by one text from being blamed on the next.
        // The texts overflow, underflow or round, each of which would normally raise a flag.
        std::feclearexcept(FE_ALL_EXCEPT);
        (void)ParseRealText(text);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << text;
    }
}

TEST(RealText, IgnoresTheLocalesSeparator)
{
    const CommaLocaleScope comma;
    // Without such a locale the checks below would pass even for a parser that follows the locale,
    // so the test is skipped rather than reported as passed.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    EXPECT_EQ(ParseRealText("1.5"), 1.5L);
    EXPECT_EQ(ParseRealText("0x1.8p0"), 1.5L);
    EXPECT_FALSE(ParseRealText("1,5").has_value());
}

} // namespace
