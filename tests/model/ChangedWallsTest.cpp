// Walls as a run changes them. At a set temperature a hit re-draws the velocity, inward, from the
// wall's own distributions and with the model's generator; the energy exchanged is booked; an
// escaped molecule is only flagged. A moved piston is a moving mirror that books its work. The
// vessel is 1 wide, Mass 2 and Boltzmann 1, so that kT/m = T/2.
#include "FloatFault.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using namespace ModelTesting;
using TestRows::PrintTo;

class ThermalWalls : public testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<TModel>();
        model->VesselSize = 1;
        model->Mass = 2;
        model->Boltzmann = 1;
        model->U0 = 1;
        model->DeltaEk = 0.5L; // the supply rule's, which thermal walls must not apply
        model->WallTemperature = 8;
        model->Seed(5);
        for (int i = 1; i <= MoleculeCount; ++i) {
            TMoleculeState& s = model->Molecules[i].Cur;
            s.X = 0.1L + 0.008L * i;
            s.Y = 0.5L;
            s.Vx = 1;
            s.Vy = 2;
        }
    }

    void Place(Real x, Real y, Real vx, Real vy)
    {
        TMoleculeState& s = model->Molecules[7].Cur;
        s.X = x;
        s.Y = y;
        s.Vx = vx;
        s.Vy = vy;
    }

    std::unique_ptr<TModel> model;
};

struct ThermalCase {
    const char* name;
    Real x, y;
    Real expectedX, expectedY;
    int inwardX, inwardY; // the sign Vx or Vy must have afterwards; 0 where no last hit decides it
    int hits;
};

class ThermalHits : public ThermalWalls, public testing::WithParamInterface<ThermalCase> {};

