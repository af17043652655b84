#pragma once

#include "CsvWriter.hpp"
#include "ParallelRuns.hpp"
#include "Parameters.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MolvexAnalysis {

using MolvexCore::Real;

inline constexpr int MethodCount = 3;
// The steps of the test: the base step, its half and its quarter, over the same model time.
inline constexpr std::array<int, 3> StepDivisors{1, 2, 4};

struct TIntegratorTestPlan {
    // DeltaEk is set to 0 and the base step rule is used: only the integrator changes the energy.
    MolvexMain::TModelParameters Base = MolvexMain::DefaultParameters();
    std::uint32_t Seed = 1;
    std::int32_t Iterations = 1000; // at the base step; the half step runs twice as many
    int Samples = 200;              // points kept per curve
    // The reversal's equilibration and its longest N, in multiples of Iterations.
    std::int32_t EquilibrationFactor = 20;
    std::int32_t ReversalFactor = 100;
};

// The parameters every run of the test starts from.
MolvexMain::TModelParameters TestParameters(const TIntegratorTestPlan& plan);

// The reversal starts from a state equilibrated over EquilibrationFactor x Iterations (the
// start-up's single speed relaxes in about 20,000 default iterations) and runs N = 1, 3, 10, 30,
// ... steps forward and back, up to ReversalFactor x Iterations or until the distance reaches
// half the vessel.
std::int32_t EquilibrationIterations(const TIntegratorTestPlan& plan);
std::int32_t LongestReversal(const TIntegratorTestPlan& plan);
// The reversal's distance, relative to the vessel size, at which the curve is complete.
inline constexpr double ReversalEnd = 0.5;

// One method at one step: |E(t) - E(0)| / |E(0)| against model time. E is the test's own
// energy: kinetic, pair and the field's -m g y (the field pulls towards +y), so that a run in a
// field conserves it; the demonstration's total energy leaves the field out.
struct TEnergyCurve {
    int Method = 0;
    int Divisor = 1;
    Real TimeStep = 0;
    std::vector<Real> Time;
    std::vector<Real> RelativeError;
    Real MaxDrift = 0; // the largest relative error of the run
    // A wall hit reflects a molecule with an error of first order in the step whatever the
    // method: the drift before the first hit, and the model time up to it (the run's when none).
    Real HitFreeDrift = 0;
    Real HitFreeTime = 0;
    std::int32_t WallHits = 0;
    double SecondsPerIteration = 0;
    std::string Fault;
};

// From the equilibrated state: N steps forward, every velocity reversed, N steps back.
struct TReversal {
    std::int32_t Steps = 0;
    Real Distance = 0; // the largest distance of a molecule from its start
    Real Relative = 0; // Distance over the vessel size
    std::string Fault;
};

// The reversals of one method at the base step, or of Verlet with the adaptive step rule.
inline constexpr int ReversalCount = MethodCount + 1;
inline constexpr int AdaptiveReversal = MethodCount;
struct TReversalCurve {
    int Method = 0;
    bool Adaptive = false;
    std::vector<TReversal> Points; // N growing
    std::string Fault;
};

struct TMethodSummary {
    std::array<Real, 3> MaxDrift{};     // over the whole run
    std::array<Real, 3> HitFreeDrift{}; // before each run's first wall hit
    // The slope of log(drift) against log(step) through the three hit-free drifts.
    Real Order = 0;
    // The same slope from the whole runs' drifts: not an order once a wall was hit.
    Real WholeRunOrder = 0;
    Real HitFreeTime = 0;      // the shortest of the three
    std::int32_t WallHits = 0; // in the base step's run
    // The drifts fall by the same factor from h to h/2 as from h/2 to h/4, over a span of
    // more than a few steps: only then is Order the method's order.
    bool OrderMeaningful = false;
    double SecondsPerIteration = 0; // at the base step
    std::string Fault;
};

// The measured order from the drifts at steps h, h/2, h/4: log2(d(h) / d(h/4)) / 2.
Real ConvergenceOrder(const std::array<Real, 3>& drifts);

TEnergyCurve RunEnergyCurve(const TIntegratorTestPlan& plan, int method, int divisor, std::stop_token stop = {});
// Curve `index` of the reversal: a method, or AdaptiveReversal.
TReversalCurve RunReversalCurve(const TIntegratorTestPlan& plan, int index, std::stop_token stop = {});

// The nine curves and the four reversals on `jobs` threads, started at construction.
class TIntegratorTest {
public:
    static constexpr int CurveCount = MethodCount * 3;

    TIntegratorTest(TIntegratorTestPlan plan, int jobs);
    ~TIntegratorTest();

    const TIntegratorTestPlan& Plan() const { return plan_; }
    int RunCount() const { return CurveCount + ReversalCount; }
    int Done() const { return pool_->Done(); }
    bool Finished() const { return pool_->Finished(); }
    void Cancel() { pool_->RequestStop(); }
    void Wait() { pool_->Wait(); }

    // Null until finished; curve index = method * 3 + step.
    const TEnergyCurve* Curve(int index) const;
    const TReversalCurve* ReversalCurve(int index) const;
    // Verlet's reversal at its longest N.
    const TReversal* Reversal() const;
    // Needs the method's three curves.
    TMethodSummary Summary(int method) const;

private:
    TIntegratorTestPlan plan_;
    std::array<TEnergyCurve, CurveCount> curves_;
    std::array<TReversalCurve, ReversalCount> reversals_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
    std::unique_ptr<TParallelRuns> pool_;
};

// The curves as CSV: method, step, model time, relative error, one line per sample.
std::string IntegratorTestCsv(const TIntegratorTest& test, const TCsvFormat& format);

// The test's table as text, one line per method, one per point of the reversals, then the notes.
std::string IntegratorTestTable(const TIntegratorTest& test);

// What a student must be told to read the results right: orders that are not orders, the two
// second-order methods that are one, what the reversals show. In Russian, one line each.
std::vector<std::string> IntegratorTestNotes(const TIntegratorTest& test);

// The methods' names as the start panel shows them.
const char* MethodName(int method);
// A reversal curve's name: the method's, or Verlet's with the adaptive step.
std::string ReversalName(int index);

} // namespace MolvexAnalysis
