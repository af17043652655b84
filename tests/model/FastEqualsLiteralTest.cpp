// The fast force pass and measurement must give the literal both-sides results bit for bit: any
// reordered sum, merged term or hoisted power that changes a rounding shows up here.
#include "LiteralReference.hpp"
#include "ModelTesting.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ModelTesting;
namespace Literal = LiteralReference;
using TestRows::PrintTo;

enum class Start { Square, Hexagonal, Scattered };

struct StateCase {
    const char* name;
    Start start;
    std::uint32_t seed;
    Real gravity;
    int steps; // fast iterations run before the comparison
};

// A field of 1e13 makes the weight as large as the pair forces, so its place in the sum matters.
const StateCase StateCases[] = {
    {"SquareStart", Start::Square, 1, 0, 0},
    {"SquareStartWithGravity", Start::Square, 2, StandardGravity, 0},
    {"HexagonalStart", Start::Hexagonal, 3, 0, 0},
    {"HexagonalStartStrongField", Start::Hexagonal, 4, 1e13L, 0},
    {"SquareAfterSteps", Start::Square, 5, 0, 300},
    {"HexagonalAfterStepsWithGravity", Start::Hexagonal, 6, StandardGravity, 300},
    {"Scattered", Start::Scattered, 7, 0, 0},
    {"ScatteredStrongField", Start::Scattered, 8, 1e13L, 0},
    {"ScatteredAfterSteps", Start::Scattered, 9, 1e13L, 100},
};

class FastEqualsLiteral : public testing::TestWithParam<StateCase> {
protected:
    // A hot state with meaningful Cur and Next: Next holds the positions of a step not yet committed.
    void SetUp() override
    {
        const StateCase& c = GetParam();
        model = DefaultModel();
        model->Gravity = c.gravity;
        model->StartEk = 5;
        model->TimeStep = 2e-15L;
        model->Seed(c.seed);
        if (c.start == Start::Scattered) {
            Scatter(*model, c.seed, SpeedFor(*model, 5));
            model->AccumulateForces(TStateKind::Cur, false);
        } else {
            model->FormKind = c.start == Start::Square ? 0 : 1;
            model->SetupMolecules();
        }
        for (int n = 0; n < c.steps; ++n) Iterate(*model, Method::Verlet);
        model->StepVerlet();
    }

    std::unique_ptr<TModel> model;
};

TEST_P(FastEqualsLiteral, ForcePass)
{
    for (const TStateKind state : {TStateKind::Cur, TStateKind::Next}) {
        for (const bool track : {true, false}) {
            SCOPED_TRACE(std::string(state == TStateKind::Cur ? "Cur" : "Next") + (track ? " tracked" : " untracked"));
            model->MinDistance = 0.5L; // an untracked pass must leave it
            auto literal = CopyOf(*model);
            model->AccumulateForces(state, track);
            Literal::AccumulateForces(*literal, state, track);
            ExpectSameModel(*model, *literal);
        }
    }
}

TEST_P(FastEqualsLiteral, Measurements)
{
    auto literal = CopyOf(*model);
    model->MeasureSystem();
    Literal::MeasureSystem(*literal);
    ExpectSameModel(*model, *literal);
}

TEST_P(FastEqualsLiteral, OneStepOfEachMethod)
{
    for (const Method method : AllMethods) {
        SCOPED_TRACE(NameOf(method));
        auto fast = CopyOf(*model);
        auto literal = CopyOf(*model);
        fast->Step(method);
        Literal::Step(*literal, method);
        ExpectSameModel(*fast, *literal);
    }
}

INSTANTIATE_TEST_SUITE_P(States, FastEqualsLiteral, testing::ValuesIn(StateCases), TestRows::RowName);

// Whole runs, walls and energy supply included, stay identical step after step: a difference
// that only appears once rounding errors have been amplified is caught here.
class FastEqualsLiteralTrajectory : public testing::TestWithParam<Method> {};

TEST_P(FastEqualsLiteralTrajectory, TwoHundredIterations)
{
    auto fast = DefaultModel();
    fast->Gravity = 1e13L;
    fast->DeltaEk = 0.05L;
    fast->MaxEl = 10;
    fast->TimeStep = 5e-15L;
    Scatter(*fast, 11, SpeedFor(*fast, 4));
    fast->AccumulateForces(TStateKind::Cur, false);
    auto literal = CopyOf(*fast);

    for (int n = 0; n < 200; ++n) {
        Iterate(*fast, GetParam());
        Literal::Step(*literal, GetParam());
        Literal::MeasureSystem(*literal);
        literal->CommitStep();
        literal->ApplyWalls();
    }
    ASSERT_GT(fast->WallHits, 0) << "the run should exercise the walls";
    ExpectSameModel(*fast, *literal);
}

INSTANTIATE_TEST_SUITE_P(Methods, FastEqualsLiteralTrajectory, testing::ValuesIn(AllMethods), MethodName);

} // namespace
