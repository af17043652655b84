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
    std::vector<std::string> Sweeps; // NAME=FROM:TO:COUNT each, the first varying slowest
    std::optional<long long> Repeats;
    std::optional<long long> Jobs;
    std::optional<Real> Average;
    // The sweep's table; with --task or --row the run's recording, a name template.
    std::optional<std::string> CsvFile;
    long long CsvEvery = 1;
    std::optional<std::string> SaveFile; // with --task or --row, a name template
    std::optional<std::string> MetaFile; // with --task, a name template
    // With --task or --row: the checkpoint of the same run stopped by a signal, a name template.
    std::optional<std::string> ResumeFile;
    std::optional<long long> Task;
    bool Count = false;
    bool List = false;
    bool Row = false;
    bool Header = false;
    bool IntegratorTest = false;
    bool Keys = false;    // --columns keys
    bool Measure = false; // --measure: rows with the measured physics of the averaged part
    std::optional<std::vector<std::string>> MergeFiles;
    // Every --set NAME=VALUE in order: a single row reports the last one's parameter, or with
    // keys every one's.
    std::vector<std::string> Sets;
    // Indices in argv of what the listed commands leave out: the sweep's own options and --seed.
    std::vector<int> OwnArguments;
    // What the listed --task commands leave out: the options that run the whole sweep here.
    std::vector<int> WholeSweepArguments;
    // The per-run file names (--csv, --save, --meta): each listed command carries its own.
    std::vector<int> TemplateArguments;

    bool Active() const
    {
        // --csv alone records a single run: molvex-sim's own.
        return !Sweeps.empty() || Repeats || Jobs || Average || List || Row || Header || IntegratorTest || Task ||
               Count || MergeFiles || MetaFile || Keys || Measure;
    }
    // Marks argv[first..last] as the sweep's own.
    void Own(int first, int last)
    {
        for (int k = first; k <= last; ++k) OwnArguments.push_back(k);
    }
    void OwnWhole(int first, int last)
    {
        Own(first, last);
        for (int k = first; k <= last; ++k) WholeSweepArguments.push_back(k);
    }
    void Template(int first, int last)
    {
        for (int k = first; k <= last; ++k) TemplateArguments.push_back(k);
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
// faulted, 2 after printing "error: ..." for options that do not fit together, 4 when a stop
// signal ended it early. A failed write is the outputs' own to report, except for the per-run
// files of --task and --row, reported here with 3.
int RunSweepCommand(const TSweepCommandOptions& options, const TSimSettings& settings, int argc, char** argv);

// NAME=FROM:TO:COUNT into the plan; throws TSweepError.
void ParseSweepAxis(std::string_view text, MolvexAnalysis::TSweepPlan& plan);
// Every --sweep into one plan's axes, the first one's as the plan's own; throws TSweepError.
void ParseSweepAxes(const std::vector<std::string>& texts, MolvexAnalysis::TSweepPlan& plan);

// A per-run file name: "{task}" replaced by the task's index, the only placeholder; any other
// brace is refused (TSweepError), as is "{task}" where there is no task (a single --row).
std::string ExpandNameTemplate(std::string_view name, std::optional<long long> task, std::string_view what);

// Text as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// The rows of per-task files (each --task's output) as one table in task order; throws
// TSweepError naming a duplicate or missing task, or rows from another sweep.
std::string MergeTaskTables(const std::vector<std::pair<std::string, std::string>>& files);

} // namespace MolvexSim
