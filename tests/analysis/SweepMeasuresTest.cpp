// A sweep's measured physics: the rows it adds change no bit of the readouts, keep their columns
// when a run faults, and measure what known gases give.
#include "Sweep.hpp"

#include "HeadlessRun.hpp"
#include "Preset.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace MolvexAnalysis;
using TestRows::PrintTo;

// Of the readouts a row holds: the wall clock and the rate differ between any two runs.
bool SameBits(const MolvexMain::TReadoutValues& a, const MolvexMain::TReadoutValues& b)
{
    for (const auto readout : SweepReadouts) {
        const MolvexCore::Real x = a[readout];
        const MolvexCore::Real y = b[readout];
        if (std::memcmp(&x, &y, 10) != 0) return false;
    }
    return true;
}

TRunOutputs Measuring()
{
    TRunOutputs outputs;
    outputs.Measure = true;
    return outputs;
}

TEST(SweepMeasures, MeasuringChangesNoBitOfTheReadouts)
{
    const MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    for (const MolvexCore::Real fraction : {0.0L, 0.5L}) {
        const auto plain = RunOnce(parameters, {7, nullptr}, 300, fraction);
        const auto measured = RunOnce(parameters, {7, nullptr}, 300, fraction, {}, Measuring());
        ASSERT_TRUE(plain && measured);
        EXPECT_TRUE(SameBits(plain->Readouts, measured->Readouts)) << "fraction " << static_cast<double>(fraction);
        EXPECT_FALSE(plain->Measured);
        EXPECT_TRUE(measured->Measured);
        EXPECT_EQ(measured->Measures[TMeasure::Gas] + measured->Measures[TMeasure::Liquid] +
                      measured->Measures[TMeasure::Solid],
                  MolvexCore::MoleculeCount);
    }
}

// A zero step faults at once: the row keeps its measured columns, unknown, so that the fault
// stays the last column and nothing shifts.
TEST(SweepMeasures, AFaultedRunKeepsItsColumnsUnknown)
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.StepKind = 0;
    parameters.BaseTimeStep = 0;
    TSweepRow row;
    row.Run.ValueText = "0";
    row.Result = *RunOnce(parameters, {1, nullptr}, 20, 0.5L, {}, Measuring());
    ASSERT_FALSE(row.Result.Fault.empty());
    const TCsvFormat format(TCsvDialect::Standard, '.');
    const std::vector<std::string> fields = SweepFields(format, row);
    ASSERT_EQ(fields.size(), SweepHeader("BaseTimeStep", true).size());
    EXPECT_EQ(fields.back(), row.Result.Fault);
    EXPECT_EQ(fields[fields.size() - 2], "NAN");
    const TSweepLayout layout{{"BaseTimeStep"}, true, "ab/1", true};
    EXPECT_EQ(SweepFields(format, layout, row).size(), SweepHeader(layout).size());
    EXPECT_EQ(SweepHeader(layout)[SweepHeader(layout).size() - 3 - MeasureCount + 1], "P_wall");
}

// What a run cannot measure is unknown, not a number that reads as a measurement.
struct TUnmeasuredCase {
    const char* name;
    MolvexMain::TModelParameters parameters;
    std::int32_t iterations;
    TMeasure unknown;
    TMeasure known;
};

MolvexMain::TModelParameters WallsSupplying()
{
    MolvexMain::TModelParameters p = IsolatedGas();
    // A little at every hit, the cap far away: the walls still supply while the run is measured.
    p.DeltaEk = 1e-4L;
    p.MaxEl = 1e12L;
    return p;
}

class SweepUnmeasured : public testing::TestWithParam<TUnmeasuredCase> {};

TEST_P(SweepUnmeasured, IsUnknown)
{
    const auto& row = GetParam();
    const auto result = RunOnce(row.parameters, {1, nullptr}, row.iterations, 0.5L, {}, Measuring());
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->Valid()) << RunProblem(*result);
    EXPECT_TRUE(std::isnan(result->Measures[row.unknown])) << result->Measures[row.unknown];
    EXPECT_TRUE(std::isfinite(result->Measures[row.known]));
}

