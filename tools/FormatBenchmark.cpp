// GeneralText runs for 22 readouts every iteration; this measures it on values like theirs, and
// against FormatGeneral, the same text copied into a string.

#include "NumberFormat.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

namespace {

using MolvexCore::Real;

// Readouts of a run with the default CGS parameters: times, speeds, energies, temperatures,
// counts held as reals, a distance; some have all 15 digits, some few.
constexpr std::array<Real, 22> ReadoutValues{1.234567890123456e-11L,
                                             1e-15L,
                                             3.81234567890123e4L,
                                             1.52345678901234e9L,
                                             2.3456789012e7L,
                                             2.7613e-14L,
                                             -1.98765432e-14L,
                                             7.8765432109876e-15L,
                                             4.2e-16L,
                                             2.98765432109876e2L,
                                             3.01234567890123e2L,
                                             2.5e2L,
                                             1.234567890123e-3L,
                                             37.0L,
                                             63.0L,
                                             1234.0L,
                                             1.02345678901234e14L,
                                             3.9876543210987e-8L,
                                             45678.0L,
                                             12.345678901234L,
                                             370.123456789012L,
                                             0.0L};

void BM_GeneralText(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MolvexMain::GeneralText(ReadoutValues[i], ','));
        i = i + 1 == ReadoutValues.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_GeneralText);

void BM_FormatGeneral(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MolvexMain::FormatGeneral(ReadoutValues[i], ','));
        i = i + 1 == ReadoutValues.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FormatGeneral);

// One iteration's worth: all 22 readout texts.
void BM_GeneralTextReadoutSet(benchmark::State& state)
{
    for (auto _ : state)
        for (const Real v : ReadoutValues) benchmark::DoNotOptimize(MolvexMain::GeneralText(v, ','));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ReadoutValues.size()));
}
BENCHMARK(BM_GeneralTextReadoutSet);

// The far ends of the range, where the library does the digits.
void BM_GeneralTextExtremes(benchmark::State& state)
{
    constexpr std::array<Real, 4> values{1e-300L, 1.18973149535723176502e4932L, 3.6451995318824746025e-4951L, 5e40L};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MolvexMain::GeneralText(values[i], ','));
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_GeneralTextExtremes);

} // namespace

BENCHMARK_MAIN();
