/*
 * Checks the choice of the time step by rule and the cap put on it afterwards. The table runs both
 * calls in that order on a fresh model and compares the step as a multiple of Base; the other
 * tests take the cap's comparison with NaN and the faults of a zero divisor.
 */
#include "TimeStep.hpp"
#include "FloatFault.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

using MolvexCore::Real;

namespace {

constexpr Real Base = 1e-15L;
constexpr Real NaN = std::numeric_limits<Real>::quiet_NaN();

struct StepCase {
    const char* name;
    std::int32_t stepKind;
    Real minDistance;
    Real stepParam;
    Real startEk;
    bool limit;
    Real expected; // relative to Base
};

using TestRows::PrintTo;

class ChooseTimeStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ChooseTimeStepTest, RuleAndLimit)
{
    const StepCase& c = GetParam();
    MolvexCore::TModel model;
    model.StepKind = c.stepKind;
    model.MinDistance = c.minDistance;
    model.BaseTimeStep = Base;
    model.StepParam = c.stepParam;
    model.StartEk = c.startEk;
    model.TimeStep = 7 * Base; // what an unknown rule leaves
    MolvexMain::ChooseTimeStep(model);
    MolvexMain::ApplyStepLimit(model, c.limit);
    // Dividing by Base brings the step near 1; the bare steps are about as small as the tolerance
    // and could hardly be told apart.
    EXPECT_NEAR(static_cast<double>(model.TimeStep / Base), static_cast<double>(c.expected), 1e-15);
}

// Rule 1 scales by the square of the distance over 3e-8: 6e-8 gives 4, 1.5e-8 gives 0.25. Rule 2
// divides by StartEk unless StepParam is greater, so 1 against 2 gives 0.5, 1 against 0.5 stays 1,
// and a NaN StepParam divides as well.
INSTANTIATE_TEST_SUITE_P(Rules, ChooseTimeStepTest,
                         ::testing::Values(StepCase{"BaseRule", 0, 5e-8L, 1, 1, false, 1},
                                           StepCase{"AdaptiveAtReference", 1, 3e-8L, 1, 1, false, 1},
                                           StepCase{"AdaptiveAtTwiceReference", 1, 6e-8L, 1, 1, false, 4},
                                           StepCase{"AdaptiveCapped", 1, 6e-8L, 1, 1, true, 1},
                                           StepCase{"AdaptiveBelowCapUntouched", 1, 1.5e-8L, 1, 1, true, 0.25},
                                           StepCase{"HeuristicEqualDivides", 2, 3e-8L, 1, 1, false, 1},
                                           StepCase{"HeuristicParamAboveNotDivided", 2, 3e-8L, 1, 0.5L, false, 1},
                                           StepCase{"HeuristicParamBelowHalves", 2, 3e-8L, 1, 2, false, 0.5},
                                           StepCase{"HeuristicUnorderedDivides", 2, 3e-8L, NaN, 2, false, 0.5},
                                           StepCase{"UnknownRuleKeepsStep", 3, 3e-8L, 1, 1, false, 7},
                                           StepCase{"UnknownRuleStillCapped", -1, 3e-8L, 1, 1, true, 1}),
                         TestRows::RowName);

// An ordered comparison with NaN is false, so the limit has to cap unless the step is known to be
// within it.
TEST(StepLimit, UnorderedComparisonCaps)
{
    MolvexCore::TModel model;
    model.BaseTimeStep = Base;
    model.TimeStep = NaN;
    MolvexMain::ApplyStepLimit(model, true);
    EXPECT_EQ(model.TimeStep, Base);
    model.TimeStep = NaN;
    MolvexMain::ApplyStepLimit(model, false);
    EXPECT_TRUE(std::isnan(model.TimeStep));
}

TEST(ChooseTimeStepFaults, HeuristicDividesByAZeroStartEk)
{
    const struct {
        Real minDistance;
        const char* message;
    } cases[] = {{3e-8L, "Floating point division by zero"}, {0, "Invalid floating point operation"}};
    // StartEk is not set, and the cases need the model to start it at zero: a positive distance
    // then gives x/0, a zero one 0/0.
    for (const auto& c : cases) {
        MolvexCore::TModel model;
        model.StepKind = 2;
        model.MinDistance = c.minDistance;
        model.BaseTimeStep = Base;
        model.TimeStep = 3;
        EXPECT_RAISES(MolvexMain::ChooseTimeStep(model), MolvexCore::TFloatFault, c.message);
        EXPECT_EQ(model.TimeStep, 3) << "a faulting rule stores nothing";
    }
}

} // namespace
