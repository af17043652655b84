/*
 * Turns a sweep plan into an ordered list of runs, carries them out on a pool of threads and
 * reduces the finished rows to tables and statistics. The plan is checked and expanded first, so a
 * worker needs just an index to find its parameters, its seed and the slot for its row. A single
 * run drives an engine of its own, with observers adding up time-weighted means and noting lost
 * molecules, and ends as a result, a fault, or nothing when stopped. A row is published through an
 * atomic flag, which lets readers take finished rows while other runs go on. The statistics walk
 * the rows in plan order and rely on the repeats of a point being adjacent.
 */
#include "Sweep.hpp"

#include "Clock.hpp"
#include "FloatFault.hpp"
#include "QuotedText.hpp"
#include "RealText.hpp"
#include "RunEngine.hpp"
#include "VesselEscapes.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace MolvexAnalysis {

using MolvexMain::TReadout;

namespace {

// Sums of the readouts over the run's last iterations, weighted by model time.
class TReadoutMeans final : public MolvexMain::TRunObserver {
public:
    // With 20000 iterations and 10000 averaged, the first one counted is 10001, since iterations
    // are numbered from 1.
    TReadoutMeans(std::int32_t iterations, std::int32_t averaged) : firstAveraged_(iterations - averaged + 1) {}

    // The step set here becomes the weight of the first iteration.
    void RunStarted(const MolvexCore::TModel& model) override { s_.Step = model.TimeStep; }

    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override
    {
        // The iteration integrated the step the one before it chose; the first integrates none.
        const Real weight = s_.Step;
        // The step is stored before the early return below, so the first averaged iteration
        // already has its weight from the one before it.
        s_.Step = model.TimeStep;
        if (model.Iteration < firstAveraged_) return;
        // Both kinds of sum are kept because it is known only at the end whether the averaged
        // iterations integrated any time at all.
        for (std::size_t k = 0; k < s_.Sums.size(); ++k) {
            s_.Sums[k] += weight * readouts.Value[k];
            s_.PlainSums[k] += readouts.Value[k];
        }
        s_.Weights += weight;
        ++s_.Count;
        // Kept whole because Means() returns it unchanged when it is the sole sample; multiplying
        // by the weight and dividing again could change the last bits.
        s_.Last = readouts;
        // A temperature counts in proportion to the molecules that had it: with equal steps, 10
        // molecules at 100 and 30 at 200 average to 175, not 150.
        const auto phase = [&](std::array<Real, 4>& p, TReadout temperature, std::int32_t molecules) {
            p[Sum] += weight * molecules * readouts[temperature];
            p[Weights] += weight * molecules;
            p[PlainSum] += molecules * readouts[temperature];
            p[Molecules] += molecules;
        };
        phase(s_.Liquid, TReadout::LiquidTemperature, model.LiquidCount);
        phase(s_.Gas, TReadout::GasTemperature, model.GasCount);
        // A sum that overflows is shown as such; its flag must not reach the model's next test.
        MolvexCore::ClearFloatFaults();
    }

    // Reads the sums without changing them. Samples weighted by steps 1 and 3 with values 10 and
    // 20 give (10 + 60) / 4 = 17.5, where the plain mean would be 15.
    MolvexMain::TReadoutValues Means() const
    {
        MolvexMain::TReadoutValues means;
        // Nothing was averaged, so the readouts keep their default values and no division by a
        // zero count takes place.
        if (s_.Count == 0) return means;
        // One sample is its own mean, bit for bit.
        if (s_.Count == 1) return s_.Last;
        // Iterations that integrated no time (a zero step, the first alone) are averaged plainly.
        const bool timed = s_.Weights > 0;
        // This fills in the two phase temperatures as well, weighted by time alone; the phase step
        // below overwrites them.
        for (std::size_t k = 0; k < s_.Sums.size(); ++k)
            means.Value[k] = timed ? s_.Sums[k] / s_.Weights : s_.PlainSums[k] / s_.Count;
        const auto phase = [&](const std::array<Real, 4>& p, TReadout temperature) {
            // A phase that had no molecules in any averaged iteration keeps a mean of 0 instead of
            // dividing 0 by 0.
            Real mean = 0;
            if (timed && p[Weights] > 0)
                mean = p[Sum] / p[Weights];
            else if (!timed && p[Molecules] > 0)
                mean = p[PlainSum] / p[Molecules];
            means.Value[static_cast<std::size_t>(temperature)] = mean;
        };
        phase(s_.Liquid, TReadout::LiquidTemperature);
        phase(s_.Gas, TReadout::GasTemperature);
        MolvexCore::ClearFloatFaults();
        return means;
    }

