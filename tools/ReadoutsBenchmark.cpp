// What the 22 readouts cost against the model's own iteration: both run every iteration, and the
// readouts must stay well under the model.
#include "Model.hpp"
#include "ModelParameters.hpp"
#include "Readouts.hpp"
#include "RunControl.hpp"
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
    auto model = DefaultModel();
    MolvexMain::TextPort port(0, false);
    MolvexMain::RunControl control(*model, port, ',');
    control.ResetRunAccumulators();
    for (int k = 0; k < 20; ++k) control.RunIteration();
    model->WallClock = 1.25L;
    for (auto _ : state) MolvexMain::UpdateReadouts(*model, port, ',');
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateAllReadouts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
