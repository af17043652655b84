/*
 * Measures how well three integration methods hold the energy and retrace their path when the
 * velocities are reversed, then turns the results into summaries, CSV, a table and Russian notes.
 * Constructing the test starts a pool whose tasks each fill one result slot: an energy curve,
 * gathered by an observer on a run engine, or a reversal curve, made by running an engine forward
 * and back. A task publishes its slot by setting a ready flag, and the accessors give null until
 * they see it, so results can be read while other tasks run. Floating-point flags are shared by
 * the model and the arithmetic around it, so they are cleared where the one gives way to the
 * other.
 */
#include "IntegratorTest.hpp"

#include "CsvWriter.hpp"

#include "FloatFault.hpp"
#include "NumberFormat.hpp"
#include "RunEngine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace MolvexAnalysis {

namespace {

using MolvexMain::TReadout;

// The field's potential energy of the molecules' current positions: -m g y summed.
Real FieldEnergy(const MolvexCore::TModel& model)
{
    // Without a field the sum over the molecules is skipped; they are numbered from 1, so index 0
    // is not part of it.
    if (model.Gravity == 0) return 0;
    Real sum = 0;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) sum += model.Molecules[i].Cur.Y;
    return -model.Mass * model.Gravity * sum;
}

// The relative error of the test's energy, sampled every `stride` iterations.
class TEnergyTrace final : public MolvexMain::TRunObserver {
public:
    TEnergyTrace(TEnergyCurve& curve, std::int32_t stride) : curve_(curve), stride_(stride) {}

    void RunStarted(const MolvexCore::TModel& model) override
    {
        // Must be taken before the first iteration, which measures the kinetic and pair energy of
        // this same starting state.
        field_ = FieldEnergy(model);
        MolvexCore::ClearFloatFaults();
    }

    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues&) override
    {
        // The iteration measured the state it began with, whose positions were last seen here
        // after the previous iteration's walls: its field energy was taken then.
        const Real energy = model.TotalEk + model.TotalEp + field_;
        if (!started_) {
            started_ = true;
            // The scale of the error is fixed by the first measurement. When kinetic and potential
            // energy cancel, the sum of their sizes serves instead: 5 and -5 give a reference of
            // 10, where the plain total would make every later error a division by zero.
            reference_ = energy != 0 ? std::fabs(energy)
                                     : std::fabs(model.TotalEk) + std::fabs(model.TotalEp) + std::fabs(field_);
            // All three parts are zero, so the error is then an absolute one.
            if (reference_ == 0) reference_ = 1;
            start_ = energy;
        }
        // Replaced only after the energy above has used the old value; the other way round, the
        // field energy would belong to a state one step later than the kinetic and pair energy.
        field_ = FieldEnergy(model);
        const Real error = std::fabs(energy - start_) / reference_;
        if (error > curve_.MaxDrift) curve_.MaxDrift = error;
        // A hit in this iteration's walls shows in the energy the next one measures.
        if (!hit_) {
            curve_.HitFreeDrift = curve_.MaxDrift;
            curve_.HitFreeTime = model.ModelTime;
            // Tested after the two copies, so the iteration that hits still counts as hit-free.
            // With the first hit in iteration 40, the drift measured by 40 is kept and that of 41
            // is not. Without a hit both values follow the run to its end.
            hit_ = model.WallHits > 0;
        }
        curve_.WallHits = model.WallHits;
        // The shift by one puts the first iteration among the samples: a stride of 5 keeps
        // iterations 1, 6, 11 and so on. The maximum drift above is taken from every iteration, so
        // it can exceed the largest sample kept.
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
    bool hit_ = false;
    Real start_ = 0;
    Real reference_ = 1;
    Real field_ = 0;
};

// The largest of N forward steps over the base step's whole run: a span shorter than this
// many base steps before the first hit says nothing of an order.
constexpr Real ShortestOrderSpan = 10;
// How far the two slopes h -> h/2 and h/2 -> h/4 may differ for the step to be in the
// asymptotic range, where the drift goes as the step to the power of the order.
constexpr Real SlopeTolerance = 0.25;

