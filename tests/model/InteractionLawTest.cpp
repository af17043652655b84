// The 12-6 law: its zero, its minimum, the sign of the force on either side, F = -dU/dr, and the
// integer powers everything is built from.
#include "InteractionLaw.hpp"
#include "FloatFault.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
using TestRows::PrintTo;

class InteractionLaw : public testing::Test {
protected:
    // The scalar functions test the sticky flags without clearing them first: start clean.
    void SetUp() override { MolvexCore::ClearFloatFaults(); }

    std::unique_ptr<TModel> model = DefaultModel();
    const Real r0 = DefaultR0;
    const Real u0 = DefaultU0;
    const Real minimumAt = std::pow(2.0L, 1.0L / 6) * DefaultR0;
};

TEST_F(InteractionLaw, ZeroAtR0WhereTheForceRepels)
{
    EXPECT_EQ(model->PairPotential(r0), 0);
    const Real expected = 6 * u0 / r0;
    EXPECT_REAL_NEAR(model->PairForce(r0), expected, expected * 1e-17L);
}

TEST_F(InteractionLaw, MinimumOfAQuarterU0WhereTheForceVanishes)
{
    EXPECT_REAL_NEAR(model->PairPotential(minimumAt), -u0 / 4, u0 * 1e-17L);
    EXPECT_LT(std::fabs(model->PairForce(minimumAt)), 6 * u0 / r0 * 1e-15L);
    EXPECT_GT(model->PairForce(minimumAt * (1 - 1e-9L)), 0);
    EXPECT_LT(model->PairForce(minimumAt * (1 + 1e-9L)), 0);
    EXPECT_GT(model->PairPotential(minimumAt * (1 - 1e-4L)), model->PairPotential(minimumAt));
    EXPECT_GT(model->PairPotential(minimumAt * (1 + 1e-4L)), model->PairPotential(minimumAt));
}

struct SignCase {
    const char* name;
    Real distance; // in units of R0
    int potentialSign;
    int forceSign; // +1 repulsive
};

class InteractionLawSigns : public InteractionLaw, public testing::WithParamInterface<SignCase> {};

int Sign(Real x) { return (x > 0) - (x < 0); }

// Each distance also checks F against a central difference of U: a wrong coefficient or exponent
// in one of the two formulas shows up as a mismatch, whatever their signs.
TEST_P(InteractionLawSigns, SignsAndForceIsMinusTheSlope)
{
    const Real r = GetParam().distance * r0;
    EXPECT_EQ(Sign(model->PairPotential(r)), GetParam().potentialSign);
    EXPECT_EQ(Sign(model->PairForce(r)), GetParam().forceSign);

    const Real h = r * 1e-6L;
    const Real slope = (model->PairPotential(r + h) - model->PairPotential(r - h)) / (2 * h);
    EXPECT_REAL_NEAR(model->PairForce(r), -slope, std::fabs(model->PairForce(r)) * 1e-9L);
}

INSTANTIATE_TEST_SUITE_P(Distances, InteractionLawSigns,
                         testing::Values(SignCase{"WellInsideR0", 0.8L, +1, +1},
                                         SignCase{"JustInsideR0", 0.99L, +1, +1},
                                         SignCase{"BeforeTheMinimum", 1.05L, -1, +1},
                                         SignCase{"BeyondTheMinimum", 1.2L, -1, -1}, SignCase{"TwiceR0", 2, -1, -1},
                                         SignCase{"FarAway", 25, -1, -1}),
                         TestRows::RowName);

TEST_F(InteractionLaw, NoInteractionWithoutR0OrU0)
{
    model->U0 = 0;
    EXPECT_EQ(model->PairPotential(r0), 0);
    EXPECT_EQ(model->PairForce(r0 / 2), 0);
    model->U0 = u0;
    model->R0 = 0;
    EXPECT_EQ(model->PairPotential(r0), 0);
    EXPECT_EQ(model->PairForce(r0), 0);
}

TEST_F(InteractionLaw, ZeroDistanceDividesByZero)
{
    for (const auto function : {&TModel::PairPotential, &TModel::PairForce})
        EXPECT_RAISES((model.get()->*function)(0), TFloatFault, "Floating point division by zero");
}

TEST_F(InteractionLaw, IntegerPowersAgreeWithRepeatedProducts)
{
    for (unsigned exponent = 0; exponent <= 13; ++exponent) {
        Real product = 1;
        for (unsigned k = 0; k < exponent; ++k) product *= 1.1L;
        EXPECT_REAL_NEAR(MolvexCore::IntPower(1.1L, exponent), product, product * 1e-17L) << "exponent " << exponent;
        EXPECT_EQ(MolvexCore::IntPower(2, exponent), Real(1u << exponent));
    }
}

// The factor is squared only while bits remain: x^3 needs x^2 but not x^4, which would overflow.
TEST_F(InteractionLaw, IntegerPowerSquaresOnlyWhatItUses)
{
    EXPECT_NO_THROW(EXPECT_REAL_NEAR(MolvexCore::IntPower(1e1500L, 3), 1e4500L, 1e4483L));
    EXPECT_THROW(MolvexCore::IntPower(1e1500L, 4), TFloatFault);
}

} // namespace
