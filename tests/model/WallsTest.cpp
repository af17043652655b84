// The walls: where a molecule ends up and how many hits it counts, escapes, the energy supply per
// hit, its cap, and the fault of a supply below -1. The vessel is 1 wide, Mass 2 and U0 1, so that
// most expected values are exact.
#include "FloatFault.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
using TestRows::PrintTo;

class Walls : public testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<TModel>();
        model->VesselSize = 1;
        model->Mass = 2;
        model->U0 = 1;
        model->MaxEl = 1e6L; // far away unless a test sets it
        for (int i = 1; i <= MoleculeCount; ++i) {
            TMoleculeState& s = model->Molecules[i].Cur;
            s.X = 0.1L + 0.008L * i;
            s.Y = 0.5L;
            s.Vx = 1;
            s.Vy = 2;
        }
    }

    void Place(int i, Real x, Real y, Real vx, Real vy)
    {
        model->Molecules[i].Cur.X = x;
        model->Molecules[i].Cur.Y = y;
        model->Molecules[i].Cur.Vx = vx;
        model->Molecules[i].Cur.Vy = vy;
    }

    std::unique_ptr<TModel> model;
};

struct WallCase {
    const char* name;
    Real x, y;
    Real expectedX, expectedY;
    int signX, signY; // of Vx and Vy afterwards
    int hits;
    int runError;
};

class WallPositions : public Walls, public testing::WithParamInterface<WallCase> {};

TEST_P(WallPositions, ReflectedCountedOrFlagged)
{
    const WallCase& c = GetParam();
    Place(7, c.x, c.y, 3, 4);
    auto before = CopyOf(*model);
    model->ApplyWalls();
    const TMoleculeState& s = model->Molecules[7].Cur;
    EXPECT_EQ(s.X, c.expectedX);
    EXPECT_EQ(s.Y, c.expectedY);
    EXPECT_EQ(s.Vx, 3 * c.signX);
    EXPECT_EQ(s.Vy, 4 * c.signY);
    EXPECT_EQ(model->WallHits, c.hits);
    EXPECT_EQ(model->RunError, c.runError);
    EXPECT_EQ(model->SuppliedEnergy, 0);
    for (int i = 1; i <= MoleculeCount; ++i)
        if (i != 7) ExpectSameState(model->Molecules[i].Cur, before->Molecules[i].Cur);
}

const Real JustAboveTwo = std::nextafter(2.0L, 3.0L);
const Real JustBelowMinusOne = std::nextafter(-1.0L, -2.0L);

INSTANTIATE_TEST_SUITE_P(
    Cases, WallPositions,
    testing::Values(WallCase{"Inside", 0.3L, 0.6L, 0.3L, 0.6L, +1, +1, 0, 0},
                    WallCase{"OnTheRightWall", 1, 0.5L, 1, 0.5L, -1, +1, 1, 0},
                    WallCase{"OnTheLeftWall", 0, 0.5L, 0, 0.5L, -1, +1, 1, 0},
                    WallCase{"BeyondTheRightWall", 1.5L, 0.5L, 0.5L, 0.5L, -1, +1, 1, 0},
                    WallCase{"BeyondTheLeftWall", -0.5L, 0.5L, 0.5L, 0.5L, -1, +1, 1, 0},
                    WallCase{"AtTwiceTheSize", 2, 0.5L, 0, 0.5L, +1, +1, 2, 0},
                    WallCase{"AtMinusTheSize", -1, 0.5L, 1, 0.5L, -1, +1, 1, 0},
                    WallCase{"BeyondTheBottom", 0.5L, 1.5L, 0.5L, 0.5L, +1, -1, 1, 0},
                    WallCase{"BeyondTheTop", 0.5L, -0.5L, 0.5L, 0.5L, +1, -1, 1, 0},
                    WallCase{"AtTwiceTheSizeBelow", 0.5L, 2, 0.5L, 0, +1, +1, 2, 0},
                    WallCase{"BeyondTheCorner", 1.25L, 1.5L, 0.75L, 0.5L, -1, -1, 2, 0},
                    WallCase{"EscapedRight", JustAboveTwo, 0.5L, JustAboveTwo, 0.5L, +1, +1, 0, 1},
                    WallCase{"EscapedLeft", JustBelowMinusOne, 0.5L, JustBelowMinusOne, 0.5L, +1, +1, 0, 1},
                    WallCase{"EscapedBelow", 0.5L, JustAboveTwo, 0.5L, JustAboveTwo, +1, +1, 0, 1},
                    WallCase{"EscapedAbove", 0.5L, JustBelowMinusOne, 0.5L, JustBelowMinusOne, +1, +1, 0, 1}),
    TestRows::RowName);

// An escaped molecule is only flagged: the molecules after it still meet their walls, and the cap
// test still follows it (with MaxEl 0 it ends the supply before molecule 2 hits).
TEST_F(Walls, EscapedMoleculeDoesNotStopTheOthers)
{
    model->MaxEl = 0;
    model->DeltaEk = 0.5L;
    Place(1, 2.5L, 0.5L, 3, 4);
    Place(2, 1.5L, 0.5L, 3, 4);
    model->ApplyWalls();
    EXPECT_EQ(model->RunError, 1);
    EXPECT_EQ(model->Molecules[1].Cur.X, 2.5L);
    EXPECT_EQ(model->Molecules[1].Cur.Vx, 3);
    EXPECT_EQ(model->Molecules[2].Cur.X, 0.5L);
    EXPECT_EQ(model->Molecules[2].Cur.Vx, -3);
    EXPECT_EQ(model->Molecules[2].Cur.Vy, 4);
    EXPECT_EQ(model->WallHits, 1);
    EXPECT_EQ(model->SuppliedEnergy, 0);
    EXPECT_EQ(model->DeltaEk, 0);
}