// Compares the slope of each halving of the step. Drifts of 16, 4 and 1 give 2 and 2 and pass; 16,
// 4 and 2 give 2 and 1, which differ by more than the tolerance, and fail.
bool OrderIsMeaningful(const std::array<Real, 3>& drifts, Real span, Real baseStep)
{
    // Strictly falling, positive drifts keep both logarithms finite and above zero. The negated
    // form also turns away NaN, for which each comparison is false.
    if (!(drifts[0] > drifts[1] && drifts[1] > drifts[2] && drifts[2] > 0)) return false;
    if (!(span >= ShortestOrderSpan * baseStep)) return false;
    const Real first = std::log2(drifts[0] / drifts[1]);
    const Real second = std::log2(drifts[1] / drifts[2]);
    return std::fabs(first - second) <= SlopeTolerance;
}

// Tasks 0 to 3 are the reversals; then the quarter steps of the three methods, the halves, the
// bases.
int TaskOf(int method, int step) { return ReversalCount + (2 - step) * 3 + method; }

// The product is formed in 64 bits and then held between 0 and the largest 32-bit value, so a
// large factor gives the longest possible run and a negative one gives none.
std::int32_t Scaled(std::int32_t iterations, long long factor)
{
    return static_cast<std::int32_t>(std::clamp<long long>(iterations * factor, 0, 0x7fffffff));
}

} // namespace

const char* MethodName(int method)
{
    // The order is that of the method numbers, which also index the curves and summaries; the
    // notes rely on Verlet being 0 and Runge-Kutta 1.
    static constexpr const char* Names[MethodCount] = {"Верле", "Рунге-Кутты", "Эйлера"};
    return method >= 0 && method < MethodCount ? Names[method] : "?";
}

std::string ReversalName(int index)
{
    // Comes first because this index lies just past the last method, where MethodName would give
    // "?".
    if (index == AdaptiveReversal) return std::string(MethodName(0)) + ", адаптивный шаг";
    return MethodName(index);
}

std::int32_t EquilibrationIterations(const TIntegratorTestPlan& plan)
{
    return Scaled(plan.Iterations, plan.EquilibrationFactor);
}
std::int32_t LongestReversal(const TIntegratorTestPlan& plan) { return Scaled(plan.Iterations, plan.ReversalFactor); }

// Starts from the plan's own parameters and overrides just the three that would let something
// other than the integrator change the energy or the step. The adaptive reversal turns StepKind on
// again afterwards.
MolvexMain::TModelParameters TestParameters(const TIntegratorTestPlan& plan)
{
    MolvexMain::TModelParameters parameters = plan.Base;
    parameters.DeltaEk = 0;
    parameters.StepKind = 0;
    parameters.LimitStep = 0;
    return parameters;
}

// The middle drift cancels out of the mean of the two slopes, so only the outer two are used: 16
// and 1 give log2(16) / 2 = 2. A drift that is zero, negative or NaN at either end gives NaN,
// which the table prints as a dash.
Real ConvergenceOrder(const std::array<Real, 3>& drifts)
{
    if (!(drifts[0] > 0) || !(drifts[2] > 0)) return NAN;
    return std::log2(drifts[0] / drifts[2]) / 2;
}

// Runs one engine from the plan's seed with a trace attached, which fills the curve as the
// iterations pass. A stop or an exception ends the run early, and the curve returned holds what
// was gathered until then.
TEnergyCurve RunEnergyCurve(const TIntegratorTestPlan& plan, int method, int divisor, std::stop_token stop)
{
    MolvexMain::TModelParameters parameters = TestParameters(plan);
    parameters.Method = method;
    parameters.BaseTimeStep = plan.Base.BaseTimeStep / divisor;
    // More iterations make up for the shorter step, so the three curves cover about the same model
    // time: by default 1000 at h, 2000 at h/2 and 4000 at h/4.
    const std::int32_t iterations = plan.Iterations * divisor;

    TEnergyCurve curve;
    curve.Method = method;
    curve.Divisor = divisor;
    curve.TimeStep = parameters.BaseTimeStep;
    MolvexMain::TRunEngine run;
    run.SetParameters(parameters);
    // The stride grows with the iterations, so each curve keeps about as many points: 1000 / 200 =
    // 5 at the base step, 4000 / 200 = 20 at the quarter. The bounds of 1 prevent a division by
    // zero here and a zero stride in the trace.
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
    // Counts completed iterations only, so a run cut short still gives a fair mean, and one that
    // failed in its first iteration gives 0.
    curve.SecondsPerIteration = done > 0 ? elapsed.count() / done : 0;
    return curve;
}

