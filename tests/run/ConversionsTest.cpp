/*
 * Checks the conversions of typed text to numbers: reals with a chosen decimal separator, and
 * 32-bit integers in decimal or hexadecimal. Tables of accepted texts are compared by value, reals
 * bit for bit; tables of rejected texts are compared by exception type and by the message that
 * quotes the text. Further tests cover what StrToFloat does to the floating-point flags and how it
 * behaves under a comma locale. Last for the reals, seeded random texts are converted by
 * StrToFloat and by strtold, and the two must agree.
 */
#include "Conversions.hpp"
#include "CommaLocale.hpp"

#include "FloatFault.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace {

using MolvexCore::Real;
using MolvexMain::StrToFloat;
using MolvexMain::StrToInt;
using MolvexMain::TConversionError;
using TestRows::PrintTo;

// Equal bit for bit: the sign of a zero counts.
testing::AssertionResult SameReal(Real expected, Real actual)
{
    // 0.0L == -0.0L holds, so without the sign bits the rows Zero and NegativeZero could not be
    // told apart. A NaN result fails too, since it equals nothing.
    if (expected == actual && std::signbit(expected) == std::signbit(actual)) return testing::AssertionSuccess();
    // In default decimal output two neighbouring values print alike; hexfloat shows the last bit
    // in which they differ.
    return testing::AssertionFailure() << std::hexfloat << "expected " << static_cast<long double>(expected) << ", got "
                                       << static_cast<long double>(actual);
}

