// Runs per second of a sweep on J jobs against one job, in one process: each J gets four runs
// per job of the same length, so every worker has the same work, and `speedup` is the ratio of
// its throughput to that of one job measured first in the same run. Aim: at least 0.8 J.
// MeasuredRun: one default run averaged over its last half, without and with the measured
// physics, and `cost`, the measuring run's time over the plain one's in the same run.
#include "Sweep.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace {

using MolvexAnalysis::TSweep;
using MolvexAnalysis::TSweepPlan;

constexpr int RunsPerJob = 4;
constexpr int Iterations = 150;

// Runs per second of one job, from the first benchmark of the run.
double oneJobRate = 0;
// Seconds per plain run, from MeasuredRun/0.
double plainRunTime = 0;

void SweepOnJobs(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    TSweepPlan plan;
    plan.Name = "StartEk";
    plan.From = 0.5L;
    plan.To = 2;
    plan.Count = RunsPerJob * jobs;
    plan.Iterations = Iterations;
    for (auto _ : state) {
        TSweep sweep(plan, jobs);
        sweep.Wait();
        benchmark::DoNotOptimize(sweep.Row(0));
    }
    const double runs = static_cast<double>(state.iterations()) * plan.Count;
    state.counters["runs"] = runs;
    state.counters["jobs"] = jobs;
}

void MeasuredRun(benchmark::State& state)
{
    MolvexAnalysis::TRunOutputs outputs;
    outputs.Measure = state.range(0) != 0;
    const MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(MolvexAnalysis::RunOnce(parameters, {1, nullptr}, 2000, 0.5L, {}, outputs));
    state.counters["measure"] = static_cast<double>(state.range(0));
}

// Rates from the wall-clock time, which is what the jobs share; the speed-up against the first
// row, one job.
class TSpeedupReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> rows = runs;
        for (Run& run : rows) {
            if (const auto measure = run.counters.find("measure");
                measure != run.counters.end() && run.iterations > 0) {
                const double perRun = run.real_accumulated_time / static_cast<double>(run.iterations);
                if (static_cast<double>(measure->second) == 0) plainRunTime = perRun;
                if (plainRunTime > 0) run.counters["cost"] = perRun / plainRunTime;
                continue;
            }
            const auto done = run.counters.find("runs");
            const auto jobs = run.counters.find("jobs");
            if (done == run.counters.end() || jobs == run.counters.end() || run.real_accumulated_time <= 0) continue;
            const double perSecond = static_cast<double>(done->second) / run.real_accumulated_time;
            run.counters["runs_per_s"] = perSecond;
            if (static_cast<double>(jobs->second) == 1) oneJobRate = perSecond;
            if (oneJobRate > 0) run.counters["speedup"] = perSecond / oneJobRate;
        }
        ConsoleReporter::ReportRuns(rows);
    }
};

void JobCounts(benchmark::internal::Benchmark* benchmark)
{
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int jobs = 1; jobs < cores; jobs *= 2) benchmark->Arg(jobs);
    benchmark->Arg(cores);
}

BENCHMARK(SweepOnJobs)->Apply(JobCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MeasuredRun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TSpeedupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