INSTANTIATE_TEST_SUITE_P(Cases, SweepUnmeasured,
                         testing::Values(
                             // The default gas's molecules need far more than 2,000 iterations to reach a wall.
                             TUnmeasuredCase{"WallPressureWithoutAHit", MolvexMain::DefaultParameters(), 2000,
                                             TMeasure::WallPressure, TMeasure::VirialPressure},
                             TUnmeasuredCase{"HeatCapacityWhileTheWallsSupply", WallsSupplying(), 2000,
                                             TMeasure::HeatCapacity, TMeasure::WallPressure}),
                         TestRows::RowName);

TEST(SweepMeasures, PointStatisticsLeaveOutTheRunsThatMeasuredNothing)
{
    const auto row = [](int point, double z, const char* fault) {
        TSweepRow r;
        r.Run.Point = point;
        r.Result.Measured = true;
        r.Result.Measures[TMeasure::Z] = z;
        r.Result.Fault = fault;
        return r;
    };
    const std::vector<TSweepRow> rows{row(0, 1, ""),         row(0, NAN, ""), row(0, 3, ""),
                                      row(1, 5, "Overflow"), row(2, 4, ""),   row(2, 6, "")};
    const auto points = PointStatistics(rows, TMeasure::Z);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Point, 0);
    EXPECT_EQ(points[0].Runs, 2);
    EXPECT_EQ(points[0].Mean, 2);
    EXPECT_EQ(points[0].StandardError, 1); // SD sqrt(2) over sqrt(2) runs
    EXPECT_EQ(points[1].Point, 2);
    EXPECT_EQ(points[1].Mean, 5);
}

TSweepPlan MeasuredPlan(const MolvexMain::TModelParameters& base, MolvexCore::Real from, MolvexCore::Real to,
                        std::int32_t iterations)
{
    TSweepPlan plan;
    plan.Base = base;
    plan.Name = "StartEk";
    plan.From = from;
    plan.To = to;
    plan.Count = 3;
    plan.Iterations = iterations;
    plan.AverageFraction = 0.5L;
    plan.Measure = true;
    return plan;
}

std::vector<TSweepRow> Rows(const TSweepPlan& plan)
{
    TSweep sweep(plan, 3);
    sweep.Wait();
    return sweep.FinishedRows();
}

// Molecules that hardly feel each other: the virial adds nothing to N k T, and Z is 1 within
// its error at every temperature.
TEST(SweepMeasures, NearIdealGasHasZOfOne)
{
    const auto rows = Rows(MeasuredPlan(IsolatedGas(), 5e8L, 2e9L, 4000));
    ASSERT_EQ(rows.size(), 3u);
    for (const TSweepRow& row : rows) {
        ASSERT_TRUE(row.Result.Valid()) << RunProblem(row.Result);
        EXPECT_NEAR(row.Result.Measures[TMeasure::Z], 1, 3 * row.Result.Measures[TMeasure::ZError] + 1e-9)
            << "StartEk " << row.Run.ValueText;
    }
}

// The rarefied gas's molecules fly freely between rare hits: the walls' momentum and the virial
// measure the same pressure.
TEST(SweepMeasures, RarefiedGasWallAndVirialPressuresAgree)
{
    const auto preset = ReadPreset(std::string(MOLVEX_PRESETS) + "/1-rarefied-gas.preset").Parameters;
    const auto rows = Rows(MeasuredPlan(preset, 1, 3, 20000));
    ASSERT_EQ(rows.size(), 3u);
    for (const TSweepRow& row : rows) {
        const TMeasuredValues& m = row.Result.Measures;
        const double error = std::hypot(m[TMeasure::WallPressureError], m[TMeasure::VirialPressureError]);
        ASSERT_TRUE(std::isfinite(error)) << "StartEk " << row.Run.ValueText;
        EXPECT_NEAR(m[TMeasure::WallPressure], m[TMeasure::VirialPressure], 3 * error)
            << "StartEk " << row.Run.ValueText;
    }
}

// The default gas is dense enough for the molecules' size to show: Z above 1 beyond its error.
TEST(SweepMeasures, DefaultGasHasZAboveOne)
{
    TSweepPlan plan = MeasuredPlan(MolvexMain::DefaultParameters(), 1, 1, 20000);
    plan.Count = 1;
    plan.Repeats = 2;
    for (const TSweepRow& row : Rows(plan)) {
        const TMeasuredValues& m = row.Result.Measures;
        EXPECT_GT(m[TMeasure::Z] - 3 * m[TMeasure::ZError], 1) << "seed " << row.Run.Seed;
    }
}

} // namespace
