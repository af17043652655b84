// The recorder spans a run of any length evenly in bounded memory, first and latest included.
#include "Recorder.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using TestRows::PrintTo;

using namespace MolvexAnalysis;
using MolvexMain::TReadout;

// Feeds iterations 1..n as a run does, each with its number as the model time readout.
class RecorderFeed : public ::testing::Test {
protected:
    // May be called again on the same recorder: RunStarted comes first and begins a new recording.
    // The model counts in 32 bits, so the number of iterations must fit there.
    void Run(TRecorder& recorder, std::int64_t iterations)
    {
        recorder.RunStarted(*model_);
        for (std::int64_t i = 1; i <= iterations; ++i) {
            model_->Iteration = static_cast<std::int32_t>(i);
            // With the iteration number as a readout, a sample whose values belong to another
            // iteration can be recognised.
            readouts_.Value[static_cast<std::size_t>(TReadout::ModelTime)] = MolvexCore::Real(i);
            recorder.IterationDone(*model_, readouts_);
        }
    }

    // First and latest present, the grid evenly spaced by the stride, within the bound.
    static void ExpectEvenSpan(const TRecorder& recorder, std::int64_t iterations)
    {
        // This has to be an ASSERT: with no samples, Count() - 1 would wrap round and the lines
        // below would index past the end.
        ASSERT_GE(recorder.Count(), 1u);
        EXPECT_EQ(recorder[0].Iteration, 1);
        EXPECT_EQ(recorder[recorder.Count() - 1].Iteration, iterations);
        EXPECT_EQ(recorder[recorder.Count() - 1].Values[TReadout::ModelTime], iterations);
        EXPECT_LE(recorder.GridCount(), recorder.Capacity());
        for (std::size_t k = 0; k < recorder.GridCount(); ++k)
            ASSERT_EQ(recorder[k].Iteration, 1 + static_cast<std::int64_t>(k) * recorder.Stride()) << "sample " << k;
        // The latest sample is kept besides the grid only when it misses it. After 10 iterations
        // with a stride of 2 the grid holds 1, 3, 5, 7 and 9, and since 9 % 2 is not 0, iteration
        // 10 makes a sixth sample.
        const bool latestOnGrid = (iterations - 1) % recorder.Stride() == 0;
        EXPECT_EQ(recorder.Count(), recorder.GridCount() + (latestOnGrid ? 0 : 1));
    }

    std::unique_ptr<MolvexCore::TModel> model_ = std::make_unique<MolvexCore::TModel>();
    MolvexMain::TReadoutValues readouts_;
};

struct TThinningRow {
    const char* name;
    std::int64_t every;
    std::size_t capacity;
    std::int64_t iterations;
    std::int64_t stride; // the k in effect at the end
};

class RecorderThinning : public RecorderFeed, public ::testing::WithParamInterface<TThinningRow> {};

TEST_P(RecorderThinning, KeepsFirstLatestAndEvenSpacing)
{
    const TThinningRow& row = GetParam();
    // The constructor takes a bound in bytes, so the wanted number of samples is multiplied by the
    // sample size. The assertion after it makes sure that the row tests the capacity it names.
    TRecorder recorder(row.capacity * sizeof(TRecordedSample));
    ASSERT_EQ(recorder.Capacity(), row.capacity);
    recorder.SetEvery(row.every);
    Run(recorder, row.iterations);
    EXPECT_EQ(recorder.Stride(), row.stride);
    ExpectEvenSpan(recorder, row.iterations);
}

// Each thinning doubles the stride. With room for 8, iterations 1 to 8 fit, and the ninth leaves
// 1, 3, 5, 7 and 9 at a stride of 2. Every third of 100 iterations starts at 3; at 12 the grid
// would still need 9 samples, so it ends at 24 with 5.
INSTANTIATE_TEST_SUITE_P(Rows, RecorderThinning,
                         ::testing::Values(TThinningRow{"fits_without_thinning", 1, 8, 8, 1},
                                           TThinningRow{"one_past_the_bound_thins_once", 1, 8, 9, 2},
                                           TThinningRow{"latest_off_the_grid", 1, 8, 10, 2},
                                           TThinningRow{"many_thinnings", 1, 8, 1000, 128},
                                           TThinningRow{"every_third_thinned", 3, 8, 100, 24},
                                           TThinningRow{"odd_capacity", 1, 7, 50, 8},
                                           TThinningRow{"single_iteration", 5, 8, 1, 5}),
                         TestRows::RowName);

