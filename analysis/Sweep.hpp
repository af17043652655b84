#pragma once

#include "CsvWriter.hpp"
#include "ParallelRuns.hpp"
#include "Parameters.hpp"
#include "Readouts.hpp"
#include "RunEngine.hpp"
#include "SavedRun.hpp"
#include "SweepMeasures.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

using MolvexCore::Real;

// A sweep that cannot be set up: the message says what is wrong.
class TSweepError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The readouts a sweep row holds, in screen order: all but the wall clock and the rate taken
// from it, which differ between two runs of the same seed.
inline constexpr auto SweepReadouts = [] {
    using MolvexMain::TReadout;
    std::array<TReadout, MolvexMain::ReadoutCount - 2> list{};
    std::size_t n = 0;
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<TReadout>(k);
        if (readout != TReadout::WallClock && readout != TReadout::IterationRate) list[n++] = readout;
    }
    return list;
}();

// The shortest C-locale text that reads back to the same 80-bit value, as command lines carry it.
std::string RealText(Real value);
// A real as command lines carry it (ParseRealText); throws TSweepError naming `what`.
Real ParseValue(std::string_view text, std::string_view what);

// The sums behind a run's means over model time, as they stand after an iteration.
struct TReadoutMeansState {
    Real Step = 0; // the step the next iteration integrates
    std::array<Real, MolvexMain::ReadoutCount> Sums{};
    std::array<Real, MolvexMain::ReadoutCount> PlainSums{};
    Real Weights = 0;
    std::int32_t Count = 0;
    MolvexMain::TReadoutValues Last;
    // Per phase: weight x molecules x temperature, weight x molecules, and the same unweighted.
    std::array<Real, 4> Liquid{};
    std::array<Real, 4> Gas{};
};

// A run stopped between two iterations, with everything its row depends on: continued, it gives
// the row, bit for bit, that the run gives without the stop.
struct TRunContinuation {
    TSavedRun Run;
    std::int32_t Done = 0; // iterations run
    TReadoutMeansState Means;
    std::vector<int> Escaped; // the molecules found far outside, in order of their numbers
    std::int32_t EscapeIteration = 0;
};

// What one run starts from besides its parameters: the seed, and the molecules' positions and
// velocities when the run resumes from a saved state instead of a fresh set-up.
struct TRunStart {
    std::uint32_t Seed = 1;
    std::shared_ptr<const std::vector<MolvexCore::TMoleculeState>> State; // 100 states, or null
};

// A run's result: its final readouts, or their means over its last iterations, and the fault
// that ended it early (then the readouts are those the fault left).
struct TRunResult {
    MolvexMain::TReadoutValues Readouts;
    bool Averaged = false;
    std::string Fault;
    // Molecules the walls found far outside the vessel, and the iteration that first showed it:
    // such a run's readouts describe no gas in the vessel.
    int Escaped = 0;
    std::int32_t EscapeIteration = 0;
    // Whether the run measured, and what: over the part its readouts are averaged over; NaN when
    // it faulted.
    bool Measured = false;
    TMeasuredValues Measures = {};

    // Neither faulted nor lost molecules: a point of the sweep's means.
    bool Valid() const { return Fault.empty() && Escaped == 0; }
};

// What is wrong with a run, as the table's last column says it; empty for a valid run.
std::string RunProblem(const TRunResult& result);

// One headless run on its own TModel, as molvex-sim runs it: the same parameters and seed give
// the same readouts bit for bit. `averageFraction` 0 keeps the final readouts. The means are
// over model time, each iteration's readouts weighted by the step it integrated, so that a
// variable step does not weight the short steps' crowded states more; the phase temperatures
// are weighted by the phase's count too, so an empty phase adds nothing. Returns nothing when
// stopped before its end.
std::optional<TRunResult> RunOnce(const MolvexMain::TModelParameters& parameters, const TRunStart& start,
                                  std::int32_t iterations, Real averageFraction, std::stop_token stop = {});

// A single run's own outputs besides its row: an observer that records it (notified after the
// run's own, so it changes nothing), what to do with the engine after the last iteration
// when the run neither faulted nor was stopped, and with where it stood when it was stopped.
// With Continued, the run goes on from where it was stopped instead of from its start. With
// Measure, the measured physics of the averaged part joins the result; a continuation does not
// hold the observers' sums, so a continued run measures only what it runs itself.
struct TRunOutputs {
    MolvexMain::TRunObserver* Recorder = nullptr;
    std::function<void(const MolvexMain::TRunEngine&)> Finished;
    std::function<void(const TRunContinuation&)> Stopped;
    const TRunContinuation* Continued = nullptr;
    bool Measure = false;
};
std::optional<TRunResult> RunOnce(const MolvexMain::TModelParameters& parameters, const TRunStart& start,
                                  std::int32_t iterations, Real averageFraction, std::stop_token stop,
                                  const TRunOutputs& outputs);

// The iterations whose readouts are averaged: the last ceil(F N), at least one.
std::int32_t AveragedIterations(std::int32_t iterations, Real fraction);

// One more parameter of a grid: Count values from From to To, spaced as the first axis's.
struct TSweepAxis {
    std::string Name;
    Real From = 0;
    Real To = 0;
    int Count = 1;
};