    // The state leaves out firstAveraged_, so a continued run must be built with the same
    // iteration count and fraction for its sums to cover the same span.
    const TReadoutMeansState& State() const { return s_; }
    void Restore(const TReadoutMeansState& state) { s_ = state; }

private:
    // Indices into the Liquid and Gas arrays. Saved states hold those arrays by position, so a
    // changed order would misread the sums of a stopped run.
    enum { Sum, Weights, PlainSum, Molecules };
    std::int32_t firstAveraged_;
    TReadoutMeansState s_;
};

// Looks up a parameter that can be swept and throws for an unknown name or a choice. Callers may
// therefore use RealMember without a null test.
const MolvexMain::TParameterField& RealField(std::string_view name)
{
    const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
    if (field == nullptr) throw TSweepError("unknown parameter " + QuotedForMessage(name));
    if (field->RealMember == nullptr)
        throw TSweepError(QuotedForMessage(name) + " is a choice, not a real; set it with --set");
    return *field;
}

} // namespace

// Without a format or precision, to_chars picks the shorter of fixed and scientific notation that
// still reads back exactly, so even extreme exponents stay short and fit the buffer.
std::string RealText(Real value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The inverse of RealText for finite values. The rejected text is quoted in the message together
// with what it was meant to set.
Real ParseValue(std::string_view text, std::string_view what)
{
    const std::optional<Real> value = ParseRealText(text);
    if (!value)
        throw TSweepError("bad value for " + std::string(what) + ": " + QuotedForMessage(text) +
                          " (expected a finite real such as 2.5e-8 or 0x8p-3)");
    return *value;
}

// Rounds up: 5 iterations at 0.5 give ceil(2.5) = 3. A fraction of 0 still gives 1, so RunOnce
// tests the fraction itself to tell whether to average.
std::int32_t AveragedIterations(std::int32_t iterations, Real fraction)
{
    if (iterations <= 0) return 0;
    const Real wanted = std::ceil(fraction * iterations);
    // Written as a negation so that a NaN lands here too and gives 1.
    if (!(wanted >= 1)) return 1;
    // Compared before the cast, so a value too large for the integer type is capped instead of
    // converted.
    return wanted >= iterations ? iterations : static_cast<std::int32_t>(wanted);
}

std::optional<TRunResult> RunOnce(const MolvexMain::TModelParameters& parameters, const TRunStart& start,
                                  std::int32_t iterations, Real averageFraction, std::stop_token stop)
{
    return RunOnce(parameters, start, iterations, averageFraction, stop, {});
}

// Sets up an engine, attaches the observers, then starts or continues the run and steps it to the
// end. Exceptions thrown inside the try block become the result's fault, while those from the
// set-up before it reach the caller.
std::optional<TRunResult> RunOnce(const MolvexMain::TModelParameters& parameters, const TRunStart& start,
                                  std::int32_t iterations, Real averageFraction, std::stop_token stop,
                                  const TRunOutputs& outputs)
{
    MolvexMain::TRunEngine engine;
    engine.SetParameters(parameters);
    MolvexCore::TModel& model = engine.Model();
    // Molecules are numbered from 1 and the saved states from 0. The loop reads MoleculeCount
    // entries, so the vector must hold that many; CheckPlan makes sure of it for a sweep.
    if (start.State)
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i)
            model.Molecules[i].Cur = (*start.State)[static_cast<std::size_t>(i - 1)];
    // With a fraction of 0 this is the last iteration, so a measuring run without averaging
    // measures that one alone.
    const std::int32_t firstAveraged = iterations - AveragedIterations(iterations, averageFraction) + 1;
    TReadoutMeans means(iterations, AveragedIterations(iterations, averageFraction));
    const bool averaged = averageFraction > 0;
    if (averaged) engine.AddObserver(means);
    TVesselEscapes escapes;
    // Attached whatever the outputs ask for, since each result needs the count of lost molecules
    // to tell whether it is valid.
    engine.AddObserver(escapes);
    // Only built when asked for: a run that does not measure keeps its cost.
    std::optional<TMeasuringObserver> measuring;
    // The observer lives in the optional, which is declared outside the try block and so outlasts
    // the iterations that notify it.
    if (outputs.Measure) engine.AddObserver(measuring.emplace(firstAveraged));
    if (outputs.Recorder != nullptr) engine.AddObserver(*outputs.Recorder);

    TRunResult result;
    try {
        std::int32_t done = 0;
        if (const TRunContinuation* from = outputs.Continued) {
            // Nothing is set up or reset: the observers go on from their sums as the model does.
            // The wall clock goes on from its saved seconds rather than counting the time stopped.
            TSavedRun run = from->Run;
            RestartClock(run, MolvexMain::LocalDayCount());
            RestoreRun(run, model);
            // The saved parameters replace those passed in, so a continued run keeps the settings
            // it was stopped with.
            engine.SetParameters(run.Parameters);
            engine.Continue();
            // The sums are put back after Continue(), so whatever the observers hold by then is
            // replaced by the saved state, including the step that weights the next iteration.
            means.Restore(from->Means);
            escapes.Restore(from->Escaped, from->EscapeIteration);
            done = from->Done;
        } else if (start.State) {
            // A resumed state brings positions and velocities but no random sequence, so the
            // generator is seeded separately before the run goes on.
            model.Seed(start.Seed);
            engine.Resume();
        } else {
            engine.Begin(start.Seed);
        }
        // Stop is polled between iterations, so a continuation describes a whole number of them. A
        // request that comes after the last iteration has no effect and the result is returned.
        for (; done < iterations; ++done) {
            if (stop.stop_requested()) {
                if (outputs.Stopped) {
                    TRunContinuation at;
                    // Everything is captured at the same boundary: after 500 iterations Done is
                    // 500, and the continued loop runs the 501st next.
                    at.Run = CaptureRun(model, engine.Method(), engine.LimitStep());
                    at.Done = done;
                    at.Means = means.State();
                    at.Escaped = escapes.Molecules();
                    at.EscapeIteration = escapes.FirstIteration();
                    outputs.Stopped(at);
                }
                return std::nullopt;
            }
            engine.RunIteration();
        }
        result.Averaged = averaged;
        result.Readouts = averaged ? means.Means() : engine.Readouts();
        if (measuring) result.Measures = measuring->Values();
        // Called inside the try block, so an exception from the callback is recorded as the run's
        // fault.
        if (outputs.Finished) outputs.Finished(engine);
    } catch (const std::exception& fault) {
        // Replaces any means with the readouts the engine holds at the fault. Observers are still
        // read below, so molecules lost before the fault are reported as well.
        result.Fault = fault.what();
        result.Readouts = engine.Readouts();
    }
    // Set outside the try block so that a faulted run is marked too; its row then has as many
    // fields as the header of a measured sweep.
    result.Measured = outputs.Measure;
    result.Escaped = escapes.Count();
    result.EscapeIteration = escapes.FirstIteration();
    return result;
}

