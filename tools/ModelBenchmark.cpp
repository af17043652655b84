// Iterations per second of the whole model iteration (integrator, measurements, commit, walls)
// with a fixed step: the model's fast passes against the literal both-sides passes, which test
// the floating-point flags once per pass. Both run in one process, so their ratio is what counts.
#include "LiteralReference.hpp"
#include "Model.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using MolvexCore::Model;
namespace Literal = LiteralReference;

enum class Method { Verlet, RungeKutta2, Euler };

const char* NameOf(Method method)
{
    switch (method) {
    case Method::Verlet: return "Verlet";
    case Method::RungeKutta2: return "RungeKutta2";
    case Method::Euler: return "Euler";
    }
    return "";
}

// The start panel's defaults, a fixed step of 1e-15 and a fixed seed.
std::unique_ptr<Model> StartedModel()
{
    auto model = std::make_unique<Model>();
    model->VesselSize = 1e-6L;
    model->R0 = 4e-8L;
    model->U0 = 2.7613e-14L;
    model->Mass = 2.1587e-22L;
    model->StartEk = 1;
    model->TimeStep = 1e-15L;
    model->Seed(1);
    model->SetupMolecules();
    return model;
}

void FastIteration(Model& model, Method method)
{
    switch (method) {
    case Method::Verlet: model.StepVerlet(); break;
    case Method::RungeKutta2: model.StepRungeKutta2(); break;
    case Method::Euler: model.StepEuler(); break;
    }
    model.MeasureSystem();
    model.CommitStep();
    model.ApplyWalls();
}

void LiteralIteration(Model& model, Method method)
{
    constexpr auto checking = Literal::Checking::OncePerPass;
    switch (method) {
    case Method::Verlet: Literal::StepVerlet(model, checking); break;
    case Method::RungeKutta2: Literal::StepRungeKutta2(model, checking); break;
    case Method::Euler: Literal::StepEuler(model, checking); break;
    }
    Literal::MeasureSystem(model, checking);
    model.CommitStep();
    model.ApplyWalls();
}

// Fast and literal iterations alternate, one of each per round, on two copies of one start state,
// so that both meet the same load of the machine; the two copies stay bit-identical throughout.
void ModelIteration(benchmark::State& state, Method method)
{
    auto fast = StartedModel();
    auto literal = std::make_unique<Model>(*fast);
    using Clock = std::chrono::steady_clock;
    Clock::duration fastTime{}, literalTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FastIteration(*fast, method);
        const auto t1 = Clock::now();
        LiteralIteration(*literal, method);
        const auto t2 = Clock::now();
        fastTime += t1 - t0;
        literalTime += t2 - t1;
        benchmark::DoNotOptimize(fast->TotalEk);
        benchmark::DoNotOptimize(literal->TotalEk);
    }
    const double rounds = static_cast<double>(state.iterations());
    const double fastRate = rounds / std::chrono::duration<double>(fastTime).count();
    const double literalRate = rounds / std::chrono::duration<double>(literalTime).count();
    state.counters["fast_it_per_s"] = fastRate;
    state.counters["literal_it_per_s"] = literalRate;
    state.counters["fast_over_literal"] = fastRate / literalRate;
}

} // namespace

int main(int argc, char** argv)
{
    for (const Method method : {Method::Verlet, Method::RungeKutta2, Method::Euler})
        benchmark::RegisterBenchmark((std::string("ModelIteration/") + NameOf(method)).c_str(), ModelIteration, method)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