// The first iteration of a run integrates a zero step: N + 1 iterations forward are N steps,
// and N are run back.
TReversalCurve RunReversalCurve(const TIntegratorTestPlan& plan, int index, std::stop_token stop)
{
    TReversalCurve curve;
    curve.Adaptive = index == AdaptiveReversal;
    curve.Method = curve.Adaptive ? static_cast<int>(MolvexCore::TMethod::Verlet) : index;
    using TState = std::array<MolvexCore::TMoleculeState, MolvexCore::MoleculeCount + 1>;
    try {
        // Every curve starts from the same state: Verlet at the base step.
        MolvexMain::TModelParameters parameters = TestParameters(plan);
        parameters.Method = static_cast<std::int32_t>(MolvexCore::TMethod::Verlet);
        auto equilibrated = std::make_unique<TState>();
        {
            // This engine lives only for the equilibration; its molecules' states are copied out
            // before the scope ends, and a second engine runs the reversals.
            MolvexMain::TRunEngine run;
            run.SetParameters(parameters);
            run.Begin(plan.Seed);
            const std::int32_t equilibration = EquilibrationIterations(plan);
            for (std::int32_t k = 0; k < equilibration; ++k) {
                if (stop.stop_requested()) return curve;
                run.RunIteration();
            }
            for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) (*equilibrated)[i] = run.Model().Molecules[i].Cur;
        }
        parameters.Method = curve.Method;
        if (curve.Adaptive) parameters.StepKind = 1;
        MolvexMain::TRunEngine run;
        run.SetParameters(parameters);
        run.Model().Seed(plan.Seed);
        MolvexCore::TModel& model = run.Model();
        const long long longest = LongestReversal(plan);
        std::vector<long long> lengths;
        // Builds 1, 3, 10, 30 and so on, strictly below the longest N, which is then added once at
        // the end. A longest N of 100 gives 1, 3, 10, 30, 100; a longest N of 0 leaves the list,
        // and so the curve, empty.
        for (long long decade = 1; decade <= longest; decade *= 10)
            for (const long long steps : {decade, 3 * decade})
                if (steps < longest) lengths.push_back(steps);
        if (longest > 0) lengths.push_back(longest);
        for (const long long steps : lengths) {
            {
                // Each length starts afresh from the saved state rather than going on from the
                // last one, so the points do not carry each other's rounding errors.
                for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) model.Molecules[i].Cur = (*equilibrated)[i];
                run.Resume();
                // The bound is inclusive on purpose: for N = 3 this makes 4 iterations, the first
                // with a zero step, while the loop back makes 3. There is no Resume between the
                // two, so the way back has no zero step to allow for.
                for (long long k = 0; k <= steps; ++k) {
                    if (stop.stop_requested()) return curve;
                    run.RunIteration();
                }
                for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
                    model.Molecules[i].Cur.Vx = -model.Molecules[i].Cur.Vx;
                    model.Molecules[i].Cur.Vy = -model.Molecules[i].Cur.Vy;
                }
                for (long long k = 0; k < steps; ++k) {
                    if (stop.stop_requested()) return curve;
                    run.RunIteration();
                }
                TReversal point;
                point.Steps = static_cast<std::int32_t>(steps);
                for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
                    const Real dx = model.Molecules[i].Cur.X - (*equilibrated)[i].X;
                    const Real dy = model.Molecules[i].Cur.Y - (*equilibrated)[i].Y;
                    // The worst molecule decides: the distance is a maximum, not a mean.
                    point.Distance = std::max(point.Distance, std::sqrt(dx * dx + dy * dy));
                }
                point.Relative = point.Distance / parameters.VesselSize;
                MolvexCore::ClearFloatFaults();
                curve.Points.push_back(point);
                // The point is stored before this test, so the last point of a completed curve is
                // the one that reached the limit, and the notes read N from it. A NaN distance
                // ends the curve too.
                if (!(point.Relative < ReversalEnd)) return curve;
            }
        }
    } catch (const std::exception& fault) {
        curve.Fault = fault.what();
        // The flags raised by the failed run would otherwise stay set on this thread, which may go
        // on to another task.
        MolvexCore::ClearFloatFaults();
    }
    return curve;
}