// A fault takes precedence over lost molecules, so a run with both shows the fault's text alone.
std::string RunProblem(const TRunResult& result)
{
    if (!result.Fault.empty()) return result.Fault;
    if (result.Escaped == 0) return {};
    return "Молекулы покинули сосуд: " + std::to_string(result.Escaped) + ", с итерации " +
           std::to_string(result.EscapeIteration);
}

// Reports the first problem found. PlanRuns calls it before expanding, and its limits keep the
// integer arithmetic there within range.
void CheckPlan(const TSweepPlan& plan)
{
    // Called for its exceptions; the field it returns is not needed here.
    RealField(plan.Name);
    if (plan.Count < 1 || plan.Count > 1'000'000) throw TSweepError("the number of points must be 1 to 1000000");
    if (plan.Repeats < 1 || plan.Repeats > 1'000'000) throw TSweepError("the number of repeats must be 1 to 1000000");
    // Widened before multiplying: the largest allowed values give 10^12, too large for a 32-bit
    // int.
    long long runs = static_cast<long long>(plan.Count) * plan.Repeats;
    // Starts with the first axis so that a further axis repeating its name is caught as well. Each
    // view points into the plan's own strings.
    std::vector<std::string_view> names{plan.Name};
    for (const TSweepAxis& axis : plan.MoreAxes) {
        RealField(axis.Name);
        if (std::find(names.begin(), names.end(), axis.Name) != names.end())
            throw TSweepError(QuotedForMessage(axis.Name) + " is swept twice");
        names.push_back(axis.Name);
        if (axis.Count < 1 || axis.Count > 1'000'000) throw TSweepError("the number of points must be 1 to 1000000");
        if (!std::isfinite(axis.From) || !std::isfinite(axis.To)) throw TSweepError("the range must be finite");
        // Checked as it grows, so that the product cannot overflow.
        runs *= axis.Count;
        // Leaving early skips the checks of later axes, but the test after the loop then throws.
        if (runs > 10'000'000) break;
    }
    if (runs > 10'000'000) throw TSweepError("more than 10000000 runs in one sweep");
    if (plan.Iterations < 0) throw TSweepError("the number of iterations must not be negative");
    // Written as a negation so that a NaN fraction is refused.
    if (!(plan.AverageFraction >= 0 && plan.AverageFraction <= 1))
        throw TSweepError("the averaged fraction must be 0 to 1");
    if (!std::isfinite(plan.From) || !std::isfinite(plan.To)) throw TSweepError("the range must be finite");
    if (plan.State && plan.State->size() != static_cast<std::size_t>(MolvexCore::MoleculeCount))
        throw TSweepError("the start state must hold 100 molecules");
}

