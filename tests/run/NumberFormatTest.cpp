#include "NumberFormat.hpp"
#include "CommaLocale.hpp"

#include "FloatFault.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace {

using MolvexCore::Real;
using MolvexMain::FormatGeneral;
using MolvexMain::FormatInteger;
using TestRows::PrintTo;

struct GeneralCase {
    const char* name;
    Real value;
    char separator;
    const char* text;
};

const GeneralCase GeneralCases[] = {
    // The examples of the format.
    {"TenThousandth", 0.0001L, ',', "0,0001"},
    {"HundredThousandth", 0.00001L, ',', "1E-5"},
    {"OneFemto", 1e-15L, ',', "1E-15"},
    {"Fraction", 123.25L, ',', "123,25"},
    {"Hundred", 100.0L, ',', "100"},
    {"TenToFifteen", 1e15L, ',', "1E15"},
    {"NegativeScientific", -2.5e-8L, ',', "-2,5E-8"},
    {"PointFraction", 123.25L, '.', "123.25"},
    {"PointScientific", -2.5e-8L, '.', "-2.5E-8"},

    {"Zero", 0.0L, ',', "0"},
    {"NegativeZero", -0.0L, ',', "0"},
    {"One", 1.0L, ',', "1"},
    {"MinusOne", -1.0L, ',', "-1"},
    {"Half", 0.5L, ',', "0,5"},
    {"Thousandth", 0.001L, ',', "0,001"},
    {"Third", 1.0L / 3, ',', "0,333333333333333"},
    {"TwoThirdsRoundsUp", 2.0L / 3, ',', "0,666666666666667"},
    {"MinusTwoThirds", -2.0L / 3, ',', "-0,666666666666667"},
    {"Pi", 3.14159265358979323846L, ',', "3,14159265358979"},
    {"SmallFixedAllDigits", 0.000123456789012345678L, ',', "0,000123456789012346"},
    {"FifteenNinesBelowOne", 0.999999999999999L, ',', "0,999999999999999"},
    {"RoundsUpToOne", 0.9999999999999996L, ',', "1"},

    // Across 0.0001: the exponent is the one after rounding.
    {"JustBelowTenThousandth", 9.999999999999994e-5L, ',', "9,99999999999999E-5"},
    {"RoundsUpToTenThousandth", 9.999999999999996e-5L, ',', "0,0001"},
    {"NegativeRoundsUpToTenThousandth", -9.999999999999996e-5L, ',', "-0,0001"},
    {"FifteenDigitsBelowTenThousandth", 9.99999999999999e-5L, ',', "9,99999999999999E-5"},

    // Across 1e15.
    {"FifteenNines", 999999999999999.0L, ',', "999999999999999"},
    {"JustBelowTenToFifteen", 999999999999999.4L, ',', "999999999999999"},
    {"RoundsUpToTenToFifteen", 999999999999999.6L, ',', "1E15"},
    {"NegativeRoundsUpToTenToFifteen", -999999999999999.6L, ',', "-1E15"},
    {"JustAboveTenToFifteen", 1000000000000001.0L, ',', "1E15"},
    {"SixteenDigitsRoundUp", 1000000000000006.0L, ',', "1,00000000000001E15"},
    {"IntegerRoundsAtFifteenDigits", 123456789012345.6L, ',', "123456789012346"},
    {"ZerosPadTheInteger", 1.5e14L, ',', "150000000000000"},
    // Exact ties go to the even digit.
    {"TieStaysEven", 1000000000000005.0L, ',', "1E15"},
    {"TieRoundsToEven", 1000000000000015.0L, ',', "1,00000000000002E15"},

    {"LargeScientific", 1.234e20L, ',', "1,234E20"},
    {"Googol", 1e100L, ',', "1E100"},
    {"TinyNegative", -1.5e-300L, ',', "-1,5E-300"},
    {"Mass", 2.1587e-22L, ',', "2,1587E-22"},
    {"PicoAllDigits", 1.2345678901234567e-12L, ',', "1,23456789012346E-12"},

    // The ends of the extended range, denormals included.
    {"Largest", LDBL_MAX, ',', "1,18973149535723E4932"},
    {"NegativeLargest", -LDBL_MAX, ',', "-1,18973149535723E4932"},
    {"LargestWithPoint", LDBL_MAX, '.', "1.18973149535723E4932"},
    {"SmallestNormal", LDBL_MIN, ',', "3,36210314311209E-4932"},
    {"SmallestDenormal", LDBL_TRUE_MIN, ',', "3,64519953188247E-4951"},
    {"NegativeSmallestDenormal", -LDBL_TRUE_MIN, ',', "-3,64519953188247E-4951"},

    {"Infinity", std::numeric_limits<Real>::infinity(), ',', "INF"},
    {"NegativeInfinity", -std::numeric_limits<Real>::infinity(), ',', "-INF"},
    {"NaN", std::numeric_limits<Real>::quiet_NaN(), ',', "NAN"},
};

