// The start configuration: the two lattices, the common speed with its quantised directions,
// the start forces, the generator's range, and the set-ups that must fail.
#include "FloatFault.hpp"
#include "LiteralReference.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
using TestRows::PrintTo;

constexpr Real HexagonalOffset = 2.8e-7L;

class Setup : public testing::Test {
protected:
    std::unique_ptr<TModel> model = DefaultModel();
};

struct SiteCase {
    const char* name;
    int form;
    int molecule;
    Real x, y; // in units of VesselSize / 11 for the square grid, of R0 for the hexagonal one
};

class LatticeSites : public Setup, public testing::WithParamInterface<SiteCase> {};

TEST_P(LatticeSites, MoleculeSitsAtItsSite)
{
    const SiteCase& c = GetParam();
    model->FormKind = c.form;
    model->Seed(1);
    model->SetupMolecules();
    const TMoleculeState& s = model->Molecules[c.molecule].Cur;
    if (c.form == 0) {
        const Real pitch = model->VesselSize / 11;
        EXPECT_REAL_NEAR(s.X, c.x * pitch, 1e-24L);
        EXPECT_REAL_NEAR(s.Y, c.y * pitch, 1e-24L);
    } else {
        EXPECT_REAL_NEAR(s.X, c.x * model->R0 + HexagonalOffset, 1e-24L);
        EXPECT_REAL_NEAR(s.Y, c.y * model->R0 + HexagonalOffset, 1e-24L);
    }
}

const Real HalfRootThree = std::sqrt(3.0L) / 2;

INSTANTIATE_TEST_SUITE_P(Sites, LatticeSites,
                         testing::Values(SiteCase{"SquareFirst", 0, 1, 1, 1},
                                         SiteCase{"SquareEndOfFirstRow", 0, 10, 10, 1},
                                         SiteCase{"SquareSecondRow", 0, 11, 1, 2},
                                         SiteCase{"SquareLast", 0, 100, 10, 10},
                                         SiteCase{"HexagonalFirst", 1, 1, 1, HalfRootThree},
                                         SiteCase{"HexagonalEndOfFirstRow", 1, 10, 10, HalfRootThree},
                                         SiteCase{"HexagonalSecondRowShifted", 1, 11, 1.5L, 2 * HalfRootThree},
                                         SiteCase{"HexagonalEndOfSecondRow", 1, 20, 10.5L, 2 * HalfRootThree},
                                         SiteCase{"HexagonalLast", 1, 100, 10.5L, 10 * HalfRootThree}),
                         TestRows::RowName);

// Every molecule of the hexagonal block is R0 from its nearest neighbours.
TEST_F(Setup, HexagonalNeighboursAreR0Apart)
{
    model->FormKind = 1;
    model->Seed(1);
    model->SetupMolecules();
    EXPECT_REAL_NEAR(SmallestDistance(*model, TStateKind::Cur), model->R0, model->R0 * 1e-15L);
    const TMoleculeState& a = model->Molecules[12].Cur;
    for (const int neighbour : {2, 3, 11, 13, 22, 23}) {
        const TMoleculeState& b = model->Molecules[neighbour].Cur;
        EXPECT_REAL_NEAR(std::hypot(a.X - b.X, a.Y - b.Y), model->R0, model->R0 * 1e-15L) << "neighbour " << neighbour;
    }
}

TEST_F(Setup, UnknownFormKeepsThePositions)
{
    Scatter(*model, 3, 1);
    auto before = CopyOf(*model);
    model->FormKind = 2;
    model->Seed(1);
    model->SetupMolecules();
    for (int i = 1; i <= MoleculeCount; ++i) {
        EXPECT_BITEQ(model->Molecules[i].Cur.X, before->Molecules[i].Cur.X);
        EXPECT_BITEQ(model->Molecules[i].Cur.Y, before->Molecules[i].Cur.Y);
    }
}

struct SpeedCase {
    const char* name;
    Real vesselSize;
    Real startEk;
    int steps; // Vx takes 2 steps + 1 values from -w to w; 0: too many to list
};

class StartSpeeds : public Setup, public testing::WithParamInterface<SpeedCase> {};