namespace {

// Point k of an axis; the run takes the value its command line carries, so that the line
// repeats it exactly.
std::string AxisValueText(Real from, Real to, int count, int point)
{
    // Five points from 1 to 3 give 1, 1.5, 2, 2.5 and 3. The end points are taken as given, free
    // of rounding. A single point counts as the last, so it takes the upper value and the division
    // by count - 1 = 0 is not reached.
    Real value = from;
    if (point == count - 1)
        value = to;
    else if (point > 0)
        value = from + (to - from) * point / (count - 1);
    return RealText(value);
}

} // namespace

// Expands the plan into one entry per run, with the repeats of a point side by side, as the
// statistics need them.
std::vector<TSweepRun> PlanRuns(const TSweepPlan& plan)
{
    CheckPlan(plan);
    std::vector<TSweepRun> runs;
    int points = plan.Count;
    // CheckPlan has limited points times repeats to 10^7, so this product fits an int.
    for (const TSweepAxis& axis : plan.MoreAxes) points *= axis.Count;
    runs.reserve(static_cast<std::size_t>(points) * static_cast<std::size_t>(plan.Repeats));
    for (int point = 0; point < points; ++point) {
        // The point's index in mixed radix, the last axis the fastest digit.
        std::vector<std::string> more(plan.MoreAxes.size());
        std::vector<Real> moreValues(plan.MoreAxes.size());
        // With 3 values on the first axis and further axes of 2 and 4, point 13 gives 13 % 4 = 1
        // with 3 left, then 3 % 2 = 1 with 1 left, which is the first axis's index.
        int rest = point;
        for (std::size_t a = plan.MoreAxes.size(); a-- > 0;) {
            const TSweepAxis& axis = plan.MoreAxes[a];
            more[a] = AxisValueText(axis.From, axis.To, axis.Count, rest % axis.Count);
            // Read back from the text rather than computed apart, so the number used and the text
            // shown cannot differ.
            moreValues[a] = ParseValue(more[a], axis.Name);
            rest /= axis.Count;
        }
        const std::string text = AxisValueText(plan.From, plan.To, plan.Count, rest);
        const Real value = ParseValue(text, plan.Name);
        // The seeds restart at FirstSeed for each point, so points are compared over the same
        // seeds. The unsigned sum wraps around past 2^32 - 1.
        for (int repeat = 0; repeat < plan.Repeats; ++repeat)
            runs.push_back({point, text, value, plan.FirstSeed + static_cast<std::uint32_t>(repeat),
                            static_cast<int>(runs.size()), more, moreValues});
    }
    return runs;
}

// Works on a copy of the base, so the plan can be shared by the worker threads.
MolvexMain::TModelParameters RunParameters(const TSweepPlan& plan, const TSweepRun& run)
{
    MolvexMain::TModelParameters parameters = plan.Base;
    // RealMember is a pointer to a member, which lets a parameter chosen by name be assigned in
    // any parameters object.
    parameters.*RealField(plan.Name).RealMember = run.Value;
    for (std::size_t a = 0; a < plan.MoreAxes.size() && a < run.MoreValues.size(); ++a)
        parameters.*RealField(plan.MoreAxes[a].Name).RealMember = run.MoreValues[a];
    return parameters;
}