struct SupplyCase {
    const char* name;
    Real deltaEk;
    Real x; // 1.5: one hit; 2: two hits
    int hits;
};

class EnergySupply : public Walls, public testing::WithParamInterface<SupplyCase> {};

// Each hit multiplies the kinetic energy by 1 + DeltaEk and books exactly the difference; the
// direction is only mirrored.
TEST_P(EnergySupply, EachHitScalesTheKineticEnergy)
{
    const SupplyCase& c = GetParam();
    model->DeltaEk = c.deltaEk;
    Place(7, c.x, 0.5L, 3, 4);
    const Real ek = 25; // (9 + 16) 2 / 2
    const Real factor = std::pow(1 + c.deltaEk, Real(c.hits));
    model->ApplyWalls();
    const TMoleculeState& s = model->Molecules[7].Cur;
    const Real scale = std::sqrt(factor);
    const int sign = c.hits % 2 == 1 ? -1 : 1;
    EXPECT_REAL_NEAR(s.Vx, sign * 3 * scale, 1e-17L);
    EXPECT_REAL_NEAR(s.Vy, 4 * scale, 1e-17L);
    EXPECT_REAL_NEAR((s.Vx * s.Vx + s.Vy * s.Vy) * model->Mass / 2, ek * factor, 1e-16L);
    EXPECT_REAL_NEAR(model->SuppliedEnergy, ek * factor - ek, 1e-16L);
    EXPECT_EQ(model->WallHits, c.hits);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergySupply,
                         testing::Values(SupplyCase{"Elastic", 0, 1.5L, 1},
                                         SupplyCase{"TwentyOnePercent", 0.21L, 1.5L, 1},
                                         SupplyCase{"TwentyOnePercentAtTwoWalls", 0.21L, 2, 2},
                                         SupplyCase{"Withdrawal", -0.36L, 1.5L, 1},
                                         SupplyCase{"StopAtTheWall", -1, 1.5L, 1}),
                         TestRows::RowName);

TEST_F(Walls, ElasticHitOnlyMirrors)
{
    Place(7, 1.5L, 0.5L, 3, 4);
    model->ApplyWalls();
    EXPECT_EQ(model->Molecules[7].Cur.Vx, -3);
    EXPECT_EQ(model->Molecules[7].Cur.Vy, 4);
    EXPECT_EQ(model->SuppliedEnergy, 0);
}

// A supply below -1 has no real scale factor: the hitting molecule is already moved back and its
// energy booked, but its velocity is unchanged and the hit not counted; the later ones untouched.
TEST_F(Walls, SupplyBelowMinusOneFaults)
{
    model->DeltaEk = -1.5L;
    Place(4, 1.5L, 0.5L, 3, 4);
    Place(9, 1.5L, 0.5L, 3, 4);
    ASSERT_RAISES(model->ApplyWalls(), TFloatFault, "Invalid floating point operation");
    const TMoleculeState& s = model->Molecules[4].Cur;
    EXPECT_EQ(s.X, 0.5L);
    EXPECT_EQ(s.Vx, 3);
    EXPECT_EQ(s.Vy, 4);
    EXPECT_EQ(model->SuppliedEnergy, 25 * -1.5L);
    EXPECT_EQ(model->WallHits, 0);
    EXPECT_EQ(model->Molecules[9].Cur.X, 1.5L);
    EXPECT_EQ(model->DeltaEk, -1.5L);
}

struct CapCase {
    const char* name;
    Real maxEl;
    Real deltaEk;
    int supplied; // molecules that were given energy before the cap ended the supply
};

class EnergyCap : public Walls, public testing::WithParamInterface<CapCase> {};

// All 100 molecules hit the right wall with the kinetic energy 25; each hit books 25 DeltaEk. The
// supply ends after the molecule at which |SuppliedEnergy| reaches 100 MaxEl U0 or more.
TEST_P(EnergyCap, SupplyEndsAfterTheMoleculeThatReachesIt)
{
    const CapCase& c = GetParam();
    model->MaxEl = c.maxEl;
    model->DeltaEk = c.deltaEk;
    for (int i = 1; i <= MoleculeCount; ++i) Place(i, 1.5L, 0.5L, 5, 0);
    model->ApplyWalls();
    EXPECT_EQ(model->SuppliedEnergy, c.supplied * 25 * c.deltaEk);
    EXPECT_EQ(model->DeltaEk, 0);
    EXPECT_EQ(model->WallHits, 100);
    EXPECT_REAL_NEAR(model->Molecules[c.supplied].Cur.Vx, -5 * std::sqrt(1 + c.deltaEk), 1e-17L);
    EXPECT_EQ(model->Molecules[c.supplied + 1].Cur.Vx, -5);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergyCap,
                         testing::Values(CapCase{"ReachedExactly", 2, 0.5L, 16}, CapCase{"Passed", 1.9L, 0.5L, 16},
                                         CapCase{"Withdrawal", 2, -0.5L, 16}, CapCase{"NoCap", 0, 0.5L, 1}),
                         TestRows::RowName);

} // namespace