// All molecules get the speed w, so the kinetic energies add up to 100 StartEk U0; where the
// vessel is large, Vx runs over the few values w d / N, and all of them occur.
TEST_P(StartSpeeds, CommonSpeedAndQuantisedDirections)
{
    const SpeedCase& c = GetParam();
    model->VesselSize = c.vesselSize;
    model->StartEk = c.startEk;
    const Real s2 = model->StartEk * 2 * model->U0 / model->Mass;
    const Real w = std::sqrt(s2);
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        model->Seed(seed);
        model->SetupMolecules();
        for (int i = 1; i <= MoleculeCount; ++i) {
            const TMoleculeState& s = model->Molecules[i].Cur;
            EXPECT_REAL_NEAR(std::hypot(s.Vx, s.Vy), w, w * 1e-18L) << "molecule " << i;
            if (c.steps == 0) continue;
            int found = -c.steps - 1;
            for (int d = -c.steps; d <= c.steps; ++d)
                if (SameBits(s.Vx, w * (Real(d) / Real(c.steps)))) found = d;
            EXPECT_GE(found, -c.steps) << "molecule " << i << ": Vx = " << Hex(s.Vx);
            seen.insert(found);
            // At |d| = N, S - Vx^2 is zero but for rounding: a last-bit remainder, or exactly 0
            // where the remainder would be negative.
            if (std::abs(found) == c.steps) {
                if (s2 - w * w < 0) {
                    EXPECT_EQ(s.Vy, 0) << "molecule " << i;
                } else {
                    EXPECT_LT(std::fabs(s.Vy), w * 1e-9L) << "molecule " << i;
                }
            }
        }
        model->MeasureSystem();
        const Real total = 100 * model->StartEk * model->U0;
        EXPECT_REAL_NEAR(model->TotalEk, total, total * 1e-17L);
    }
    if (c.steps != 0) {
        EXPECT_EQ(seen.size(), std::size_t(2 * c.steps + 1));
    }
}

// StartEk 0.5 makes sqrt(S)^2 come out above S, so that S - Vx^2 is one unit below zero at |d| = N.
INSTANTIATE_TEST_SUITE_P(Vessels, StartSpeeds,
                         testing::Values(SpeedCase{"DefaultVessel", DefaultVesselSize, 1, 0},
                                         SpeedCase{"DefaultVesselHot", DefaultVesselSize, 7.5L, 0},
                                         SpeedCase{"NineDirections", 0.25L, 1, 4},
                                         SpeedCase{"ThreeDirections", 1.99L, 1, 1},
                                         SpeedCase{"ThreeDirectionsHalfEnergy", 1.99L, 0.5L, 1},
                                         SpeedCase{"NineDirectionsHalfEnergy", 0.25L, 0.5L, 4}),
                         TestRows::RowName);

// Keeps the StartEk 0.5 rows above meaningful.
TEST_F(Setup, HalfAnEnergyUnitRoundsTheSpeedSquareAboveS)
{
    model->StartEk = 0.5L;
    const Real s = model->StartEk * 2 * model->U0 / model->Mass;
    ASSERT_LT(s - std::sqrt(s) * std::sqrt(s), 0) << "the case no longer shows the rounding";
}

TEST_F(Setup, NoEnergyNoMotion)
{
    model->StartEk = 0;
    model->Seed(1);
    model->SetupMolecules();
    for (int i = 1; i <= MoleculeCount; ++i) {
        EXPECT_EQ(model->Molecules[i].Cur.Vx, 0);
        EXPECT_EQ(model->Molecules[i].Cur.Vy, 0);
    }
}

// The start forces are the untracked force pass over the start positions; nothing else changes.
TEST_F(Setup, StartForcesAndNothingBeyondCur)
{
    Scatter(*model, 5, 1);
    model->MinDistance = 0.25L;
    auto before = CopyOf(*model);
    model->FormKind = 1;
    model->Gravity = StandardGravity;
    model->Seed(9);
    model->SetupMolecules();

    auto literal = CopyOf(*model);
    LiteralReference::AccumulateForces(*literal, TStateKind::Cur, false);
    ExpectSameMolecules(*model, *literal);
    EXPECT_BITEQ(model->MinDistance, 0.25L);
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMolecule& now = model->Molecules[i];
        const TMolecule& then = before->Molecules[i];
        EXPECT_EQ(now.Liquid, then.Liquid);
        EXPECT_BITEQ(now.Next.X, then.Next.X);
        EXPECT_BITEQ(now.Next.Vy, then.Next.Vy);
        EXPECT_BITEQ(now.Next.Fx, then.Next.Fx);
    }
}