// Members are initialized in declaration order: the runs come from the plan already moved into
// plan_, and their number sizes the rows and flags. The flags start out false. A plan that fails
// its check throws before any thread exists.
TSweep::TSweep(TSweepPlan plan, int jobs)
    : plan_(std::move(plan)), runs_(PlanRuns(plan_)), rows_(runs_.size()),
      ready_(std::make_unique<std::atomic<bool>[]>(runs_.size()))
{
    // The pool comes last because its threads may use the other members at once. They hold `this`,
    // so the sweep must stay at its address while they run.
    pool_ = std::make_unique<TParallelRuns>(RunCount(), jobs, [this](int index, std::stop_token stop) {
        const TSweepRun& run = runs_[static_cast<std::size_t>(index)];
        TRunStart start{run.Seed, plan_.State};
        std::optional<TRunResult> result;
        try {
            TRunOutputs outputs;
            outputs.Measure = plan_.Measure;
            result = RunOnce(RunParameters(plan_, run), start, plan_.Iterations, plan_.AverageFraction, stop, outputs);
        } catch (const std::exception& error) { // no memory for the model
            result = TRunResult{{}, false, error.what()};
            // Keeps the row as wide as the others of a measured sweep.
            result->Measured = plan_.Measure;
        }
        // A stopped run writes nothing and leaves its flag false, so Row() goes on returning null
        // for it.
        if (!result) return false;
        rows_[static_cast<std::size_t>(index)] = {run, std::move(*result)};
        // The release store follows the write of the row and pairs with the acquire load in Row():
        // a reader that sees true also sees the complete row.
        ready_[static_cast<std::size_t>(index)].store(true, std::memory_order_release);
        return true;
    });
}

TSweep::~TSweep() { pool_.reset(); }

