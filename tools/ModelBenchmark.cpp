// Iterations per second of the whole model iteration (integrator, measurements, commit, walls)
// with a fixed step: the model's passes against the literal both-sides passes that the tests hold
// them to, here testing the floating-point flags once per pass as the fast ones do. Both run in
// one process, so their ratio is what counts. Beside them the divider's floor: one square root
// and six divisions per unordered pair, the least any bit-exact iteration asks of the divider
// (the pass's own x87 instructions bound it below that floor: DESIGN.md).
#include "LiteralReference.hpp"
#include "Model.hpp"
#include "ModelParameters.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

using MolvexCore::MoleculeCount;
using MolvexCore::Real;
using MolvexCore::TModel;
namespace Literal = LiteralReference;

using Method = MolvexCore::TMethod;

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
std::unique_ptr<TModel> StartedModel()
{
    auto model = std::make_unique<TModel>();
    MolvexCore::ApplyParameters(MolvexCore::DefaultParameters(), *model);
    model->TimeStep = 1e-15L;
    model->Seed(1);
    model->SetupMolecules();
    return model;
}

void FastIteration(TModel& model, Method method)
{
    model.Step(method);
    model.MeasureSystem();
    model.CommitStep();
    model.ApplyWalls();
}

void LiteralIteration(TModel& model, Method method)
{
    constexpr auto checking = Literal::Checking::OncePerPass;
    Literal::Step(model, method, checking);
    Literal::MeasureSystem(model, checking);
    model.CommitStep();
    model.ApplyWalls();
}

// Per unordered pair the distance's one square root from the extended positions, then six
// divisions by it, the count that the force factors, the potential and the force terms need.
// Nothing else: the distances pass through doubles and the quotients are only summed, so the
// kernel runs at what the square root and the divider allow.
Real FloorKernel(const TModel& model)
{
    static std::array<double, MoleculeCount + 1> distance;
    const Real c1 = model.R0;
    const Real c2 = model.U0;
    Real sum = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const Real xi = model.Molecules[i].Cur.X;
        const Real yi = model.Molecules[i].Cur.Y;
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const Real dx = model.Molecules[j].Cur.X - xi;
            const Real dy = model.Molecules[j].Cur.Y - yi;
            distance[j] = static_cast<double>(std::sqrt(dy * dy + dx * dx));
        }
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const Real r = distance[j];
            sum += ((c1 / r + c2 / r) + (c1 / (r + c1) + c2 / (r + c2))) + (c1 / (r + c2) + c2 / (r + c1));
        }
    }
    return sum;
}

bool SameCommittedState(const TModel& a, const TModel& b)
{
    const auto same = [](Real x, Real y) { return std::memcmp(&x, &y, 10) == 0; };
    for (int i = 1; i <= MoleculeCount; ++i) {
        const auto& s = a.Molecules[i].Cur;
        const auto& t = b.Molecules[i].Cur;
        if (!same(s.X, t.X) || !same(s.Y, t.Y) || !same(s.Vx, t.Vx) || !same(s.Vy, t.Vy) || !same(s.Fx, t.Fx) ||
            !same(s.Fy, t.Fy) || a.Molecules[i].Liquid != b.Molecules[i].Liquid)
            return false;
    }
    return same(a.TotalEp, b.TotalEp) && same(a.TotalEk, b.TotalEk) && a.WallHits == b.WallHits;
}

// The two forms and the floor kernel alternate, one of each per round, fast and literal on copies
// of one start state, so that all meet the same load of the machine; the copies must stay
// bit-identical throughout.
void ModelIteration(benchmark::State& state, Method method)
{
    auto fast = StartedModel();
    auto literal = std::make_unique<TModel>(*fast);
    using Clock = std::chrono::steady_clock;
    Clock::duration fastTime{}, literalTime{}, floorTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FastIteration(*fast, method);
        const auto t1 = Clock::now();
        LiteralIteration(*literal, method);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(FloorKernel(*fast));
        const auto t3 = Clock::now();
        fastTime += t1 - t0;
        literalTime += t2 - t1;
        floorTime += t3 - t2;
        benchmark::DoNotOptimize(fast->TotalEk);
        benchmark::DoNotOptimize(literal->TotalEk);
    }
    if (!SameCommittedState(*fast, *literal)) state.SkipWithError("the fast and literal runs went apart");
    const double rounds = static_cast<double>(state.iterations());
    const auto rate = [&](Clock::duration time) { return rounds / std::chrono::duration<double>(time).count(); };
    const double fastRate = rate(fastTime);
    state.counters["fast_it_per_s"] = fastRate;
    state.counters["literal_it_per_s"] = rate(literalTime);
    state.counters["floor_per_s"] = rate(floorTime);
    state.counters["fast_over_literal"] = fastRate / rate(literalTime);
    state.counters["fast_over_floor"] = fastRate / rate(floorTime);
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