struct SetupFaultCase {
    const char* name;
    Real vesselSize;
    Real startEk;
    const char* message;
};

class SetupFaults : public Setup, public testing::WithParamInterface<SetupFaultCase> {};

// The velocities fail at the first molecule, after all positions have been placed.
TEST_P(SetupFaults, FailsAtTheFirstVelocity)
{
    const SetupFaultCase& c = GetParam();
    model->VesselSize = c.vesselSize;
    model->StartEk = c.startEk;
    for (int i = 1; i <= MoleculeCount; ++i) model->Molecules[i].Cur.Vx = 123;
    model->Seed(1);
    ASSERT_RAISES(model->SetupMolecules(), TFloatFault, c.message);
    EXPECT_REAL_NEAR(model->Molecules[100].Cur.X, 10 * c.vesselSize / 11, c.vesselSize * 1e-18L);
    EXPECT_EQ(model->Molecules[1].Cur.Vx, 123);
}

// Below about 4.66e-10 the bound N + 1 no longer fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Parameters, SetupFaults,
    testing::Values(SetupFaultCase{"NoVessel", 0, 1, "Floating point division by zero"},
                    SetupFaultCase{"VesselOfTwo", 2, 1, "Invalid floating point operation"},
                    SetupFaultCase{"VesselAboveTwo", 2.5L, 1, "Invalid floating point operation"},
                    SetupFaultCase{"NegativeEnergy", DefaultVesselSize, -1, "Invalid floating point operation"},
                    SetupFaultCase{"BoundBeyond32Bits", 1.0L / 2147483647, 1, "Invalid floating point operation"}),
    TestRows::RowName);

TEST_F(Setup, SmallestVesselWhoseBoundsFit)
{
    model->VesselSize = 1.0L / 2147483646;
    model->R0 = model->VesselSize / 20; // keep the grid's pairs moderate
    model->Seed(1);
    EXPECT_NO_THROW(model->SetupMolecules());
}

// With R0 = 0 the hexagonal block collapses onto one spot; there PairForce divides 0 by 0.
TEST_F(Setup, MoleculesOnOneSpotFailInTheStartForces)
{
    model->FormKind = 1;
    model->R0 = 0;
    for (int i = 1; i <= MoleculeCount; ++i) model->Molecules[i].Cur.Fx = 42;
    model->Seed(1);
    ASSERT_RAISES(model->SetupMolecules(), TFloatFault, "Invalid floating point operation");
    EXPECT_REAL_NEAR(std::hypot(model->Molecules[100].Cur.Vx, model->Molecules[100].Cur.Vy), SpeedFor(*model, 1),
                     SpeedFor(*model, 1) * 1e-18L)
        << "the velocities come before the start forces";
    EXPECT_EQ(model->Molecules[1].Cur.Fx, 0);
    EXPECT_EQ(model->Molecules[2].Cur.Fx, 42) << "molecule 2 was not reached";
}

struct RangeCase {
    const char* name;
    std::int32_t a, b;
};

class RandomRange : public Setup, public testing::WithParamInterface<RangeCase> {};

// From min(a, b) up to but excluding max(a, b), whatever the order; every value occurs.
TEST_P(RandomRange, CoversTheHalfOpenRange)
{
    const std::int32_t a = GetParam().a;
    const std::int32_t b = GetParam().b;
    const std::int64_t low = std::min(a, b);
    const std::int64_t high = std::max(a, b);
    model->Seed(4);
    std::set<std::int32_t> seen;
    for (int n = 0; n < 2000; ++n) {
        const std::int32_t x = model->RandomBetween(a, b);
        if (a == b) {
            ASSERT_EQ(x, a);
        } else {
            ASSERT_GE(x, low);
            ASSERT_LT(x, high);
        }
        seen.insert(x);
    }
    if (high - low <= 10) {
        EXPECT_EQ(seen.size(), std::size_t(std::max<std::int64_t>(high - low, 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, RandomRange,
                         testing::Values(RangeCase{"AcrossZero", -3, 4}, RangeCase{"Reversed", 4, -3},
                                         RangeCase{"TwoValues", 0, 2}, RangeCase{"EqualBounds", 5, 5},
                                         RangeCase{"Widest", -2147483646, 2147483647}),
                         TestRows::RowName);

} // namespace