// The pool is created last, in the body, because its tasks use the plan, the result arrays and the
// flags from the moment they start. The flags begin as false. Each task writes only its own slot,
// so the slots need no lock.
TIntegratorTest::TIntegratorTest(TIntegratorTestPlan plan, int jobs)
    : plan_(std::move(plan)), ready_(std::make_unique<std::atomic<bool>[]>(CurveCount + ReversalCount))
{
    // The reversals and the slowest curves first, so the last to finish are the short ones.
    pool_ = std::make_unique<TParallelRuns>(RunCount(), jobs, [this](int index, std::stop_token stop) {
        try {
            if (index < ReversalCount) {
                reversals_[static_cast<std::size_t>(index)] = RunReversalCurve(plan_, index, stop);
            } else {
                // The inverse of TaskOf, and the two must change together. Task 12 gives (12 - 4)
                // / 3 = 2, so step 0, and 8 % 3 = 2, so method 2: the base step of the last
                // method, stored in slot 6.
                const int step = 2 - (index - ReversalCount) / 3;
                const int method = (index - ReversalCount) % 3;
                curves_[static_cast<std::size_t>(method * 3 + step)] =
                    RunEnergyCurve(plan_, method, StepDivisors[static_cast<std::size_t>(step)], stop);
            }
        } catch (const std::exception& error) { // no memory for the model
            if (index < ReversalCount) reversals_[static_cast<std::size_t>(index)].Fault = error.what();
        }
        // A stopped task leaves its flag false, so a curve cut short is not shown as a finished
        // one.
        if (stop.stop_requested()) return false;
        // The release here pairs with the acquire in the accessors: a reader that sees true also
        // sees the whole curve written before it.
        ready_[static_cast<std::size_t>(index)].store(true, std::memory_order_release);
        return true;
    });
}

// The pool goes first, while the arrays and flags that its tasks write to still exist.
TIntegratorTest::~TIntegratorTest() { pool_.reset(); }

// The index counts by method, then step, while the flags are kept in task order, hence the
// conversion. The pointer leads into the test itself and is good only as long as the test lives.
const TEnergyCurve* TIntegratorTest::Curve(int index) const
{
    if (index < 0 || index >= CurveCount) return nullptr;
    const int method = index / 3;
    const int step = index % 3;
    const int task = TaskOf(method, step);
    if (!ready_[static_cast<std::size_t>(task)].load(std::memory_order_acquire)) return nullptr;
    return &curves_[static_cast<std::size_t>(index)];
}

const TReversalCurve* TIntegratorTest::ReversalCurve(int index) const
{
    if (index < 0 || index >= ReversalCount || !ready_[static_cast<std::size_t>(index)].load(std::memory_order_acquire))
        return nullptr;
    return &reversals_[static_cast<std::size_t>(index)];
}

// Null means not finished yet. A finished curve without points, such as one that failed during
// equilibration, gives a shared empty reversal instead, so a caller can tell the two apart.
const TReversal* TIntegratorTest::Reversal() const
{
    const TReversalCurve* curve = ReversalCurve(0);
    if (curve == nullptr) return nullptr;
    if (curve->Points.empty()) {
        static const TReversal none{};
        return &none;
    }
    return &curve->Points.back();
}

