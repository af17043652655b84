// The integrator test on a short fixed case: the orders the methods are known to have, and Verlet
// running back to where it started.
#include "IntegratorTest.hpp"

#include <gtest/gtest.h>

namespace {

using namespace MolvexAnalysis;

TEST(IntegratorTest, MeasuredOrdersAreTwoTwoAndOne)
{
    TIntegratorTestPlan plan;
    plan.Iterations = 20;
    plan.Seed = 1;
    TIntegratorTest test(plan, 4);
    test.Wait();
    const MolvexCore::Real expected[MethodCount] = {2, 2, 1};
    for (int method = 0; method < MethodCount; ++method) {
        const TMethodSummary summary = test.Summary(method);
        EXPECT_TRUE(summary.Fault.empty()) << summary.Fault;
        EXPECT_NEAR(static_cast<double>(summary.Order), static_cast<double>(expected[method]), 0.3)
            << MethodName(method);
        EXPECT_GT(summary.MaxDrift[0], summary.MaxDrift[1]);
        EXPECT_GT(summary.SecondsPerIteration, 0);
    }
    // Same model time at every step: the quarter step's curve ends where the base step's does.
    const TEnergyCurve* base = test.Curve(0);
    const TEnergyCurve* quarter = test.Curve(2);
    ASSERT_TRUE(base && quarter);
    EXPECT_EQ(quarter->TimeStep * 4, base->TimeStep);
    EXPECT_FALSE(quarter->Time.empty());
    ASSERT_NE(test.Reversal(), nullptr);
    EXPECT_EQ(test.Reversal()->Steps, LongestReversal(plan));
    EXPECT_LT(test.Reversal()->Relative, 1e-12L);
    // Euler with reversed velocities does not retrace its steps even without rounding.
    const TReversalCurve* euler = test.ReversalCurve(2);
    ASSERT_TRUE(euler && !euler->Points.empty());
    EXPECT_GT(euler->Points.back().Relative, 1e3L * test.Reversal()->Relative);
}

// The field's energy belongs to the energy the test compares: without it a strong field's
// fall reads as a drift that no step makes smaller. A long run hits the walls, and the order is
// measured before the first hit.
struct TOrderCase {
    const char* name;
    MolvexCore::Real gravity;
    std::int32_t iterations;
};

class IntegratorOrder : public testing::TestWithParam<TOrderCase> {};

TEST_P(IntegratorOrder, VerletIsSecondOrderBeforeTheFirstWallHit)
{
    TIntegratorTestPlan plan;
    plan.Base.Gravity = GetParam().gravity;
    plan.Iterations = GetParam().iterations;
    plan.Seed = 1;
    // The orders alone: the reversal curves short.
    plan.EquilibrationFactor = 1;
    plan.ReversalFactor = 1;
    TIntegratorTest test(plan, 4);
    test.Wait();
    const TMethodSummary verlet = test.Summary(0);
    EXPECT_TRUE(verlet.OrderMeaningful);
    EXPECT_NEAR(static_cast<double>(verlet.Order), 2.0, 0.1);
    EXPECT_LE(verlet.HitFreeTime, test.Curve(0)->Time.back() + test.Curve(0)->TimeStep);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegratorOrder,
                         testing::Values(TOrderCase{"StrongField", 1e15L, 200},
                                         TOrderCase{"PastTheFirstWallHit", 0, 6000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntegratorTest, NotesSayTheSecondOrderMethodsAreOne)
{
    TIntegratorTestPlan plan;
    plan.Iterations = 20;
    TIntegratorTest test(plan, 4);
    test.Wait();
    bool same = false;
    for (const std::string& note : IntegratorTestNotes(test))
        same = same || note.find("Рунге-Кутты совпадают") != note.npos;
    EXPECT_TRUE(same);
}

TEST(IntegratorTest, EnergySupplyIsOffAndTheStepIsTheBaseStep)
{
    TIntegratorTestPlan plan;
    plan.Base.DeltaEk = 0.5L;
    plan.Base.StepKind = 2;
    const auto parameters = TestParameters(plan);
    EXPECT_EQ(parameters.DeltaEk, 0);
    EXPECT_EQ(parameters.StepKind, 0);
}

TEST(IntegratorTest, OrderIsTheSlopeThroughTheThreeSteps)
{
    EXPECT_DOUBLE_EQ(static_cast<double>(ConvergenceOrder({16, 4, 1})), 2.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(ConvergenceOrder({4, 2, 1})), 1.0);
    EXPECT_TRUE(std::isnan(ConvergenceOrder({0, 0, 0})));
}

} // namespace
