// The force pass: directions of the pair forces, the weight once per molecule, MinDistance, what a
// pass leaves alone, and the exact state in which a fault leaves the table.
#include "FloatFault.hpp"
#include "LiteralReference.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
using TestRows::PrintTo;
namespace Literal = LiteralReference;

constexpr Real Untouched = 42;

class ForcePass : public testing::Test {
protected:
    std::unique_ptr<TModel> model = DefaultModel();

    // Molecules 1 and 2 `distance` apart, the others on a grid so far away that they hardly count.
    void IsolatedPair(Real distance)
    {
        model->VesselSize = 1e-3L;
        for (int i = 1; i <= MoleculeCount; ++i) {
            TMoleculeState& s = model->Molecules[i].Cur;
            s.X = 1e-5L * ((i - 1) % 10 + 1);
            s.Y = 1e-5L * ((i - 1) / 10 + 1);
        }
        model->Molecules[1].Cur.X = 5e-4L;
        model->Molecules[1].Cur.Y = 5e-4L;
        model->Molecules[2].Cur.X = 5e-4L + distance;
        model->Molecules[2].Cur.Y = 5e-4L;
    }
};

TEST_F(ForcePass, ClosePairRepelsAndDistantPairAttracts)
{
    for (const Real distance : {0.9L * DefaultR0, 1.5L * DefaultR0}) {
        IsolatedPair(distance);
        model->AccumulateForces(TStateKind::Cur, false);
        const Real expected = model->PairForce(distance); // positive: repulsive
        const TMoleculeState& first = model->Molecules[1].Cur;
        const TMoleculeState& second = model->Molecules[2].Cur;
        EXPECT_REAL_NEAR(first.Fx, -expected, std::fabs(expected) * 1e-9L) << "molecule 1 lies at the smaller X";
        EXPECT_REAL_NEAR(second.Fx, expected, std::fabs(expected) * 1e-9L);
        EXPECT_LT(std::fabs(first.Fy), std::fabs(expected) * 1e-9L);
    }
}

// Without pair forces every molecule carries exactly its weight, once; with them the pair terms
// cancel in the total and only the 100 weights remain.
TEST_F(ForcePass, WeightEntersOncePerMolecule)
{
    model->Seed(3);
    model->SetupMolecules();
    model->Gravity = 1e13L;
    model->U0 = 0;
    model->AccumulateForces(TStateKind::Cur, false);
    for (int i = 1; i <= MoleculeCount; ++i) {
        EXPECT_EQ(model->Molecules[i].Cur.Fx, 0);
        EXPECT_BITEQ(model->Molecules[i].Cur.Fy, model->Mass * model->Gravity);
    }

    model->U0 = DefaultU0;
    Scatter(*model, 4, 0);
    model->AccumulateForces(TStateKind::Cur, false);
    Real totalX = 0, totalY = 0, scale = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        totalX += model->Molecules[i].Cur.Fx;
        totalY += model->Molecules[i].Cur.Fy;
        scale += std::fabs(model->Molecules[i].Cur.Fx) + std::fabs(model->Molecules[i].Cur.Fy);
    }
    EXPECT_REAL_NEAR(totalX, 0, scale * 1e-17L);
    EXPECT_REAL_NEAR(totalY, 100 * model->Mass * model->Gravity, scale * 1e-17L);
}

TEST_F(ForcePass, TrackedPassFindsTheSmallestDistanceAndAnUntrackedOneKeepsIt)
{
    Scatter(*model, 6, 1);
    model->AccumulateForces(TStateKind::Next, true);
    EXPECT_BITEQ(model->MinDistance, SmallestDistance(*model, TStateKind::Next));
    model->MinDistance = 0.5L;
    model->AccumulateForces(TStateKind::Cur, false);
    EXPECT_BITEQ(model->MinDistance, 0.5L);
}

// A pass reads positions and writes forces of its own state only.
TEST_F(ForcePass, LeavesTheOtherStateAlone)
{
    for (const TStateKind state : {TStateKind::Cur, TStateKind::Next}) {
        Scatter(*model, 8, 1);
        auto before = CopyOf(*model);
        model->AccumulateForces(state, true);
        for (int i = 1; i <= MoleculeCount; ++i) {
            const TMolecule& now = model->Molecules[i];
            const TMolecule& then = before->Molecules[i];
            const TMoleculeState& other = state == TStateKind::Cur ? now.Next : now.Cur;
            const TMoleculeState& otherThen = state == TStateKind::Cur ? then.Next : then.Cur;
            SCOPED_TRACE("molecule " + std::to_string(i));
            ExpectSameState(other, otherThen);
            const TMoleculeState& own = StateOf(*model, i, state);
            const TMoleculeState& ownThen = StateOf(*before, i, state);
            EXPECT_BITEQ(own.X, ownThen.X);
            EXPECT_BITEQ(own.Y, ownThen.Y);
            EXPECT_BITEQ(own.Vx, ownThen.Vx);
            EXPECT_BITEQ(own.Vy, ownThen.Vy);
            EXPECT_EQ(now.Liquid, then.Liquid);
        }
    }
}

