// The heating curve's transition: edges from the condensed count, slopes and latent heat from
// the temperature, and what a slow ramp through the evaporation of a drop measures.
#include "HeatingCurve.hpp"

#include "HeadlessRun.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace MolvexAnalysis;

// A curve of `bins` points 0.1 U0 apart: T from the slope of the part each point lies in, the
// condensed count falling linearly from 60 to 0 between `fallFrom` and `fallTo`.
std::vector<THeatingPoint> Curve(int bins, double fallFrom, double fallTo, double below, double within, double above)
{
    std::vector<THeatingPoint> points;
    double t = 20;
    for (int k = 0; k < bins; ++k) {
        const double e = 0.1 * k;
        if (k > 0) t += 0.1 * (e <= fallFrom ? below : e <= fallTo ? within : above);
        const double share = e <= fallFrom ? 1 : e >= fallTo ? 0 : (fallTo - e) / (fallTo - fallFrom);
        points.push_back({e, t, 0, 60 * share, 100 - 60 * share, 10});
    }
    return points;
}

TEST(HeatingTransition, FromTheCurve)
{
    struct TCase {
        const char* name;
        std::vector<THeatingPoint> points;
        bool found, plateau;
        double slopeWithin;
    };
    const TCase cases[] = {
        {"plateau", Curve(40, 1.0, 2.5, 100, 10, 200), true, true, 10},
        {"steady slope", Curve(40, 1.0, 2.5, 150, 150, 150), true, false, 150},
        {"no fall", Curve(40, 10, 11, 100, 10, 200), false, false, 0},
        {"fall at the first bins", Curve(40, 0.0, 0.2, 100, 100, 200), false, false, 0},
        {"fall past the last bins", Curve(40, 3.7, 3.95, 100, 100, 200), false, false, 0},
        {"too few bins", Curve(6, 0.1, 0.3, 100, 10, 200), false, false, 0},
        {"none", {}, false, false, 0},
    };
    for (const TCase& c : cases) {
        const THeatingTransition t = FindTransition(c.points);
        EXPECT_EQ(t.Found, c.found) << c.name;
        if (!t.Found) continue;
        EXPECT_EQ(t.Plateau, c.plateau) << c.name;
        EXPECT_NEAR(t.SlopeWithin, c.slopeWithin, 0.05 * c.slopeWithin) << c.name;
        // The edges at a tenth and nine tenths of the fall: 6 and 54 condensed.
        EXPECT_NEAR(t.CondensedFrom, 54, 6) << c.name;
        EXPECT_NEAR(t.CondensedTo, 6, 6) << c.name;
        EXPECT_GT(t.LatentHeatError, 0) << c.name;
    }
}

// On a plateau the supply goes into the transition: of the stretch's supply, only what the sides'
// heat capacity takes for its small warming is not latent.
TEST(HeatingTransition, LatentHeatIsTheSupplyTheWarmingDoesNotTake)
{
    const THeatingTransition t = FindTransition(Curve(40, 1.0, 2.5, 100, 10, 200));
    ASSERT_TRUE(t.Found);
    const double capacity = 0.5 * (1 / t.SlopeBelow + 1 / t.SlopeAbove);
    EXPECT_NEAR(t.LatentHeat, (t.To - t.From) - capacity * (t.TemperatureTo - t.TemperatureFrom), 1e-12);
    EXPECT_NEAR(t.LatentHeat, (t.To - t.From) * (1 - 10 * capacity), 0.02);
    // Without a plateau the heat capacity takes all of it.
    EXPECT_NEAR(FindTransition(Curve(40, 1.0, 2.5, 150, 150, 150)).LatentHeat, 0, 1e-9);
}

TEST(HeatingCurve, BinsSamplesBySupplyAndCountsWhatFallsOutside)
{
    THeatingCurve curve(0.5, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    curve.Add(0.1, 100, {90, 10, 0});
    curve.Add(0.3, 110, {80, 20, 0});
    curve.Add(0.7, 130, {100, 0, 0});
    curve.Add(nan, 100, {100, 0, 0});
    curve.Add(1, std::numeric_limits<double>::infinity(), {100, 0, 0});
    curve.Add(1e6, 100, {100, 0, 0});
    const std::vector<THeatingPoint> points = curve.Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].Supplied, 0.2);
    EXPECT_DOUBLE_EQ(points[0].Temperature, 105);
    EXPECT_DOUBLE_EQ(points[0].Liquid, 15);
    EXPECT_EQ(points[0].Samples, 2);
    EXPECT_EQ(points[1].Samples, 1);
    EXPECT_EQ(curve.Outside(), 3);
    EXPECT_EQ(
        HeatingCsv(points).rfind("\"supplied\",\"T\",\"solid\",\"liquid\",\"gas\",\"samples\"\r\n0.2,105,0,15,", 0),
        0u);
}

// The melted crystal's drop, its walls ramped slowly from 40 to 300 K. With 100 molecules and
// walls that reach the drop only through the gas, no plateau forms: the gas is heated first and
// the drop evaporates while the temperature keeps rising, at some half the gas's rate. Measured:
// condensed 57.5 -> 4.4 between 0.11 and 0.55 U0 a molecule, dT/dE 89 below, 108 within and 190
// above (K per U0 a molecule), the latent part 0.06 +- 0.03 U0 a molecule.
TEST(HeatingCurve, SlowRampEvaporatesTheDropAsTheSlopeDrops)
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.FormKind = 1;
    parameters.StartEk = 0.001L;
    THeadlessRun run(parameters, 1, {{1, MolvexMain::TRunEventKind::WallRamp, 40, 300, 150000}});
    THeatingCurve curve(0.02, 100);
    run.Engine().AddObserver(curve);
    run.Engine().Begin(1);
    run.Run(200000);
    const THeatingTransition t = curve.Transition();
    ASSERT_TRUE(t.Found);
    EXPECT_GT(t.CondensedFrom - t.CondensedTo, 40);
    EXPECT_LT(t.SlopeWithin, 0.7 * t.SlopeAbove);
    EXPECT_FALSE(t.Plateau);
    // The gas above it: the 2D ideal gas's E = k T a molecule, 200 K per U0.
    EXPECT_NEAR(t.SlopeAbove, 200, 30);
}

} // namespace