// Points x seeds, the repeats of a point together.
struct TSweepPlan {
    MolvexMain::TModelParameters Base = MolvexMain::DefaultParameters();
    std::string Name = "StartEk"; // a real parameter, as --set names it
    Real From = 0;
    Real To = 0;
    int Count = 1;
    int Repeats = 1;
    // Enough for the start-up to relax (about 20,000 default iterations) and the walls' pressure
    // to be hit, the means over the last half: an equilibrium, not the start-up.
    std::int32_t Iterations = 20000;
    std::uint32_t FirstSeed = 1;
    Real AverageFraction = 0.5L; // 0: final readouts
    std::shared_ptr<const std::vector<MolvexCore::TMoleculeState>> State;
    // A grid's further axes: the product of all ranges, the first axis (Name) varying slowest,
    // each of these faster than the one before it, the repeats fastest of all.
    std::vector<TSweepAxis> MoreAxes;
    bool Measure = false; // every row with the measured physics of its averaged part
};

struct TSweepRun {
    int Point = 0;         // the grid point, counted as the runs are
    std::string ValueText; // RealText of Value
    Real Value = 0;
    std::uint32_t Seed = 0;
    int Task = 0;                            // the run's place in the plan's order
    std::vector<std::string> MoreValueTexts; // one per further axis
    std::vector<Real> MoreValues;
};

struct TSweepRow {
    TSweepRun Run;
    TRunResult Result;
};

// Throws TSweepError for a plan that cannot run.
void CheckPlan(const TSweepPlan& plan);
// The runs in row order: point k's value is From + (To - From) k / (Count - 1), the last To.
std::vector<TSweepRun> PlanRuns(const TSweepPlan& plan);
// The plan's base parameters with the run's value in place.
MolvexMain::TModelParameters RunParameters(const TSweepPlan& plan, const TSweepRun& run);

// The runs of a plan on `jobs` threads, started at construction. Each row is readable as soon
// as its run has finished; a cancelled run leaves no row.
class TSweep {
public:
    TSweep(TSweepPlan plan, int jobs);
    ~TSweep();

    const TSweepPlan& Plan() const { return plan_; }
    const std::vector<TSweepRun>& Runs() const { return runs_; }
    int RunCount() const { return static_cast<int>(runs_.size()); }
    int Done() const { return pool_->Done(); }
    bool Finished() const { return pool_->Finished(); }
    void Cancel() { pool_->RequestStop(); }
    void Wait() { pool_->Wait(); }

    // Null until the run has finished.
    const TSweepRow* Row(int index) const;
    // The finished rows in row order.
    std::vector<TSweepRow> FinishedRows() const;

private:
    TSweepPlan plan_;
    std::vector<TSweepRun> runs_;
    std::vector<TSweepRow> rows_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
    std::unique_ptr<TParallelRuns> pool_; // last: joined before the rows go
};

// The CSV of a sweep: the parameter's value, the seed, the readouts, the measured physics when
// measured (the fields come with a row that was), the fault.
std::vector<std::string> SweepHeader(std::string_view name, bool measured = false);
std::vector<std::string> SweepFields(const TCsvFormat& format, const TSweepRow& row);

// The table of a grid or of a sweep whose rows are run one per task: the task index first, the
// value of every swept parameter, the seed, the readouts, the fault, and last the sweep's
// identity ("ID/N", N the number of runs) so that rows from elsewhere can be put together and
// checked. Keys instead of captions for the readouts give stable ASCII names.
struct TSweepLayout {
    std::vector<std::string> Names; // the swept parameters, the first axis first
    bool Keys = false;
    std::string Identity; // "ID/N"
    bool Measured = false;
};
std::vector<std::string> SweepHeader(const TSweepLayout& layout);
std::vector<std::string> SweepFields(const TCsvFormat& format, const TSweepLayout& layout, const TSweepRow& row);
// A whole file: preamble, header, one line per row.
std::string SweepCsv(const TCsvFormat& format, std::string_view name, const std::vector<TSweepRow>& rows);

// One point of a sweep over its seeds: the readout's mean and sample standard deviation over
// the valid runs (deviation 0 for a single run), and the standard error of that mean, SD / sqrt(R):
// the deviation says how far one run scatters, the error how well the mean is known.
struct TPointStatistics {
    Real Value = 0;
    int Point = 0; // the grid point, as TSweepRun counts it
    Real Mean = 0;
    Real Deviation = 0;
    Real StandardError = 0;
    int Runs = 0;
};
// In the order of the points; a point without a valid run is left out.
std::vector<TPointStatistics> PointStatistics(const std::vector<TSweepRow>& rows, MolvexMain::TReadout readout);
// The same of a measured quantity, leaving out the runs that could not measure it (NaN).
std::vector<TPointStatistics> PointStatistics(const std::vector<TSweepRow>& rows, TMeasure measure);

// The heat capacity across a sweep's points, Cv = dE/dT: the least-squares slope of the points'
// mean total energy (each run's U0 and k turning it into kelvin per molecule) against their mean
// temperature, with the slope's standard error from the points' scatter about the line (NaN
// with two points). In units of N k. A sweep over StartEk of an isolated gas moves E and T
// together; one over the wall temperature, with thermal walls, does too.
struct TSweepHeatCapacity {
    bool Known = false; // two valid points at different temperatures at least
    double PerMoleculeInK = 0;
    double StandardError = 0;
    int Points = 0;
};
TSweepHeatCapacity SweepHeatCapacity(const TSweepPlan& plan, const std::vector<TSweepRow>& rows);

// The rows that faulted, and those that lost molecules without a fault.
struct TInvalidRuns {
    int Faulted = 0;
    int Escaped = 0;
};
TInvalidRuns CountInvalidRuns(const std::vector<TSweepRow>& rows);

} // namespace MolvexAnalysis
