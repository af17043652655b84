// The three integrators, each through the same cases: a zero step, free flight, the uniform
// field, which fields a step writes, and where a fault leaves Next.
#include "FloatFault.hpp"
#include "LiteralReference.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
namespace Literal = LiteralReference;

constexpr Real Untouched = 42;

class Integrators : public testing::TestWithParam<Method> {
protected:
    void SetUp() override
    {
        model = DefaultModel();
        model->StartEk = 3;
        model->Seed(7);
        model->SetupMolecules();
    }

    void MarkNext()
    {
        for (int i = 1; i <= MoleculeCount; ++i) {
            TMoleculeState& s = model->Molecules[i].Next;
            s.X = s.Y = s.Vx = s.Vy = s.Fx = s.Fy = Untouched;
        }
    }

    bool ForcesAtNewPositions() const { return GetParam() != Method::Euler; }

    std::unique_ptr<TModel> model;
};

TEST_P(Integrators, ZeroStepOnlyComputesForces)
{
    model->TimeStep = 0;
    model->Step(GetParam());
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMolecule& m = model->Molecules[i];
        EXPECT_BITEQ(m.Next.X, m.Cur.X);
        EXPECT_BITEQ(m.Next.Y, m.Cur.Y);
        EXPECT_BITEQ(m.Next.Vx, m.Cur.Vx);
        EXPECT_BITEQ(m.Next.Vy, m.Cur.Vy);
    }
    EXPECT_BITEQ(model->MinDistance, SmallestDistance(*model, TStateKind::Cur));
}

TEST_P(Integrators, FreeFlightIsAStraightLine)
{
    model->U0 = 0;
    model->AccumulateForces(TStateKind::Cur, false);
    model->TimeStep = 1e-12L;
    model->Step(GetParam());
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMolecule& m = model->Molecules[i];
        EXPECT_BITEQ(m.Next.X, m.Cur.X + m.Cur.Vx * model->TimeStep);
        EXPECT_BITEQ(m.Next.Y, m.Cur.Y + m.Cur.Vy * model->TimeStep);
        EXPECT_BITEQ(m.Next.Vx, m.Cur.Vx);
        EXPECT_BITEQ(m.Next.Vy, m.Cur.Vy);
    }
}

// The field alone, in units where its term is not lost next to the position: the weight is
// Mass g once, the velocity gains g dt, and the position g dt^2 / 2 for the second-order methods
// but g dt^2 for Euler, which moves with the new velocity.
TEST_P(Integrators, UniformFieldAccelerates)
{
    model->VesselSize = 1;
    model->Mass = 3;
    model->U0 = 0;
    model->Gravity = 10;
    model->Seed(7);
    model->SetupMolecules();
    for (int i = 1; i <= MoleculeCount; ++i) {
        model->Molecules[i].Cur.Vx = 0.01L * (i % 7);
        model->Molecules[i].Cur.Vy = 0.02L * (i - 50);
    }
    const Real g = model->Gravity, dt = 0.01L;
    model->TimeStep = dt;
    const Real fall = GetParam() == Method::Euler ? g * dt * dt : g * dt * dt / 2;
    auto before = CopyOf(*model);
    model->Step(GetParam());
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMolecule& m = model->Molecules[i];
        const TMoleculeState& cur = before->Molecules[i].Cur;
        const TMoleculeState& forces = ForcesAtNewPositions() ? m.Next : m.Cur;
        EXPECT_EQ(forces.Fx, 0);
        EXPECT_EQ(forces.Fy, model->Mass * g);
        EXPECT_REAL_NEAR(m.Next.X, cur.X + cur.Vx * dt, 1e-17L);
        EXPECT_REAL_NEAR(m.Next.Y, cur.Y + cur.Vy * dt + fall, 1e-17L);
        EXPECT_BITEQ(m.Next.Vx, cur.Vx);
        EXPECT_REAL_NEAR(m.Next.Vy, cur.Vy + g * dt, 1e-17L);
    }
}

// Verlet and Runge-Kutta put the forces at the new positions into Next and leave Cur alone;
// Euler puts the forces at the current positions into Cur and leaves Next's forces, which the
// commit then carries into Cur. MinDistance follows the positions the pass saw.
TEST_P(Integrators, WritesOnlyWhatItOwns)
{
    model->TimeStep = 5e-13L; // long enough for the smallest distance to change
    MarkNext();
    auto before = CopyOf(*model);
    model->Step(GetParam());

    auto literal = CopyOf(*before);
    Literal::Step(*literal, GetParam());
    ExpectSameMolecules(*model, *literal);

    const TStateKind seen = ForcesAtNewPositions() ? TStateKind::Next : TStateKind::Cur;
    ASSERT_NE(SmallestDistance(*model, TStateKind::Cur), SmallestDistance(*model, TStateKind::Next));
    EXPECT_BITEQ(model->MinDistance, SmallestDistance(*model, seen));
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMolecule& now = model->Molecules[i];
        const TMolecule& then = before->Molecules[i];
        EXPECT_BITEQ(now.Cur.X, then.Cur.X);
        EXPECT_BITEQ(now.Cur.Vy, then.Cur.Vy);
        EXPECT_EQ(now.Liquid, then.Liquid);
        if (ForcesAtNewPositions()) {
            EXPECT_BITEQ(now.Cur.Fx, then.Cur.Fx);
            EXPECT_BITEQ(now.Cur.Fy, then.Cur.Fy);
        } else {
            EXPECT_EQ(now.Next.Fx, Untouched);
            EXPECT_EQ(now.Next.Fy, Untouched);
        }
    }
    model->CommitStep();
    if (!ForcesAtNewPositions()) {
        EXPECT_EQ(model->Molecules[1].Cur.Fx, Untouched);
    }
}