// The text is quoted whole, with its blanks and even an embedded NUL, because it is joined as a
// std::string and not as a C string.
std::string FloatMessage(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }
std::string IntegerMessage(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

// ---- Reals ----

struct AcceptedReal {
    const char* name;
    std::string text;
    char separator;
    Real value;
};

// Blanks may stand at both ends, and a lone separator counts as zero, with or without an exponent.
// Underflow is no error: it gives a zero that keeps the sign. The tie and limit rows need the
// 80-bit long double with its 64-bit mantissa, where the neighbour of 1 is 1 + 2^-63; a format
// with more bits could hold 1 + 2^-64 itself, and the row ExactTieToEven would fail.
const AcceptedReal AcceptedReals[] = {
    {"Integer", "1", ',', 1.0L},
    {"Zero", "0", ',', 0.0L},
    {"NegativeZero", "-0", ',', -0.0L},
    {"CommaFraction", "2,1587e-22", ',', 2.1587e-22L},
    {"PointFraction", "2.1587e-22", '.', 2.1587e-22L},
    {"DefaultGravity", "9,80665e2", ',', 980.665L},
    {"LeadingBlanks", "   1,5", ',', 1.5L},
    {"TrailingBlanks", "1,5   ", ',', 1.5L},
    {"BlanksAroundSignedValue", "  -1,5  ", ',', -1.5L},
    {"PlusSign", "+7", ',', 7.0L},
    {"MinusSign", "-7", ',', -7.0L},
    {"LoneSeparator", ",", ',', 0.0L},
    {"LonePoint", ".", '.', 0.0L},
    {"NegativeLoneSeparator", "-,", ',', -0.0L},
    {"LoneSeparatorWithExponent", ",e5", ',', 0.0L},
    {"NoIntegerDigits", ",25", ',', 0.25L},
    {"NoFractionDigits", "5,", ',', 5.0L},
    {"SeparatorBeforeExponent", "5,e2", ',', 500.0L},
    {"UpperExponent", "1E3", ',', 1000.0L},
    {"PlusExponent", "1e+3", ',', 1000.0L},
    {"MinusExponent", "1e-3", ',', 0.001L},
    {"ExponentLeadingZeros", "1e0003", ',', 1000.0L},
    {"LongExponent", "1e-0000000000000000000000000001", ',', 0.1L},
    {"LeadingZeros", "000000000000000000000000012,5", ',', 12.5L},
    {"ManyDigitsRoundOnce", "0,1000000000000000000000000000000000000001", ',', 0.1L},
    // 1 + 2^-64 lies halfway between two neighbours: the tie goes to even, a far digit breaks it.
    {"ExactTieToEven", "1,0000000000000000000542101086242752217003726400434970855712890625", ',', 1.0L},
    {"TieBrokenByFarDigit", "1,000000000000000000054210108624275221700372640043497085571289062500001", ',',
     1.0L + 0x1p-63L},
    {"Largest", "1,18973149535723176502e4932", ',', LDBL_MAX},
    {"BelowOverflowMidpoint", "1,1897314953572317650e4932", ',', LDBL_MAX},
    {"NegativeLargest", "-1,18973149535723176502e4932", ',', -LDBL_MAX},
    {"SmallestNormal", "3,3621031431120935063e-4932", ',', LDBL_MIN},
    {"SmallestDenormal", "3,6451995318824746025e-4951", ',', LDBL_TRUE_MIN},
    {"UnderflowToZero", "1e-5000", ',', 0.0L},
    {"NegativeUnderflowToZero", "-1e-5000", ',', -0.0L},
};

class StrToFloatAccepts : public testing::TestWithParam<AcceptedReal> {};

TEST_P(StrToFloatAccepts, Value)
{
    const AcceptedReal& c = GetParam();
    EXPECT_TRUE(SameReal(c.value, StrToFloat(c.text, c.separator)));
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatAccepts, testing::ValuesIn(AcceptedReals), TestRows::RowName);

struct RejectedText {
    const char* name;
    std::string text;
    // Matters to the real rows only; StrToInt takes no separator, so the integer rows put 0 here.
    char separator;
};

// Overflow is refused where underflow is accepted. The bound is where rounding would pass
// LDBL_MAX: a mantissa ending in 7650 still reads as LDBL_MAX in the table above, one ending in
// 7651 is refused here. The NUL row gives its length of 2, since a plain literal would end at the
// NUL and become the valid text "1".
const RejectedText RejectedReals[] = {
    {"Empty", "", ','},
    {"BlanksOnly", "   ", ','},
    {"SignOnly", "-", ','},
    {"PlusOnly", "+", ','},
    {"TwoSigns", "+-1", ','},
    {"ExponentWithoutMantissa", "e5", ','},
    {"SignedExponentWithoutMantissa", "-e5", ','},
    {"ExponentWithoutDigits", "1e", ','},
    {"ExponentSignWithoutDigits", "1e+", ','},
    {"ExponentMinusWithoutDigits", "1e-", ','},
    {"SeparatorInExponent", "1e1,5", ','},
    {"TwoSeparators", "1,5,5", ','},
    {"PointUnderComma", "1.5", ','},
    {"CommaUnderPoint", "1,5", '.'},
    {"BlankInside", "1 5", ','},
    {"GroupedThousands", "1 000", ','},
    {"BlankAfterSign", "- 1", ','},
    {"BlankBeforeExponent", "1 e5", ','},
    {"BlankInExponent", "1e 5", ','},
    {"TabIsNoBlank", "\t1", ','},
    {"TrailingLetter", "1,5x", ','},
    {"EmbeddedNul", std::string("1\0", 2), ','},
    {"Hexadecimal", "0x10", ','},
    {"DollarHexadecimal", "$10", ','},
    {"Infinity", "inf", ','},
    {"NaN", "nan", ','},
    {"Overflow", "1e4933", ','},
    {"AboveOverflowMidpoint", "1,1897314953572317651e4932", ','},
    {"NegativeOverflow", "-1e5000", ','},
    {"HugeExponent", "1e99999999999999999999", ','},
};

class StrToFloatRejects : public testing::TestWithParam<RejectedText> {};

TEST_P(StrToFloatRejects, WithMessageNamingTheText)
{
    const RejectedText& c = GetParam();
    EXPECT_RAISES((void)StrToFloat(c.text, c.separator), TConversionError, FloatMessage(c.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatRejects, testing::ValuesIn(RejectedReals), TestRows::RowName);

// The fields are read between checked operations of the model: neither an overflowing text nor an
// underflowing one may leave a fault flag, nor clear one that was set.
TEST(StrToFloat, LeavesTheFaultFlagsAsTheyWere)
{
    // Earlier conversions in the same process may have left flags set, so the check for zero needs
    // a clean start.
    MolvexCore::ClearFloatFaults();
    EXPECT_THROW((void)StrToFloat("1e5000", ','), TConversionError);
    (void)StrToFloat("1e-5000", ',');
    // One check covers both texts above, the overflowing and the underflowing one.
    EXPECT_EQ(std::fetestexcept(MolvexCore::FaultFlags), 0);

    // Now the other direction: a flag that was already up must survive a conversion that succeeds.
    std::feraiseexcept(FE_DIVBYZERO);
    (void)StrToFloat("1,5", ',');
    // Comparing the whole mask, not just the one bit, also shows that the conversion added no
    // other fault flag.
    EXPECT_EQ(std::fetestexcept(MolvexCore::FaultFlags), FE_DIVBYZERO);
    // Takes the raised flag down again, so that it does not reach the tests that run after this
    // one.
    MolvexCore::ClearFloatFaults();
}

TEST(StrToFloat, IgnoresTheLibraryLocale)
{
    const CommaLocaleScope commaLocale;
    // Without such a locale the conversions would run under the ordinary one and prove nothing, so
    // the test is skipped and not passed.
    if (!commaLocale.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    Real point = 0;
    Real comma = 0;
    bool pointUnderCommaRejected = false;
    // Only the third conversion is meant to throw. Should one of the first two throw instead, its
    // variable stays 0 and its check below fails, so the shared catch cannot hide it.
    try {
        point = StrToFloat("1.5", '.');
        comma = StrToFloat("2,5", ',');
        (void)StrToFloat("1.5", ',');
    } catch (const TConversionError&) {
        pointUnderCommaRejected = true;
    }
    EXPECT_TRUE(SameReal(1.5L, point));
    EXPECT_TRUE(SameReal(2.5L, comma));
    EXPECT_TRUE(pointUnderCommaRejected);
}

locale_t CLocale()
{
    // Made on the first call and kept until the process ends, so callers must not free it. Passing
    // it to strtold_l makes the reference independent of the global locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Texts built from the grammar's parts, converted once as typed and once rewritten for strtold in
// the C locale.
TEST(StrToFloat, AgreesWithStrtoldOnGeneratedTexts)
{
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937_64 rng(77001);
    // Gives 0 to n - 1, so pick(3) is 0, 1 or 2; n must not be 0.
    const auto pick = [&rng](std::uint64_t n) { return rng() % n; };
    // Gives between 0 and maxCount digits, so the result may be empty and may begin with zeros.
    const auto digits = [&](std::uint64_t maxCount) {
        std::string s;
        const std::uint64_t count = pick(maxCount + 1);
        for (std::uint64_t i = 0; i < count; ++i) s += static_cast<char>('0' + pick(10));
        return s;
    };
    const char* const signs[] = {"", "+", "-"};
    for (int i = 0; i < 100000; ++i) {
        const char separator = pick(2) ? ',' : '.';
        const std::string sign = signs[pick(3)];
        // Three times in four up to 6 digits, otherwise up to 30, which is more than a 64-bit
        // mantissa can hold and so puts the rounding to the test.
        const std::string whole = digits(pick(4) ? 6 : 30);
        const bool hasSeparator = pick(2);
        const std::string fraction = hasSeparator ? digits(pick(4) ? 6 : 30) : "";
        // With neither digit nor separator the text is empty or like "e5", which StrToFloat
        // rejects while the reference below would read 0. A separator without digits stays in, as
        // it is a valid zero.
        if (whole.empty() && !hasSeparator) continue;
        std::string exponent;
        if (pick(3)) {
            exponent = pick(2) ? "e" : "E";
            exponent += signs[pick(3)];
            // Mostly small exponents, some at the ends of the range where overflow and denormals start.
            const int magnitude = pick(4) ? static_cast<int>(pick(40)) : static_cast<int>(4900 + pick(80));
            // One exponent in eight gets two leading zeros, as in "e-0012", which must not change
            // the value.
            exponent += (pick(8) ? "" : "00") + std::to_string(magnitude);
        }
        const std::string typed = std::string(pick(3), ' ') + sign + whole +
                                  (hasSeparator ? std::string(1, separator) : "") + fraction + exponent +
                                  std::string(pick(3), ' ');
        // A lone separator becomes "0", because strtold finds no number in "-." and would return a
        // plain 0 where -0 is expected. Otherwise only the separator changes: typed " -12,5e3 " is
        // given to strtold as "-12.5e3".
        const std::string mantissa =
            whole.empty() && fraction.empty() ? "0" : whole + (hasSeparator ? "." : "") + fraction;
        const Real expected = strtold_l((sign + mantissa + exponent).c_str(), nullptr, CLocale());
        // strtold reports overflow as an infinity, whereas StrToFloat has to throw. Underflow
        // takes the other branch, where both must give the same denormal or signed zero.
        if (std::isinf(expected)) {
            EXPECT_THROW((void)StrToFloat(typed, separator), TConversionError) << typed;
        } else {
            Real actual = 0;
            // ASSERT ends the test at the first text that differs; a general error would otherwise
            // be reported thousands of times.
            ASSERT_NO_THROW(actual = StrToFloat(typed, separator)) << typed;
            ASSERT_TRUE(SameReal(expected, actual)) << typed;
        }
    }
}

// ---- Integers ----

struct AcceptedInteger {
    const char* name;
    std::string text;
    std::int32_t value;
};

// The sign comes before the prefix, which may be $, x, X, 0x or 0X. Hexadecimal digits give a
// magnitude and not a bit pattern: the smallest value is written -$80000000.
const AcceptedInteger AcceptedIntegers[] = {
    {"Zero", "0", 0},
    {"Default", "5", 5},
    {"LeadingBlanks", "   5", 5},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-5", -5},
    {"BlanksThenSign", "  -5", -5},
    {"NegativeZero", "-0", 0},
    {"LeadingZeros", "0000000000000000000000005", 5},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"Dollar", "$1F", 31},
    {"LowerX", "x10", 16},
    {"UpperX", "X10", 16},
    {"ZeroLowerX", "0x10", 16},
    {"ZeroUpperX", "0Xff", 255},
    {"HexLargest", "$7FFFFFFF", 2147483647},
    {"HexLowerCase", "$7fffffff", 2147483647},
    {"NegativeHex", "-$10", -16},
    {"HexSmallest", "-$80000000", std::numeric_limits<std::int32_t>::min()},
    {"HexLeadingZeros", "$000000000000000000001", 1},
    {"BlanksThenHex", " 0x1a", 26},
};

class StrToIntAccepts : public testing::TestWithParam<AcceptedInteger> {};

TEST_P(StrToIntAccepts, Value) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntAccepts, testing::ValuesIn(AcceptedIntegers), TestRows::RowName);

// Unlike a real, an integer may not have a trailing blank. $80000000 is refused and does not wrap
// to the smallest value. 18446744073709551621 is 2^64 + 5, so a 64-bit sum that wrapped unnoticed
// would turn it into a valid 5.
const RejectedText RejectedIntegers[] = {
    {"Empty", "", 0},
    {"BlanksOnly", "  ", 0},
    {"TrailingBlank", "5 ", 0},
    {"SignOnly", "-", 0},
    {"TwoSigns", "+-5", 0},
    {"BlankAfterSign", "- 5", 0},
    {"TabIsNoBlank", "\t5", 0},
    {"AboveLargest", "2147483648", 0},
    {"BelowSmallest", "-2147483649", 0},
    {"WrapsSixtyFourBits", "18446744073709551621", 0},
    {"HexAboveLargest", "$80000000", 0},
    {"HexBelowSmallest", "-$80000001", 0},
    {"DollarOnly", "$", 0},
    {"ZeroXOnly", "0x", 0},
    {"XOnly", "x", 0},
    {"HexDigitOutOfRange", "$1G", 0},
    {"HexDigitsWithoutPrefix", "1F", 0},
    {"SignAfterPrefix", "$-5", 0},
    {"BlankAfterPrefix", "$ 5", 0},
    {"PrefixAfterZero", "0$10", 0},
    {"Fraction", "1,5", 0},
    {"Exponent", "1e3", 0},
    {"EmbeddedNul", std::string("5\0", 2), 0},
};

class StrToIntRejects : public testing::TestWithParam<RejectedText> {};

TEST_P(StrToIntRejects, WithMessageNamingTheText)
{
    const RejectedText& c = GetParam();
    EXPECT_RAISES((void)StrToInt(c.text), TConversionError, IntegerMessage(c.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRejects, testing::ValuesIn(RejectedIntegers), TestRows::RowName);

} // namespace