// The range is tested before the flag is read. rows_ keeps its size after construction, so a
// returned pointer stays valid as long as the sweep.
const TSweepRow* TSweep::Row(int index) const
{
    if (index < 0 || index >= RunCount() || !ready_[static_cast<std::size_t>(index)].load(std::memory_order_acquire))
        return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

// Returns copies. While runs are still going the list can have gaps, so a position in it is not a
// run index; Run.Task gives that.
std::vector<TSweepRow> TSweep::FinishedRows() const
{
    std::vector<TSweepRow> rows;
    for (int k = 0; k < RunCount(); ++k)
        if (const TSweepRow* row = Row(k)) rows.push_back(*row);
    return rows;
}

// The columns here must match SweepFields in order and number, including the measured block that
// both add on the same condition.
std::vector<std::string> SweepHeader(std::string_view name, bool measured)
{
    std::vector<std::string> names{std::string(name), "Зерно"};
    for (const TReadout readout : SweepReadouts) names.emplace_back(MolvexMain::CaptionOf(readout));
    if (measured)
        for (int k = 0; k < MeasureCount; ++k) names.emplace_back(MeasureCaption(static_cast<TMeasure>(k)));
    names.emplace_back("Ошибка");
    return names;
}

std::vector<std::string> SweepFields(const TCsvFormat& format, const TSweepRow& row)
{
    std::string value = row.Run.ValueText;
    // The text is adapted instead of the number being formatted again, so the digits stay those
    // that read back to the exact value.
    if (format.DecimalSeparator() != '.')
        for (char& c : value)
            if (c == '.') c = format.DecimalSeparator();
    std::vector<std::string> fields{value, std::to_string(row.Run.Seed)};
    for (const TReadout readout : SweepReadouts) {
        const Real v = row.Result.Readouts[readout];
        // Means use the general number format, final readouts the format belonging to that
        // readout.
        fields.push_back(row.Result.Averaged ? format.Number(v) : format.Readout(readout, v));
    }
    if (row.Result.Measured)
        for (const double v : row.Result.Measures.Value) fields.push_back(format.Number(v));
    fields.push_back(RunProblem(row.Result));
    return fields;
}

namespace {

std::string WithSeparator(std::string text, char separator)
{
    if (separator != '.')
        for (char& c : text)
            if (c == '.') c = separator;
    return text;
}

} // namespace

// The grid's version of the header; its columns must stay in step with the SweepFields overload
// that takes a layout.
std::vector<std::string> SweepHeader(const TSweepLayout& layout)
{
    std::vector<std::string> names{layout.Keys ? "task" : "Задача"};
    names.insert(names.end(), layout.Names.begin(), layout.Names.end());
    names.emplace_back(layout.Keys ? "seed" : "Зерно");
    for (const TReadout readout : SweepReadouts)
        names.emplace_back(layout.Keys ? MolvexMain::NameOf(readout) : MolvexMain::CaptionOf(readout));
    if (layout.Measured)
        for (int k = 0; k < MeasureCount; ++k) {
            const auto measure = static_cast<TMeasure>(k);
            names.emplace_back(layout.Keys ? MeasureKey(measure) : MeasureCaption(measure));
        }
    names.emplace_back(layout.Keys ? "fault" : "Ошибка");
    names.emplace_back(layout.Keys ? "sweep" : "Прогон");
    return names;
}

std::vector<std::string> SweepFields(const TCsvFormat& format, const TSweepLayout& layout, const TSweepRow& row)
{
    std::vector<std::string> fields{std::to_string(row.Run.Task)};
    // The simple row is value, seed, readouts, measures, fault. It is taken apart so that the
    // further axes' values go between the first value and the seed, with the task before them and
    // the identity at the end.
    const std::vector<std::string> legacy = SweepFields(format, row);
    fields.push_back(legacy.front());
    for (const std::string& text : row.Run.MoreValueTexts)
        fields.push_back(WithSeparator(text, format.DecimalSeparator()));
    fields.insert(fields.end(), legacy.begin() + 1, legacy.end());
    fields.push_back(layout.Identity);
    return fields;
}

// The first row decides whether measured columns appear, so the rows must agree on it, as those of
// one plan do. With no rows the text is the preamble and a header without those columns.
std::string SweepCsv(const TCsvFormat& format, std::string_view name, const std::vector<TSweepRow>& rows)
{
    const bool measured = !rows.empty() && rows.front().Result.Measured;
    std::string text = format.Preamble() + format.HeaderLine(SweepHeader(name, measured));
    for (const TSweepRow& row : rows) text += format.DataLine(SweepFields(format, row));
    return text;
}

namespace {

// `value` gives a valid run's value, or nothing when the run has none.
std::vector<TPointStatistics> PointStatisticsOf(const std::vector<TSweepRow>& rows,
                                                const std::function<std::optional<Real>(const TSweepRow&)>& value)
{
    // Groups rows by consecutive equal point numbers. Rows of a point that were not adjacent would
    // give separate entries for it.
    std::vector<TPointStatistics> points;
    std::size_t k = 0;
    while (k < rows.size()) {
        const int point = rows[k].Run.Point;
        TPointStatistics statistics;
        statistics.Value = rows[k].Run.Value;
        statistics.Point = point;
        Real sum = 0;
        std::vector<Real> values;
        // Advances k past invalid rows too, so the outer loop moves on even when the point yields
        // nothing and is left out.
        for (; k < rows.size() && rows[k].Run.Point == point; ++k) {
            if (!rows[k].Result.Valid()) continue;
            const std::optional<Real> v = value(rows[k]);
            if (!v) continue;
            values.push_back(*v);
            sum += values.back();
        }
        if (values.empty()) continue;
        statistics.Runs = static_cast<int>(values.size());
        statistics.Mean = sum / statistics.Runs;
        if (values.size() > 1) {
            Real squares = 0;
            // Dividing by n - 1 needs two values. For 2, 4 and 6 the mean is 4, the squares sum to
            // 8, the deviation is sqrt(8 / 2) = 2 and the standard error 2 / sqrt(3), about 1.15.
            for (const Real v : values) squares += (v - statistics.Mean) * (v - statistics.Mean);
            statistics.Deviation = std::sqrt(squares / (statistics.Runs - 1));
            statistics.StandardError = statistics.Deviation / std::sqrt(Real(statistics.Runs));
        }
        points.push_back(statistics);
    }
    // Overflow or invalid operations in these sums leave floating-point flags that a later test of
    // the model could take for its own.
    MolvexCore::ClearFloatFaults();
    return points;
}

} // namespace

std::vector<TPointStatistics> PointStatistics(const std::vector<TSweepRow>& rows, TReadout readout)
{
    return PointStatisticsOf(rows, [readout](const TSweepRow& row) { return row.Result.Readouts[readout]; });
}

std::vector<TPointStatistics> PointStatistics(const std::vector<TSweepRow>& rows, TMeasure measure)
{
    return PointStatisticsOf(rows, [measure](const TSweepRow& row) -> std::optional<Real> {
        const double v = row.Result.Measures[measure];
        // An unmeasured run is left out as well as a NaN, so Runs can be smaller than the number
        // of valid runs.
        if (!row.Result.Measured || std::isnan(v)) return std::nullopt;
        return v;
    });
}

// Averages over each point first and then fits a line, so each point weighs the same however many
// of its runs were valid.
TSweepHeatCapacity SweepHeatCapacity(const TSweepPlan& plan, const std::vector<TSweepRow>& rows)
{
    // Per point: the mean over its valid runs of E in kelvin per molecule, and of T.
    std::vector<double> energies, temperatures;
    std::size_t k = 0;
    while (k < rows.size()) {
        const int point = rows[k].Run.Point;
        double e = 0, t = 0;
        int runs = 0;
        for (; k < rows.size() && rows[k].Run.Point == point; ++k) {
            if (!rows[k].Result.Valid()) continue;
            // Worked out per run because the swept parameter may itself be U0 or Boltzmann, which
            // changes the conversion from point to point.
            const MolvexMain::TModelParameters parameters = RunParameters(plan, rows[k].Run);
            const double kelvinPerU0 = static_cast<double>(parameters.U0 / parameters.Boltzmann);
            e += static_cast<double>(rows[k].Result.Readouts[TReadout::TotalE]) * kelvinPerU0;
            t += static_cast<double>(rows[k].Result.Readouts[TReadout::Temperature]);
            ++runs;
        }
        if (runs == 0) continue;
        energies.push_back(e / runs);
        temperatures.push_back(t / runs);
    }
    TSweepHeatCapacity capacity;
    capacity.Points = static_cast<int>(energies.size());
    // Known stays false here, while Points still tells how many points were usable.
    if (capacity.Points < 2) return capacity;
    const double n = capacity.Points;
    double meanE = 0, meanT = 0;
    for (int j = 0; j < capacity.Points; ++j) {
        meanE += energies[j] / n;
        meanT += temperatures[j] / n;
    }
    double tt = 0, te = 0;
    for (int j = 0; j < capacity.Points; ++j) {
        // For T = 100, 110, 120 and E = 150, 165, 183 the means are 110 and 166, tt = 200 and te =
        // 330, so the slope is 1.65.
        tt += (temperatures[j] - meanT) * (temperatures[j] - meanT);
        te += (temperatures[j] - meanT) * (energies[j] - meanE);
    }
    // Equal temperatures give tt = 0 and no slope. The negated test also catches a NaN.
    if (!(tt > 0) || !std::isfinite(te)) return capacity;
    capacity.Known = true;
    capacity.PerMoleculeInK = te / tt;
    // A line through two points leaves no scatter to judge by, and n - 2 would be 0.
    capacity.StandardError = std::numeric_limits<double>::quiet_NaN();
    if (capacity.Points > 2) {
        double residuals = 0;
        for (int j = 0; j < capacity.Points; ++j) {
            // The distance of a point from the fitted line. In the example above these are 0.5, -1
            // and 0.5, so the squares sum to 1.5 and the error is sqrt(1.5 / 1 / 200), about
            // 0.087.
            const double r = energies[j] - meanE - capacity.PerMoleculeInK * (temperatures[j] - meanT);
            residuals += r * r;
        }
        capacity.StandardError = std::sqrt(residuals / (n - 2) / tt);
    }
    MolvexCore::ClearFloatFaults();
    return capacity;
}

// A row that both faulted and lost molecules counts as faulted, as in RunProblem, so the two
// counts add up to the number of invalid rows.
TInvalidRuns CountInvalidRuns(const std::vector<TSweepRow>& rows)
{
    TInvalidRuns invalid;
    for (const TSweepRow& row : rows) {
        if (!row.Result.Fault.empty())
            ++invalid.Faulted;
        else if (row.Result.Escaped > 0)
            ++invalid.Escaped;
    }
    return invalid;
}

} // namespace MolvexAnalysis