class FormatGeneralTable : public testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTable, Text)
{
    const GeneralCase& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text);
}

// Formatting sits between the checked operations of the readouts: a flag it raised would be
// taken for a fault of the next operation.
TEST_P(FormatGeneralTable, RaisesNoFaultFlag)
{
    MolvexCore::ClearFloatFaults();
    (void)FormatGeneral(GetParam().value, GetParam().separator);
    EXPECT_EQ(std::fetestexcept(MolvexCore::FaultFlags), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatGeneralTable, testing::ValuesIn(GeneralCases), TestRows::RowName);

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The digits of %.14Le, read back: two texts with the same 15-digit decimal read back to the same
// extended value, so this compares digits and exponent without restating the layout.
Real ReferenceRounded(Real v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", v);
    return strtold_l(buf, nullptr, CLocale());
}

Real ReadBack(const std::string& text) { return strtold_l(text.c_str(), nullptr, CLocale()); }

// Random bit patterns over the whole range, with extra weight where the integer path switches to
// the library and on values close to a rounding tie.
TEST(FormatGeneral, AgreesWithTheLibraryOnRandomValues)
{
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        Real v;
        switch (i % 4) {
        case 0: { // any finite pattern, denormals included
            const std::uint64_t mantissa = rng();
            const auto exponent = static_cast<int>(rng() % 32767);
            v = std::ldexp(static_cast<Real>(mantissa | (exponent ? std::uint64_t{1} << 63 : 0)),
                           (exponent ? exponent : 1) - 16383 - 63);
            break;
        }
        case 1: // the readouts' decades and a little past the integer path's limits
            v = std::ldexp(static_cast<Real>(rng() | std::uint64_t{1} << 63), static_cast<int>(rng() % 320) - 160 - 63);
            break;
        default: { // a 15-digit decimal and a half, give or take a unit of the last bit
            char buf[64];
            std::snprintf(buf, sizeof buf, "%llu.%014llu5e%d", static_cast<unsigned long long>(rng() % 9 + 1),
                          static_cast<unsigned long long>(rng() % 100000000000000), static_cast<int>(rng() % 120) - 60);
            v = strtold_l(buf, nullptr, CLocale());
            const int step = static_cast<int>(rng() % 3) - 1;
            if (step != 0) v = std::nextafter(v, step * std::numeric_limits<Real>::infinity());
            break;
        }
        }
        if (rng() & 1) v = -v;
        const std::string text = FormatGeneral(v, '.');
        ASSERT_EQ(ReadBack(text), ReferenceRounded(v)) << text << " for " << static_cast<long double>(v);
    }
}

TEST(FormatGeneral, IgnoresTheLibraryLocale)
{
    const CommaLocaleScope commaLocale;
    if (!commaLocale.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string small = FormatGeneral(1e-300L, '.');
    const std::string fixed = FormatGeneral(123.25L, '.');
    const std::string denormal = FormatGeneral(LDBL_TRUE_MIN, '.');
    EXPECT_EQ(small, "1E-300");
    EXPECT_EQ(fixed, "123.25");
    EXPECT_EQ(denormal, "3.64519953188247E-4951");
}

TEST(FormatInteger, Decimal)
{
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(7), "7");
    EXPECT_EQ(FormatInteger(-42), "-42");
    EXPECT_EQ(FormatInteger(std::numeric_limits<std::int32_t>::max()), "2147483647");
    EXPECT_EQ(FormatInteger(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

} // namespace
