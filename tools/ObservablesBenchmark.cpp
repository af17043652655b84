// What the measured physics costs against the headless iteration it observes, at the sampling
// molvex-sim --observables uses with --every 10: the wall hits every iteration, the passes over
// the pairs every tenth. Compare the rates of one run.
#include "ModelParameters.hpp"
#include "Observables.hpp"
#include "ObservablesCsv.hpp"
#include "RunEngine.hpp"

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

namespace {

// Discards what is written, so that the benchmark measures the rows' texts, not a disk.
class TNullBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void Run(benchmark::State& state, MolvexMain::TRunObserver* observer)
{
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexCore::DefaultParameters());
    if (observer != nullptr) engine.AddObserver(*observer);
    engine.Begin(7);
    for (auto _ : state) engine.RunIteration();
    state.SetItemsProcessed(state.iterations());
}

void HeadlessIteration(benchmark::State& state) { Run(state, nullptr); }
BENCHMARK(HeadlessIteration)->Unit(benchmark::kMicrosecond);

void WallPressureOnly(benchmark::State& state)
{
    MolvexAnalysis::TPressureObserver pressure(100, 1 << 30);
    Run(state, &pressure);
}
BENCHMARK(WallPressureOnly)->Unit(benchmark::kMicrosecond);

void ObservablesEveryTenth(benchmark::State& state)
{
    TNullBuffer buffer;
    std::ostream out(&buffer);
    MolvexAnalysis::TObservablesWriter writer(out, 10, 1);
    Run(state, &writer);
}
BENCHMARK(ObservablesEveryTenth)->Unit(benchmark::kMicrosecond);

void PairDistributionEveryTenth(benchmark::State& state)
{
    MolvexAnalysis::TPairDistribution pairs(8, 0.05, 10);
    Run(state, &pairs);
}
BENCHMARK(PairDistributionEveryTenth)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
