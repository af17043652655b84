// The pool: every index runs exactly once whatever the jobs, a stop ends it early, and no
// worker outlives it.
#include "ParallelRuns.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using TestRows::PrintTo;

using MolvexAnalysis::TParallelRuns;

struct TPoolCase {
    const char* name;
    int count;
    int jobs;
    // What Jobs() must report: the jobs asked for, capped at the number of runs but at least one,
    // so 8 jobs for 3 runs give 3, and 4 jobs for no runs give 1.
    int workers;
};

class ParallelRuns : public testing::TestWithParam<TPoolCase> {};

TEST_P(ParallelRuns, RunEveryIndexExactlyOnce)
{
    const TPoolCase& row = GetParam();
    // Counters start at zero; the spare element keeps the array non-empty when count is 0.
    auto runs = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(row.count) + 1);
    TParallelRuns pool(row.count, row.jobs, [&](int index, std::stop_token) {
        runs[static_cast<std::size_t>(index)].fetch_add(1);
        return true;
    });
    pool.Wait();
    EXPECT_TRUE(pool.Finished());
    EXPECT_EQ(pool.Done(), row.count);
    EXPECT_EQ(pool.Jobs(), row.workers);
    for (int k = 0; k < row.count; ++k) EXPECT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, ParallelRuns,
                         testing::Values(TPoolCase{"OneJob", 17, 1, 1}, TPoolCase{"FewerRunsThanJobs", 3, 8, 3},
                                         TPoolCase{"ManyRunsManyJobs", 200, 7, 7}, TPoolCase{"NoRuns", 0, 4, 1},
                                         TPoolCase{"NoJobsMeansOne", 5, 0, 1}),
                         TestRows::RowName);

TEST(ParallelRunsStop, EndsTheRunsInProgressAndStartsNoMore)
{
    std::atomic<int> started{0};
    // Each run holds its worker until the stop, so two workers can have begun only two of the 1000
    // indices.
    TParallelRuns pool(1000, 2, [&](int, std::stop_token stop) {
        started.fetch_add(1);
        while (!stop.stop_requested()) std::this_thread::yield();
        return false;
    });
    while (started.load() < 2) std::this_thread::yield();
    // Requested only once both runs are in progress; an earlier stop could leave fewer than two
    // started.
    pool.RequestStop();
    pool.Wait();
    EXPECT_TRUE(pool.Finished());
    EXPECT_EQ(started.load(), 2);
    // A run that returns false is not counted as done.
    EXPECT_EQ(pool.Done(), 0);
}

TEST(EstimatedSecondsLeft, FromTheMeanTimePerFinishedRun)
{
    // With no run finished there is no mean to go by, and a negative result says so.
    EXPECT_LT(MolvexAnalysis::EstimatedSecondsLeft(0, 10, 5), 0);
    // 2 runs in 4 s is 2 s each, and 8 remain: 16 s.
    EXPECT_DOUBLE_EQ(MolvexAnalysis::EstimatedSecondsLeft(2, 10, 4), 16);
    EXPECT_DOUBLE_EQ(MolvexAnalysis::EstimatedSecondsLeft(10, 10, 4), 0);
}

} // namespace
