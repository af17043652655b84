// What the 22 readouts cost against the model's own iteration: both run every iteration, and the
// readouts must stay well under the model.
#include "Model.hpp"
#include "ModelParameters.hpp"
#include "Readouts.hpp"
#include "RunEngine.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

std::unique_ptr<MolvexCore::TModel> DefaultModel()
{
    auto model = std::make_unique<MolvexCore::TModel>();
    MolvexCore::ApplyParameters(MolvexCore::DefaultParameters(), *model);
    model->Seed(7);
    model->SetupMolecules();
    return model;
}

// The model's part of an iteration: integrator, measurements, commit, walls.
void ModelIteration(benchmark::State& state)
{
    auto model = DefaultModel();
    model->TimeStep = 1e-15L;
    for (auto _ : state) {
        model->Step(MolvexCore::TMethod::Verlet);
        model->MeasureSystem();
        model->CommitStep();
        model->ApplyWalls();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ModelIteration)->Unit(benchmark::kMicrosecond);

// The labels' texts without a window.
class TTextTable final : public MolvexMain::TReadoutSink {
public:
    void Set(MolvexMain::TReadout readout, MolvexCore::Real value) override
    {
        texts[static_cast<std::size_t>(readout)] = MolvexMain::ReadoutText(readout, value, ',');
    }
    std::array<MolvexMain::TNumberText, MolvexMain::ReadoutCount> texts{};
};

// All 22 readouts of a running state, computed and formatted as the labels take them.
void UpdateAllReadouts(benchmark::State& state)
{
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexCore::DefaultParameters());
    engine.Begin(7);
    for (int k = 0; k < 20; ++k) engine.RunIteration();
    MolvexCore::TModel& model = engine.Model();
    model.WallClock = 1.25L;
    TTextTable table;
    for (auto _ : state) {
        MolvexMain::ComputeReadouts(model, table);
        benchmark::DoNotOptimize(table.texts);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateAllReadouts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
