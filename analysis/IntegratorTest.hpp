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
};

// The parameters every run of the test starts from.
MolvexMain::TModelParameters TestParameters(const TIntegratorTestPlan& plan);

// One method at one step: |E(t) - E(0)| / |E(0)| against model time.
struct TEnergyCurve {
    int Method = 0;
    int Divisor = 1;
    Real TimeStep = 0;
    std::vector<Real> Time;
    std::vector<Real> RelativeError;
    Real MaxDrift = 0; // the largest relative error of the run
    double SecondsPerIteration = 0;
    std::string Fault;
};

// Verlet run forward, every velocity reversed, and run back over the same steps.
struct TReversal {
    std::int32_t Steps = 0;
    Real Distance = 0; // the largest distance of a molecule from its start
    Real Relative = 0; // Distance over the vessel size
    std::string Fault;
};

struct TMethodSummary {
    std::array<Real, 3> MaxDrift{};
    // The slope of log(drift) against log(step) through the three steps.
    Real Order = 0;
    double SecondsPerIteration = 0; // at the base step
    std::string Fault;
};

// The measured order from the drifts at steps h, h/2, h/4: log2(d(h) / d(h/4)) / 2.
Real ConvergenceOrder(const std::array<Real, 3>& drifts);

TEnergyCurve RunEnergyCurve(const TIntegratorTestPlan& plan, int method, int divisor, std::stop_token stop = {});
TReversal RunReversal(const TIntegratorTestPlan& plan, std::stop_token stop = {});

// The nine curves and the reversal on `jobs` threads, started at construction.
class TIntegratorTest {
public:
    static constexpr int CurveCount = MethodCount * 3;

    TIntegratorTest(TIntegratorTestPlan plan, int jobs);
    ~TIntegratorTest();

    const TIntegratorTestPlan& Plan() const { return plan_; }
    int RunCount() const { return CurveCount + 1; }
    int Done() const { return pool_->Done(); }
    bool Finished() const { return pool_->Finished(); }
    void Cancel() { pool_->RequestStop(); }
    void Wait() { pool_->Wait(); }

    // Null until finished; curve index = method * 3 + step.
    const TEnergyCurve* Curve(int index) const;
    const TReversal* Reversal() const;
    // Needs the method's three curves.
    TMethodSummary Summary(int method) const;

private:
    TIntegratorTestPlan plan_;
    std::array<TEnergyCurve, CurveCount> curves_;
    TReversal reversal_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
    std::unique_ptr<TParallelRuns> pool_;
};

// The curves as CSV: method, step, model time, relative error, one line per sample.
std::string IntegratorTestCsv(const TIntegratorTest& test, const TCsvFormat& format);

// The test's table as text, one line per method, then the reversal.
std::string IntegratorTestTable(const TIntegratorTest& test);

// The methods' names as the start panel shows them.
const char* MethodName(int method);

} // namespace MolvexAnalysis