TEST_P(ThermalHits, RedrawnInwardCountedAndBooked)
{
    const ThermalCase& c = GetParam();
    Place(c.x, c.y, 3, 4);
    std::mt19937 expectedRandom = model->RandomEngine();
    expectedRandom.discard(3 * static_cast<unsigned long long>(c.hits));
    model->ApplyWalls();

    const TMoleculeState& s = model->Molecules[7].Cur;
    EXPECT_EQ(s.X, c.expectedX);
    EXPECT_EQ(s.Y, c.expectedY);
    EXPECT_TRUE(c.inwardX == 0 || s.Vx * c.inwardX > 0) << s.Vx;
    EXPECT_TRUE(c.inwardY == 0 || s.Vy * c.inwardY > 0) << s.Vy;
    EXPECT_EQ(model->WallHits, c.hits);
    EXPECT_EQ(model->RunError, 0);
    EXPECT_TRUE(model->RandomEngine() == expectedRandom) << "three draws a hit, none elsewhere";
    const Real exchanged = model->Mass * (s.Vx * s.Vx + s.Vy * s.Vy - 25) / 2;
    EXPECT_NEAR(model->SuppliedEnergy, exchanged, 1e-15L * (25 + std::fabs(exchanged)));
    EXPECT_EQ(model->DeltaEk, 0.5L) << "the supply rule and its cap stay as they were";
    for (int i = 1; i <= MoleculeCount; ++i) {
        if (i == 7) continue;
        EXPECT_EQ(model->Molecules[i].Cur.Vx, 1);
        EXPECT_EQ(model->Molecules[i].Cur.Vy, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, ThermalHits,
                         testing::Values(ThermalCase{"Right", 1.25L, 0.5L, 0.75L, 0.5L, -1, 0, 1},
                                         ThermalCase{"Left", -0.25L, 0.5L, 0.25L, 0.5L, 1, 0, 1},
                                         ThermalCase{"Bottom", 0.5L, 1.25L, 0.5L, 0.75L, 0, -1, 1},
                                         ThermalCase{"Top", 0.5L, -0.25L, 0.5L, 0.25L, 0, 1, 1},
                                         ThermalCase{"Corner", -0.25L, 1.5L, 0.25L, 0.5L, 0, -1, 2},
                                         ThermalCase{"Inside", 0.5L, 0.5L, 0.5L, 0.5L, 0, 0, 0}),
                         TestRows::RowName);

TEST_F(ThermalWalls, EscapedMoleculeIsFlaggedNotRedrawn)
{
    Place(2.5L, 0.5L, 3, 4);
    const std::mt19937 before = model->RandomEngine();
    model->ApplyWalls();
    EXPECT_EQ(model->RunError, 1);
    EXPECT_EQ(model->Molecules[7].Cur.Vx, 3);
    EXPECT_EQ(model->WallHits, 0);
    EXPECT_TRUE(model->RandomEngine() == before);
}

// Without mass there is no velocity to draw: the first hit faults with its molecule moved back,
// its velocity and the generator untouched, the later molecules not reached.
TEST_F(ThermalWalls, MasslessMoleculesFaultAtTheFirstHit)
{
    model->Mass = 0;
    Place(1.5L, 0.5L, 3, 4);
    model->Molecules[9].Cur.X = 1.5L;
    const std::mt19937 before = model->RandomEngine();
    ASSERT_RAISES(model->ApplyWalls(), MolvexCore::TFloatFault, "Floating point division by zero");
    EXPECT_EQ(model->Molecules[7].Cur.X, 0.5L);
    EXPECT_EQ(model->Molecules[7].Cur.Vx, 3);
    EXPECT_EQ(model->Molecules[9].Cur.X, 1.5L);
    EXPECT_EQ(model->WallHits, 0);
    EXPECT_EQ(model->SuppliedEnergy, 0);
    EXPECT_TRUE(model->RandomEngine() == before);
}

// Over many hits on one wall: the normal speed is Rayleigh's (mean sigma sqrt(pi/2), mean square
// 2 sigma^2), the tangential component a centred Gaussian of variance sigma^2 = kT/m.
TEST_F(ThermalWalls, DrawsFollowTheWallsDistributions)
{
    constexpr int Hits = 40000;
    const Real variance = model->Boltzmann * model->WallTemperature / model->Mass;
    Real sumNormal = 0, sumNormalSqr = 0, sumTangential = 0, sumTangentialSqr = 0;
    for (int k = 0; k < Hits; ++k) {
        Place(-0.001L, 0.5L, -3, 4);
        model->ApplyWalls();
        const TMoleculeState& s = model->Molecules[7].Cur;
        sumNormal += s.Vx;
        sumNormalSqr += s.Vx * s.Vx;
        sumTangential += s.Vy;
        sumTangentialSqr += s.Vy * s.Vy;
    }
    const Real sigma = std::sqrt(variance);
    // Relative standard errors of the means are below 1 % at this count; 3 % leaves room.
    EXPECT_NEAR(sumNormal / Hits, sigma * std::sqrt(std::numbers::pi_v<Real> / 2), 0.03L * sigma);
    EXPECT_NEAR(sumNormalSqr / Hits, 2 * variance, 0.03L * 2 * variance);
    EXPECT_NEAR(sumTangential / Hits, 0, 0.03L * sigma);
    EXPECT_NEAR(sumTangentialSqr / Hits, variance, 0.03L * variance);
}

struct PistonCase {
    const char* name;
    Real y, vy;   // the molecule after its step
    Real speed;   // the piston's, along +Y (into the vessel)
    bool thermal; // the other walls at a temperature
    Real expectedY, expectedVy, expectedWork;
    int hits;
};

class PistonHits : public ThermalWalls, public testing::WithParamInterface<PistonCase> {};

// The piston at Y = 1/4: v' = 2u - v, work m (v'^2 - v^2) / 2, exact in these numbers; it is a
// mirror whatever the other walls are, so nothing is drawn.
TEST_P(PistonHits, ReflectsInItsOwnFrameAndBooksTheWork)
{
    const PistonCase& c = GetParam();
    model->PistonY = 0.25L;
    model->PistonSpeed = c.speed;
    model->WallTemperature = c.thermal ? 8 : 0;
    model->DeltaEk = 0;
    Place(0.5L, c.y, 3, c.vy);
    const std::mt19937 before = model->RandomEngine();
    model->ApplyWalls();
    const TMoleculeState& s = model->Molecules[7].Cur;
    EXPECT_EQ(s.Y, c.expectedY);
    EXPECT_EQ(s.Vy, c.expectedVy);
    EXPECT_EQ(s.Vx, 3);
    EXPECT_EQ(model->SuppliedEnergy, c.expectedWork);
    EXPECT_EQ(model->WallHits, c.hits);
    EXPECT_TRUE(model->RandomEngine() == before);
}

INSTANTIATE_TEST_SUITE_P(Piston, PistonHits,
                         testing::Values(PistonCase{"Still", 0.2L, -4, 0, false, 0.3L, 4, 0, 1},
                                         PistonCase{"Compressing", 0.2L, -4, 1, false, 0.3L, 6, 20, 1},
                                         PistonCase{"Receding", 0.2L, -4, -1, false, 0.3L, 2, -12, 1},
                                         PistonCase{"CompressingBesideThermalWalls", 0.2L, -4, 1, true, 0.3L, 6, 20, 1},
                                         PistonCase{"BelowIt", 0.3L, -4, 1, false, 0.3L, -4, 0, 0},
                                         PistonCase{"AboveTheVesselsOwnTop", -0.1L, -4, 0, false, 0.6L, 4, 0, 1}),
                         TestRows::RowName);

TEST_F(ThermalWalls, ReverseChangesTheSignOfEveryVelocityAndNothingElse)
{
    auto before = CopyOf(*model);
    model->ReverseVelocities();
    for (int i = 1; i <= MoleculeCount; ++i) {
        EXPECT_EQ(model->Molecules[i].Cur.Vx, -before->Molecules[i].Cur.Vx);
        EXPECT_EQ(model->Molecules[i].Cur.Vy, -before->Molecules[i].Cur.Vy);
        EXPECT_EQ(model->Molecules[i].Cur.X, before->Molecules[i].Cur.X);
    }
}

} // namespace
