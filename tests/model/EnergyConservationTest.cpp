// Physics the exact comparisons cannot show: Verlet keeps the total energy, and the three methods
// converge at their orders.
#include "ModelTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ModelTesting;

// The default parameters with every molecule at StartEk U0 in a random direction.
std::unique_ptr<TModel> HotStart(Real startEk, std::uint32_t seed, int form = 0)
{
    auto model = DefaultModel();
    model->StartEk = startEk;
    model->FormKind = form;
    model->Seed(seed);
    model->SetupMolecules();
    return model;
}

// The run loop with a fixed step and elastic walls; MeasureSystem sees the state each step
// starts from.
TEST(EnergyConservation, VerletKeepsTheTotalEnergy)
{
    auto model = HotStart(3, 2024);
    model->TimeStep = 1e-15L;
    model->DeltaEk = 0;
    model->MeasureSystem();
    const Real start = model->TotalEk + model->TotalEp;
    Real worst = 0;
    for (int n = 0; n < 10000; ++n) {
        model->StepVerlet();
        model->MeasureSystem();
        model->CommitStep();
        model->ApplyWalls();
        worst = std::fmax(worst, std::fabs(model->TotalEk + model->TotalEp - start));
    }
    ASSERT_GT(model->WallHits, 0) << "the run should include reflections";
    EXPECT_LT(worst / std::fabs(start), 1e-3L) << "worst relative deviation " << double(worst / std::fabs(start));
}

Real PositionError(const TModel& run, const TModel& reference)
{
    Real sum = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const Real dx = run.Molecules[i].Cur.X - reference.Molecules[i].Cur.X;
        const Real dy = run.Molecules[i].Cur.Y - reference.Molecules[i].Cur.Y;
        sum += dx * dx + dy * dy;
    }
    return std::sqrt(sum);
}

std::unique_ptr<TModel> RunFor(const TModel& start, Method method, Real duration, int steps)
{
    auto model = CopyOf(start);
    model->TimeStep = duration / steps;
    for (int n = 0; n < steps; ++n) {
        model->Step(method);
        model->CommitStep();
        model->ApplyWalls();
    }
    return model;
}

// Position error after a fixed time against a Verlet run with a 16 times smaller step: halving
// the step divides it by about 4 for the second-order methods and by about 2 for Euler. The
// hexagonal start puts every neighbour at R0, where the forces are strong from the first step
// (Euler's first-order error comes from the start forces); the block is far enough from the
// walls for none to be reached in that time.
class Convergence : public testing::TestWithParam<Method> {
protected:
    static constexpr Real Duration = 1e-12L;
    static constexpr int CoarseSteps = 50;

    static void SetUpTestSuite()
    {
        start = HotStart(3, 77, 1).release();
        reference = RunFor(*start, Method::Verlet, Duration, 16 * CoarseSteps).release();
    }

    static void TearDownTestSuite()
    {
        delete start;
        delete reference;
    }

    static inline TModel* start = nullptr;
    static inline TModel* reference = nullptr;
};

TEST_P(Convergence, HalvingTheStepCutsTheErrorByTheOrder)
{
    ASSERT_EQ(reference->WallHits, 0);
    const Real large = PositionError(*RunFor(*start, GetParam(), Duration, CoarseSteps), *reference);
    const Real small = PositionError(*RunFor(*start, GetParam(), Duration, 2 * CoarseSteps), *reference);
    const Real ratio = large / small;
    if (GetParam() == Method::Euler) {
        EXPECT_GT(ratio, 1.6L);
        EXPECT_LT(ratio, 2.5L);
    } else {
        EXPECT_GT(ratio, 3);
        EXPECT_LT(ratio, 5.5L);
    }
    RecordProperty("ratio", std::to_string(double(ratio)));
}

INSTANTIATE_TEST_SUITE_P(Methods, Convergence, testing::ValuesIn(AllMethods), MethodName);

} // namespace
