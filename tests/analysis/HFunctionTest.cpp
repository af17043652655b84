// Boltzmann's H over a speed histogram: at most 0, falling as equal speeds spread out.
#include "HFunction.hpp"
#include "RunEngine.hpp"
#include "SpeedHistogram.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace MolvexAnalysis;

struct THCase {
    const char* name;
    std::vector<double> counts;
    double h;
};

TEST(HFunction, OverBins)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const THCase cases[] = {
        {"all in one bin", {0, 100, 0}, 0},
        {"two equal bins", {50, 50}, -std::log(2.0)},
        {"four equal bins", {7, 7, 7, 7}, -std::log(4.0)},
        {"uneven", {75, 25}, 0.75 * std::log(0.75) + 0.25 * std::log(0.25)},
        {"no bins", {}, 0},
        {"all empty", {0, 0}, 0},
        {"bad counts left out", {nan, 50, -3, inf, 50}, -std::log(2.0)},
    };
    for (const THCase& c : cases) EXPECT_NEAR(HFunction(c.counts), c.h, 1e-12) << c.name;
}

// The run starts with every speed equal, H's highest; collisions spread the speeds and H falls.
TEST(HFunction, FallsAsEqualSpeedsRelax)
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.StartEk = 20;
    parameters.VesselSize = 3e-7L;
    MolvexMain::TRunEngine engine;
    engine.SetParameters(parameters);
    engine.Begin(20261225);
    TSpeedHistogram histogram;
    histogram.Add(engine.Model());
    const double start = HFunction(histogram.Distribution(TPhaseSelection::All, false).Counts);
    for (int k = 0; k < 1500; ++k) engine.RunIteration();
    histogram.Add(engine.Model());
    const double relaxed = HFunction(histogram.Distribution(TPhaseSelection::All, false).Counts);
    EXPECT_GT(start, -0.1);
    EXPECT_LT(relaxed, start - 1.0);
}

} // namespace

// Verlet at a fixed step is time-reversible: after every velocity changes sign the molecules
// retrace their paths, the speeds gather back towards the start's equal ones, and H rises
// again, until rounding, amplified by the collisions, takes the run off its path.
TEST(HFunction, RisesAfterTheVelocitiesAreReversed)
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.StartEk = 20;
    parameters.VesselSize = 3e-7L;
    parameters.StepKind = 0;
    parameters.Method = static_cast<std::int32_t>(MolvexCore::TMethod::Verlet);
    // Short enough that no molecule reaches a wall, whose reflection between steps is not reversed.
    constexpr int Relax = 100;
    MolvexMain::TRunEngine engine;
    engine.SetParameters(parameters);
    engine.SetEvents({{Relax + 1, MolvexMain::TRunEventKind::Reverse, 0, 0, 0}});
    engine.Begin(20261225);
    const auto h = [&] {
        TSpeedHistogram histogram;
        histogram.Add(engine.Model());
        return HFunction(histogram.Distribution(TPhaseSelection::All, false).Counts);
    };
    const double start = h();
    for (int k = 0; k < Relax; ++k) engine.RunIteration();
    const double relaxed = h();
    for (int k = 0; k < Relax / 2; ++k) engine.RunIteration();
    const double halfBack = h();
    for (int k = 0; k < Relax / 2; ++k) engine.RunIteration();
    const double back = h();
    ASSERT_EQ(engine.Model().WallHits, 0);
    // Measured: 0 at the start, -2.63 relaxed, -2.77 half-way back, -0.73 back.
    EXPECT_LT(relaxed, start - 1.0);
    EXPECT_GT(back, relaxed + 1.5);
    EXPECT_GT(back, halfBack);
}
