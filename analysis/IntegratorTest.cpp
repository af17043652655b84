#include "IntegratorTest.hpp"

#include "CsvWriter.hpp"

#include "FloatFault.hpp"
#include "NumberFormat.hpp"
#include "RunEngine.hpp"

#include <chrono>
#include <cmath>

namespace MolvexAnalysis {

namespace {

using MolvexMain::TReadout;

// The relative error of the total energy, sampled every `stride` iterations.
class TEnergyTrace final : public MolvexMain::TRunObserver {
public:
    TEnergyTrace(TEnergyCurve& curve, std::int32_t stride) : curve_(curve), stride_(stride) {}

    void IterationDone(const MolvexCore::Model& model, const MolvexMain::TReadoutValues& readouts) override
    {
        const Real energy = readouts[TReadout::ViewCurrentFullELabel];
        if (!started_) {
            started_ = true;
            reference_ = energy != 0 ? std::fabs(energy)
                                     : std::fabs(readouts[TReadout::ViewCurrentFullEkLabel]) +
                                           std::fabs(readouts[TReadout::ViewCurrentFullEpLabel]);
            if (reference_ == 0) reference_ = 1;
            start_ = energy;
        }
        const Real error = std::fabs(energy - start_) / reference_;
        if (error > curve_.MaxDrift) curve_.MaxDrift = error;
        if ((model.Iteration - 1) % stride_ == 0) {
            curve_.Time.push_back(model.ModelTime);
            curve_.RelativeError.push_back(error);
        }
        // The trace's own arithmetic must not leave a flag for the model's next test.
        MolvexCore::ClearFloatFaults();
    }

private:
    TEnergyCurve& curve_;
    std::int32_t stride_;
    bool started_ = false;
    Real start_ = 0;
    Real reference_ = 1;
};

// Task 0 is the reversal; then the quarter steps of the three methods, the halves, the bases.
int TaskOf(int method, int step) { return 1 + (2 - step) * 3 + method; }

} // namespace

const char* MethodName(int method)
{
    static constexpr const char* Names[MethodCount] = {"Верле", "Рунге-Кутты", "Эйлера"};
    return method >= 0 && method < MethodCount ? Names[method] : "?";
}

MolvexMain::TModelParameters TestParameters(const TIntegratorTestPlan& plan)
{
    MolvexMain::TModelParameters parameters = plan.Base;
    parameters.DeltaEk = 0;
    parameters.StepKind = 0;
    parameters.LimitStep = 0;
    return parameters;
}

Real ConvergenceOrder(const std::array<Real, 3>& drifts)
{
    if (!(drifts[0] > 0) || !(drifts[2] > 0)) return NAN;
    return std::log2(drifts[0] / drifts[2]) / 2;
}

TEnergyCurve RunEnergyCurve(const TIntegratorTestPlan& plan, int method, int divisor, std::stop_token stop)
{
    MolvexMain::TModelParameters parameters = TestParameters(plan);
    parameters.Method = method;
    parameters.BaseTimeStep = plan.Base.BaseTimeStep / divisor;
    const std::int32_t iterations = plan.Iterations * divisor;

    TEnergyCurve curve;
    curve.Method = method;
    curve.Divisor = divisor;
    curve.TimeStep = parameters.BaseTimeStep;
    MolvexMain::TRunEngine run;
    run.SetParameters(parameters);
    TEnergyTrace trace(curve, std::max(1, iterations / std::max(plan.Samples, 1)));
    run.AddObserver(trace);
    const auto begin = std::chrono::steady_clock::now();
    std::int32_t done = 0;
    try {
        run.Begin(plan.Seed);
        for (; done < iterations && !stop.stop_requested(); ++done) run.RunIteration();
    } catch (const std::exception& fault) {
        curve.Fault = fault.what();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    curve.SecondsPerIteration = done > 0 ? elapsed.count() / done : 0;
    return curve;
}

// The first iteration integrates a zero step: N iterations forward are N - 1 steps, and so
// many are run back.
TReversal RunReversal(const TIntegratorTestPlan& plan, std::stop_token stop)
{
    MolvexMain::TModelParameters parameters = TestParameters(plan);
    parameters.Method = static_cast<std::int32_t>(MolvexCore::TMethod::Verlet);
    TReversal reversal;
    reversal.Steps = std::max(plan.Iterations - 1, 0);
    MolvexMain::TRunEngine run;
    run.SetParameters(parameters);
    MolvexCore::Model& model = run.Model();
    try {
        run.Begin(plan.Seed);
        std::array<MolvexCore::TMoleculeState, MolvexCore::MoleculeCount + 1> start{};
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) start[i] = model.Molecules[i].Cur;
        for (std::int32_t k = 0; k < plan.Iterations && !stop.stop_requested(); ++k) run.RunIteration();
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
            model.Molecules[i].Cur.Vx = -model.Molecules[i].Cur.Vx;
            model.Molecules[i].Cur.Vy = -model.Molecules[i].Cur.Vy;
        }
        for (std::int32_t k = 0; k < reversal.Steps && !stop.stop_requested(); ++k) run.RunIteration();
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
            const Real dx = model.Molecules[i].Cur.X - start[i].X;
            const Real dy = model.Molecules[i].Cur.Y - start[i].Y;
            reversal.Distance = std::max(reversal.Distance, std::sqrt(dx * dx + dy * dy));
        }
        reversal.Relative = reversal.Distance / parameters.VesselSize;
        MolvexCore::ClearFloatFaults();
    } catch (const std::exception& fault) {
        reversal.Fault = fault.what();
    }
    return reversal;
}