// With a curve still missing, the summary comes back partly filled, its order 0 and not marked
// meaningful. An unknown method ends the same way, since Curve gives null for it.
TMethodSummary TIntegratorTest::Summary(int method) const
{
    TMethodSummary summary;
    for (int step = 0; step < 3; ++step) {
        const TEnergyCurve* curve = Curve(method * 3 + step);
        if (curve == nullptr) return summary;
        summary.MaxDrift[static_cast<std::size_t>(step)] = curve->MaxDrift;
        summary.HitFreeDrift[static_cast<std::size_t>(step)] = curve->HitFreeDrift;
        // The minimum matters because the order compares all three drifts: the run that hit a wall
        // soonest limits the span they are judged by.
        summary.HitFreeTime = step == 0 ? curve->HitFreeTime : std::min(summary.HitFreeTime, curve->HitFreeTime);
        // Keeps the first fault in order of step, base first.
        if (summary.Fault.empty()) summary.Fault = curve->Fault;
        if (step == 0) {
            summary.SecondsPerIteration = curve->SecondsPerIteration;
            summary.WallHits = curve->WallHits;
        }
    }
    summary.Order = ConvergenceOrder(summary.HitFreeDrift);
    summary.WholeRunOrder = ConvergenceOrder(summary.MaxDrift);
    // A fault in one of the three runs rules the order out whatever the drifts say. The base curve
    // cannot be null here, as the loop above would have returned.
    summary.OrderMeaningful = summary.Fault.empty() &&
                              OrderIsMeaningful(summary.HitFreeDrift, summary.HitFreeTime, Curve(method * 3)->TimeStep);
    MolvexCore::ClearFloatFaults();
    return summary;
}

std::string IntegratorTestCsv(const TIntegratorTest& test, const TCsvFormat& format)
{
    std::string text = format.Preamble() + format.HeaderLine({"Метод", "Шаг", "Время", "Относительная ошибка энергии"});
    // Unfinished curves are left out, so the text can be made while the test runs and then holds
    // fewer rows.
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
    std::string text = "method\tdrift(h)\tdrift(h/2)\tdrift(h/4)\torder\torder_meaningful\thit_free_time\twall_"
                       "hits\twhole_run_order\tus_per_iteration\tfault\n";
    const auto number = [](Real value) { return MolvexMain::FormatGeneral(value, '.'); };
    // Rounds to three decimals, so 1.99987 is shown as 2.
    const auto order = [&](Real value) {
        return std::isnan(value) ? std::string("-") : number(std::round(value * 1000) / 1000);
    };
    for (int method = 0; method < MethodCount; ++method) {
        const TMethodSummary summary = test.Summary(method);
        text += MethodName(method);
        for (const Real drift : summary.HitFreeDrift) text += "\t" + number(drift);
        text += "\t" + order(summary.Order) + (summary.OrderMeaningful ? "\tyes" : "\tno");
        text += "\t" + number(summary.HitFreeTime) + "\t" + std::to_string(summary.WallHits) + "\t" +
                order(summary.WholeRunOrder);
        // Rounds to whole nanoseconds, then gives microseconds: 0.0000123456 s becomes 12346 ns
        // and is shown as 12.346.
        text +=
            "\t" + number(std::round(Real(summary.SecondsPerIteration) * 1e9L) / 1000) + "\t" + summary.Fault + "\n";
    }
    text += "reversal\tmethod\tsteps\tdistance\tof_vessel\tfault\n";
    for (int index = 0; index < ReversalCount; ++index) {
        const TReversalCurve* curve = test.ReversalCurve(index);
        if (curve == nullptr) continue;
        for (const TReversal& point : curve->Points)
            text += "reversal\t" + ReversalName(index) + "\t" + std::to_string(point.Steps) + "\t" +
                    number(point.Distance) + "\t" + number(point.Relative) + "\t\n";
        // The points reached before a fault keep their rows; the fault gets one of its own, with
        // steps, distance and share of the vessel left blank so that it falls in the last column.
        if (!curve->Fault.empty()) text += "reversal\t" + ReversalName(index) + "\t\t\t\t" + curve->Fault + "\n";
    }
    for (const std::string& note : IntegratorTestNotes(test)) text += "note\t" + note + "\n";
    return text;
}