TEST_F(RecorderFeed, DefaultBoundHoldsAt64MegabytesWhileThinning)
{
    TRecorder recorder;
    // Just enough to force a second thinning. With room for C samples, a stride of 2 spans at most
    // 2C iterations; 2C + 3 would need C + 2 samples, so the stride must reach 4.
    const auto iterations = static_cast<std::int64_t>(recorder.Capacity()) * 2 + 3;
    Run(recorder, iterations);
    EXPECT_EQ(recorder.Stride(), 4);
    EXPECT_LE(recorder.MemoryBytes(), TRecorder::DefaultMemoryBound);
    ExpectEvenSpan(recorder, iterations);
}

TEST_F(RecorderFeed, StartClearsAndTakesTheNewEvery)
{
    TRecorder recorder(8 * sizeof(TRecordedSample));
    // This first run leaves a stride of 16 behind, which the second must not inherit.
    Run(recorder, 100);
    recorder.SetEvery(0); // as 1: a k below 1 would record nothing or divide by zero
    EXPECT_EQ(recorder.Every(), 1);
    // Taken after SetEvery, so that the increase checked below comes from the new run and not from
    // the setter.
    const auto generation = recorder.Generation();
    Run(recorder, 3);
    EXPECT_GT(recorder.Generation(), generation);
    EXPECT_EQ(recorder.Stride(), 1);
    EXPECT_EQ(recorder.Count(), 3u);
    ExpectEvenSpan(recorder, 3);
}

struct TValueRow {
    const char* name;
    MolvexCore::Real value;
};

using RealLimits = std::numeric_limits<MolvexCore::Real>;

// Values whose low significand bits, exponent extremes or sign a narrower store would lose.
const TValueRow ValueRows[] = {
    {"third_in_all_significand_bits", MolvexCore::Real(1) / 3},
    {"one_past_one", 1 + RealLimits::epsilon()},
    {"largest", RealLimits::max()},
    {"smallest_normal", RealLimits::min()},
    {"smallest_subnormal", RealLimits::denorm_min()},
    {"negative_zero", -MolvexCore::Real(0)},
    {"negative_large", -MolvexCore::Real(1e300) * MolvexCore::Real(1e300)},
    {"infinity", RealLimits::infinity()},
    {"not_a_number", RealLimits::quiet_NaN()},
};

class RecorderValues : public RecorderFeed, public ::testing::WithParamInterface<TValueRow> {};

// Every readout, on the grid and as the latest sample off it, comes back as it went in.
TEST_P(RecorderValues, KeepEveryBit)
{
    const TValueRow& row = GetParam();
    TRecorder recorder;
    // With every second iteration recorded, iteration 1 falls on the grid and iteration 2 is held
    // only as the latest sample, so two iterations cover both ways of storing.
    recorder.SetEvery(2);
    recorder.RunStarted(*model_);
    for (std::int32_t i = 1; i <= 2; ++i) {
        model_->Iteration = i;
        // Neighbouring readouts get different values, so most mix-ups between them show. For the
        // smallest subnormal, the division by 7 rounds to negative zero, which tests the sign once
        // more.
        for (std::size_t r = 0; r < readouts_.Value.size(); ++r)
            readouts_.Value[r] = r % 2 == 0 ? row.value : -row.value / 7;
        recorder.IterationDone(*model_, readouts_);
    }
    ASSERT_EQ(recorder.GridCount(), 1u);
    ASSERT_EQ(recorder.Count(), 2u);
    // A NaN is unequal even to itself, so for it only being a NaN is asked, not its bits. The sign
    // is compared separately because the two zeros are equal.
    const auto same = [](MolvexCore::Real got, MolvexCore::Real wanted) {
        if (std::isnan(wanted)) return std::isnan(got);
        return got == wanted && std::signbit(got) == std::signbit(wanted);
    };
    for (std::size_t k = 0; k < recorder.Count(); ++k) {
        const TRecordedSample sample = recorder[k];
        EXPECT_EQ(sample.Iteration, static_cast<std::int64_t>(k) + 1);
        EXPECT_EQ(recorder.Iteration(k), sample.Iteration);
        for (std::size_t r = 0; r < readouts_.Value.size(); ++r) {
            EXPECT_TRUE(same(sample.Values.Value[r], readouts_.Value[r])) << "sample " << k << ", readout " << r;
            // Readout r stands in column r + 1, and the recorder's direct access must give the
            // same double as ColumnValue does on the rebuilt sample.
            const int column = 1 + static_cast<int>(r);
            const double wanted = ColumnValue(sample, column);
            const double got = recorder.ColumnValue(k, column);
            EXPECT_TRUE(std::isnan(wanted) ? std::isnan(got) : got == wanted)
                << "sample " << k << ", column " << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RecorderValues, ::testing::ValuesIn(ValueRows), TestRows::RowName);

} // namespace
