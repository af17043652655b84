#pragma once

#include "IntegratorTest.hpp"
#include "Sweep.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MolvexSim {

using MolvexCore::Real;

// molvex-sim's options for sweeps, single rows and the integrator test, as its parser reads them.
struct TSweepCommandOptions {
    std::optional<std::string> Sweep; // NAME=FROM:TO:COUNT
    std::optional<long long> Repeats;
    std::optional<long long> Jobs;
    std::optional<Real> Average;
    std::optional<std::string> CsvFile;
    bool List = false;
    bool Row = false;
    bool Header = false;
    bool IntegratorTest = false;
    // The last --set NAME=VALUE: the parameter a single row reports.
    std::optional<std::string> LastSet;
    // Indices in argv of what the listed commands leave out: the sweep's own options and --seed.
    std::vector<int> OwnArguments;

    bool Active() const
    {
        // --csv alone records a single run: molvex-sim's own.
        return Sweep || Repeats || Jobs || Average || List || Row || Header || IntegratorTest;
    }
    // Marks argv[first..last] as the sweep's own.
    void Own(int first, int last)
    {
        for (int k = first; k <= last; ++k) OwnArguments.push_back(k);
    }
};

// Text to an output that keeps its own failures (molvex-sim's checked outputs).
using TWrite = std::function<void(std::string_view)>;

// What the rest of the command line gave: applied to every run.
struct TSimSettings {
    MolvexMain::TModelParameters Parameters;
    long long Iterations = 1000;
    std::optional<std::uint32_t> Seed;
    const MolvexCore::TModel* State = nullptr; // the model holding a --state file's molecules
    bool Dump = false;
    TWrite Out;                                         // standard output
    std::function<TWrite(const std::string&)> OpenFile; // for --csv; throws when it cannot
};

// Runs what the options ask for and returns the exit status: 0, 1 for a single row that
// faulted, 2 after printing "error: ..." for options that do not fit together. A failed write
// is the outputs' own to report.
int RunSweepCommand(const TSweepCommandOptions& options, const TSimSettings& settings, int argc, char** argv);

// NAME=FROM:TO:COUNT into the plan; throws TSweepError.
void ParseSweepAxis(std::string_view text, MolvexAnalysis::TSweepPlan& plan);

} // namespace MolvexSim