struct CoincidentCase {
    const char* name;
    int first, second; // the two molecules on one spot, first < second
    TStateKind state;
    bool track;
};

class CoincidentMolecules : public ForcePass, public testing::WithParamInterface<CoincidentCase> {};

// The pass stops at the pair (first, second) while summing for `first`: the molecules before it
// complete, `first` summed over its partners before `second`, the later ones untouched.
TEST_P(CoincidentMolecules, StopWithThePartialState)
{
    const CoincidentCase& c = GetParam();
    Scatter(*model, 12, 1);
    model->Gravity = StandardGravity;
    for (int i = 1; i <= MoleculeCount; ++i) {
        StateOf(*model, i, c.state).Fx = Untouched;
        StateOf(*model, i, c.state).Fy = Untouched;
    }
    StateOf(*model, c.second, c.state).X = StateOf(*model, c.first, c.state).X;
    StateOf(*model, c.second, c.state).Y = StateOf(*model, c.first, c.state).Y;
    model->MinDistance = 0.5L;
    auto literal = CopyOf(*model);
    Literal::AccumulateForces(*literal, c.state, c.track); // checks nothing: runs through
    const Literal::Force partial = Literal::PartialForce(*model, c.state, c.first, c.second);

    ASSERT_RAISES(model->AccumulateForces(c.state, c.track), TFloatFault, "Floating point division by zero");
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMoleculeState& s = StateOf(*model, i, c.state);
        if (i < c.first) {
            EXPECT_BITEQ(s.Fx, StateOf(*literal, i, c.state).Fx);
            EXPECT_BITEQ(s.Fy, StateOf(*literal, i, c.state).Fy);
        } else if (i == c.first) {
            EXPECT_BITEQ(s.Fx, partial.x);
            EXPECT_BITEQ(s.Fy, partial.y);
        } else {
            EXPECT_EQ(s.Fx, Untouched);
            EXPECT_EQ(s.Fy, Untouched);
        }
    }
    EXPECT_EQ(model->MinDistance, c.track ? 0 : 0.5L);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CoincidentMolecules,
                         testing::Values(CoincidentCase{"InTheMiddle", 5, 7, TStateKind::Cur, true},
                                         CoincidentCase{"InTheMiddleUntracked", 5, 7, TStateKind::Next, false},
                                         CoincidentCase{"FirstPair", 1, 2, TStateKind::Next, true},
                                         CoincidentCase{"FirstAndLast", 1, 100, TStateKind::Cur, true},
                                         CoincidentCase{"LastPair", 99, 100, TStateKind::Next, true}),
                         TestRows::RowName);

struct LawFaultCase {
    const char* name;
    Real r0;
    const char* message;
};

class LawFaults : public ForcePass, public testing::WithParamInterface<LawFaultCase> {};

// A fault inside PairForce arises at the very first pair: molecule 1 has summed nothing yet, and
// the tracked distance has already taken that pair's r.
TEST_P(LawFaults, StopAtTheFirstPair)
{
    Scatter(*model, 13, 1);
    for (int i = 1; i <= MoleculeCount; ++i) model->Molecules[i].Next.Fx = model->Molecules[i].Next.Fy = Untouched;
    model->R0 = GetParam().r0;
    ASSERT_RAISES(model->AccumulateForces(TStateKind::Next, true), TFloatFault, GetParam().message);
    EXPECT_EQ(model->Molecules[1].Next.Fx, 0);
    EXPECT_EQ(model->Molecules[1].Next.Fy, 0);
    for (int i = 2; i <= MoleculeCount; ++i) EXPECT_EQ(model->Molecules[i].Next.Fx, Untouched);
    const TMoleculeState& a = model->Molecules[1].Next;
    const TMoleculeState& b = model->Molecules[2].Next;
    EXPECT_BITEQ(model->MinDistance, std::sqrt((b.Y - a.Y) * (b.Y - a.Y) + (b.X - a.X) * (b.X - a.X)));
}

// R0^12 beyond the range overflows; an infinite R0 makes the two terms of the force inf - inf.
INSTANTIATE_TEST_SUITE_P(Parameters, LawFaults,
                         testing::Values(LawFaultCase{"R0PowerOverflows", 1e420L, "Floating point overflow"},
                                         LawFaultCase{"InfiniteR0", std::numeric_limits<Real>::infinity(),
                                                      "Invalid floating point operation"}),
                         TestRows::RowName);

} // namespace