TIntegratorTest::TIntegratorTest(TIntegratorTestPlan plan, int jobs)
    : plan_(std::move(plan)), ready_(std::make_unique<std::atomic<bool>[]>(CurveCount + 1))
{
    // The reversal and the slowest curves first, so the last to finish are the short ones.
    pool_ = std::make_unique<TParallelRuns>(RunCount(), jobs, [this](int index, std::stop_token stop) {
        try {
            if (index == 0) {
                reversal_ = RunReversal(plan_, stop);
            } else {
                const int step = 2 - (index - 1) / 3;
                const int method = (index - 1) % 3;
                curves_[static_cast<std::size_t>(method * 3 + step)] =
                    RunEnergyCurve(plan_, method, StepDivisors[static_cast<std::size_t>(step)], stop);
            }
        } catch (const std::exception& error) { // no memory for the model
            if (index == 0) reversal_.Fault = error.what();
        }
        if (stop.stop_requested()) return false;
        ready_[static_cast<std::size_t>(index)].store(true, std::memory_order_release);
        return true;
    });
}

TIntegratorTest::~TIntegratorTest() { pool_.reset(); }

const TEnergyCurve* TIntegratorTest::Curve(int index) const
{
    if (index < 0 || index >= CurveCount) return nullptr;
    const int method = index / 3;
    const int step = index % 3;
    const int task = TaskOf(method, step);
    if (!ready_[static_cast<std::size_t>(task)].load(std::memory_order_acquire)) return nullptr;
    return &curves_[static_cast<std::size_t>(index)];
}

const TReversal* TIntegratorTest::Reversal() const
{
    return ready_[0].load(std::memory_order_acquire) ? &reversal_ : nullptr;
}

TMethodSummary TIntegratorTest::Summary(int method) const
{
    TMethodSummary summary;
    for (int step = 0; step < 3; ++step) {
        const TEnergyCurve* curve = Curve(method * 3 + step);
        if (curve == nullptr) return summary;
        summary.MaxDrift[static_cast<std::size_t>(step)] = curve->MaxDrift;
        if (summary.Fault.empty()) summary.Fault = curve->Fault;
        if (step == 0) summary.SecondsPerIteration = curve->SecondsPerIteration;
    }
    summary.Order = ConvergenceOrder(summary.MaxDrift);
    return summary;
}

std::string IntegratorTestCsv(const TIntegratorTest& test, const TCsvFormat& format)
{
    std::string text = format.Preamble() + format.HeaderLine({"Метод", "Шаг", "Время", "Относительная ошибка энергии"});
    for (int index = 0; index < TIntegratorTest::CurveCount; ++index) {
        const TEnergyCurve* curve = test.Curve(index);
        if (curve == nullptr) continue;
        for (std::size_t k = 0; k < curve->Time.size(); ++k)
            text += format.DataLine({format.Caption(MethodName(curve->Method)), format.Number(curve->TimeStep),
                                     format.Number(curve->Time[k]), format.Number(curve->RelativeError[k])});
    }
    return text;
}

std::string IntegratorTestTable(const TIntegratorTest& test)
{
    std::string text = "method\tdrift(h)\tdrift(h/2)\tdrift(h/4)\torder\tus_per_iteration\tfault\n";
    const auto number = [](Real value) { return MolvexMain::FormatGeneral(value, '.'); };
    for (int method = 0; method < MethodCount; ++method) {
        const TMethodSummary summary = test.Summary(method);
        text += MethodName(method);
        for (const Real drift : summary.MaxDrift) text += "\t" + number(drift);
        text += "\t" + (std::isnan(summary.Order) ? std::string("-") : number(std::round(summary.Order * 1000) / 1000));
        text +=
            "\t" + number(std::round(Real(summary.SecondsPerIteration) * 1e9L) / 1000) + "\t" + summary.Fault + "\n";
    }
    if (const TReversal* reversal = test.Reversal()) {
        text += "reversal\t" + std::to_string(reversal->Steps) + " steps\t" + number(reversal->Distance) + "\t" +
                number(reversal->Relative) + " of the vessel\t" + reversal->Fault + "\n";
    }
    return text;
}

} // namespace MolvexAnalysis