std::vector<std::string> IntegratorTestNotes(const TIntegratorTest& test)
{
    std::vector<std::string> notes;
    const auto number = [](Real value) { return MolvexMain::FormatGeneral(value, ','); };
    std::array<TMethodSummary, MethodCount> summaries;
    bool complete = true;
    for (int method = 0; method < MethodCount; ++method) {
        summaries[static_cast<std::size_t>(method)] = test.Summary(method);
        complete = complete && test.Curve(method * 3 + 2) != nullptr;
    }
    if (complete) {
        for (int method = 0; method < MethodCount; ++method) {
            const TMethodSummary& summary = summaries[static_cast<std::size_t>(method)];
            const std::string name = MethodName(method);
            if (summary.WallHits > 0)
                notes.push_back(name + ": первый удар о стенку в момент " + number(summary.HitFreeTime) +
                                " (ударов за расчет: " + std::to_string(summary.WallHits) +
                                "); порядок измерен до него, потому что отражение от стенки дает ошибку первого "
                                "порядка при любом методе.");
            if (!summary.OrderMeaningful)
                notes.push_back(name +
                                ": измеренный порядок не имеет смысла: дрейфы при h, h/2 и h/4 не убывают в одно "
                                "и то же число раз (шаг слишком велик, дрейф на уровне округления, ошибка в расчете "
                                "или до первого удара о стенку слишком мало шагов).");
        }
        const TMethodSummary& verlet = summaries[0];
        const TMethodSummary& rungeKutta = summaries[1];
        bool same = true;
        for (std::size_t step = 0; step < 3; ++step) {
            const Real a = verlet.HitFreeDrift[step];
            const Real b = rungeKutta.HitFreeDrift[step];
            // The tolerance is relative to the larger drift, and all three steps must agree.
            // Drifts of 0.00002 and 0.00002000001 differ by 1e-11, under the 2e-11 allowed; two
            // zero drifts also count as equal.
            same = same && std::fabs(a - b) <= 1e-6L * std::max(std::fabs(a), std::fabs(b));
        }
        if (same)
            notes.push_back("Кривые Верле и Рунге-Кутты совпадают: метод второго порядка в этой модели "
                            "алгебраически совпадает со скоростным Верле (одно вычисление сил на шаг), и результаты "
                            "различаются только округлением.");
        MolvexCore::ClearFloatFaults();
    }
    // Verlet's curve with at least one point opens the whole block, including the general remarks
    // on Euler and the adaptive step.
    if (const TReversalCurve* verlet = test.ReversalCurve(0); verlet != nullptr && !verlet->Points.empty()) {
        notes.push_back("Обращение времени: в точной арифметике Верле обратим, но ошибки округления растут "
                        "экспоненциально, потому что движение молекул хаотично; расстояние после N шагов вперед и N "
                        "назад растет с N, пока не достигнет размера сосуда.");
        for (int index = 0; index < ReversalCount; ++index) {
            const TReversalCurve* curve = test.ReversalCurve(index);
            if (curve == nullptr || curve->Points.empty()) continue;
            const TReversal& last = curve->Points.back();
            // The same condition that ended the run. A curve that used up its longest N, or failed
            // before reaching half the vessel, gets no line, as there is no such N to report.
            if (!(last.Relative < ReversalEnd))
                notes.push_back(ReversalName(index) +
                                ": половина размера сосуда достигнута при N = " + std::to_string(last.Steps) + ".");
        }
        notes.push_back("Полунеявный метод Эйлера необратим и в точной арифметике, а адаптивный шаг нарушает "
                        "обратимость любого метода: после обращения скоростей шаги выбираются заново.");
    }
    return notes;
}

} // namespace MolvexAnalysis