// A position beyond the range at molecule 5: the positions of 1 to 4 are written, the rest of
// Next is as it was, and so is everything the phases after it would have written.
TEST_P(Integrators, PositionFaultStopsAtItsMolecule)
{
    model->Molecules[5].Cur.Vx = LDBL_MAX;
    model->TimeStep = 2;
    model->MinDistance = 0.5L;
    MarkNext();
    auto literal = CopyOf(*model);
    Literal::Step(*literal, GetParam());
    ASSERT_RAISES(model->Step(GetParam()), TFloatFault, "Floating point overflow");
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMoleculeState& next = model->Molecules[i].Next;
        if (i < 5) {
            EXPECT_BITEQ(next.X, literal->Molecules[i].Next.X);
            EXPECT_BITEQ(next.Y, literal->Molecules[i].Next.Y);
        } else {
            EXPECT_EQ(next.X, Untouched);
            EXPECT_EQ(next.Y, Untouched);
        }
        if (ForcesAtNewPositions()) {
            EXPECT_EQ(next.Vx, Untouched);
            EXPECT_EQ(next.Fx, Untouched);
        } else {
            EXPECT_BITEQ(next.Vx, literal->Molecules[i].Next.Vx);
            EXPECT_BITEQ(model->Molecules[i].Cur.Fx, literal->Molecules[i].Cur.Fx);
        }
    }
    EXPECT_BITEQ(model->MinDistance, ForcesAtNewPositions() ? 0.5L : literal->MinDistance);
}

// Two molecules on one spot stop the step's force pass: for Verlet and Runge-Kutta the new
// positions are written and the velocities are not; for Euler nothing of Next is.
TEST_P(Integrators, PassFaultLeavesTheVelocitiesUnwritten)
{
    model->TimeStep = 0;
    model->Molecules[7].Cur.X = model->Molecules[5].Cur.X;
    model->Molecules[7].Cur.Y = model->Molecules[5].Cur.Y;
    MarkNext();
    const TStateKind passed = ForcesAtNewPositions() ? TStateKind::Next : TStateKind::Cur;
    for (int i = 1; i <= MoleculeCount; ++i) StateOf(*model, i, passed).Fx = Untouched;
    auto literal = CopyOf(*model);
    Literal::Step(*literal, GetParam()); // checks nothing: runs through
    EXPECT_THROW(model->Step(GetParam()), TFloatFault);
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMolecule& m = model->Molecules[i];
        EXPECT_EQ(m.Next.Vx, Untouched);
        EXPECT_EQ(m.Next.Vy, Untouched);
        if (ForcesAtNewPositions()) {
            EXPECT_BITEQ(m.Next.X, m.Cur.X);
        } else {
            EXPECT_EQ(m.Next.X, Untouched);
        }
        if (i < 5) {
            EXPECT_BITEQ(StateOf(*model, i, passed).Fx, StateOf(*literal, i, passed).Fx);
        }
        if (i > 5) {
            EXPECT_EQ(StateOf(*model, i, passed).Fx, Untouched);
        }
    }
    EXPECT_EQ(model->MinDistance, 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, Integrators, testing::ValuesIn(AllMethods), MethodName);

// Verlet's velocities fail where an old force divided by the mass overflows: molecules before
// it get their velocities, it and the later ones do not; positions and new forces are complete.
TEST(VerletVelocities, FaultStopsAtItsMolecule)
{
    auto model = DefaultModel();
    model->Seed(2);
    model->SetupMolecules();
    model->Mass = 0.5L;
    model->TimeStep = 0;
    model->Molecules[5].Cur.Fx = LDBL_MAX;
    for (int i = 1; i <= MoleculeCount; ++i) model->Molecules[i].Next.Vx = model->Molecules[i].Next.Vy = Untouched;
    auto literal = CopyOf(*model);
    Literal::StepVerlet(*literal);
    ASSERT_RAISES(model->StepVerlet(), TFloatFault, "Floating point overflow");
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        const TMoleculeState& next = model->Molecules[i].Next;
        EXPECT_BITEQ(next.X, literal->Molecules[i].Next.X);
        EXPECT_BITEQ(next.Fy, literal->Molecules[i].Next.Fy);
        if (i < 5) {
            EXPECT_BITEQ(next.Vx, literal->Molecules[i].Next.Vx);
            EXPECT_BITEQ(next.Vy, literal->Molecules[i].Next.Vy);
        } else {
            EXPECT_EQ(next.Vx, Untouched);
            EXPECT_EQ(next.Vy, Untouched);
        }
    }
}

TEST(CommitStep, CopiesNextOntoCurAndKeepsThePhase)
{
    auto model = DefaultModel();
    Scatter(*model, 21, 1);
    auto before = CopyOf(*model);
    model->CommitStep();
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        ExpectSameState(model->Molecules[i].Cur, before->Molecules[i].Next);
        ExpectSameState(model->Molecules[i].Next, before->Molecules[i].Next);
        EXPECT_EQ(model->Molecules[i].Liquid, before->Molecules[i].Liquid);
    }
}

} // namespace
