// What the 22 readouts cost against the model's own iteration: both run every iteration, and the
// readouts must stay well under the model.
#include "Model.hpp"
#include "ModelParameters.hpp"
#include "Readouts.hpp"
#include "RunEngine.hpp"
#include "TextPort.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<MolvexCore::Model> DefaultModel()
{
    auto model = std::make_unique<MolvexCore::Model>();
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

// All 22 readouts of a running state, formatted and handed to the window.
void UpdateAllReadouts(benchmark::State& state)
{
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexCore::DefaultParameters());
    engine.Begin(7);
    for (int k = 0; k < 20; ++k) engine.RunIteration();
    MolvexCore::Model& model = engine.Model();
    model.WallClock = 1.25L;
    MolvexMain::TextPort port;
    for (auto _ : state) MolvexMain::UpdateReadouts(model, port, ',');
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateAllReadouts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
