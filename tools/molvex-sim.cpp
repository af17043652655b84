// The model without a window: benchmarks, batch runs and exact comparisons. Options are listed
// in SimOptions.cpp, exit statuses in SimExitStatus.hpp; `molvex-sim --help` shows both.
#include "CheckedOutput.hpp"
#include "Clock.hpp"
#include "EventText.hpp"
#include "FileAccess.hpp"
#include "FloatFault.hpp"
#include "Model.hpp"
#include "ObservablesCsv.hpp"
#include "Parameters.hpp"
#include "PartFile.hpp"
#include "Preset.hpp"
#include "QuotedText.hpp"
#include "RealText.hpp"
#include "RecordingCsv.hpp"
#include "ReplayCsv.hpp"
#include "RunArguments.hpp"
#include "RunEngine.hpp"
#include "SavedRun.hpp"
#include "SimExitStatus.hpp"
#include "SimHelp.hpp"
#include "SimOptions.hpp"
#include "StartPanelFill.hpp"
#include "StateText.hpp"
#include "StopSignal.hpp"
#include "SweepCommand.hpp"
#include "VesselEscapes.hpp"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using MolvexCore::Real;
using MolvexCore::TModel;

// A bad command line: exit status 2.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line as parsed, read by CheckFilesDistinct and RunMain. Values that a sweep needs
// too are stored twice, here and in `sweep`, so a new option that serves both modes has to set
// both. With --replay, RunMain later overwrites the parameters, the seed and the events from the
// table.
struct Options {
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    long long iterations = MolvexSim::DefaultIterations;
    // Empty when no seed was given, which 0 could not say, since 0 is itself an accepted seed.
    // RunMain then takes one from HighResolutionSeed, so only a run given --seed can be repeated.
    std::optional<std::uint32_t> seed;
    std::optional<std::string> stateFile;
    bool dump = false;
    bool help = false;
    bool version = false;
    MolvexSim::TSweepCommandOptions sweep;
    std::optional<std::string> csvFile;
    std::optional<std::string> observablesFile;
    // One interval for both the CSV and the observables of a single run.
    long long csvEvery = 1;
    std::optional<std::string> resumeFile;
    std::optional<std::string> saveFile;
    std::vector<MolvexMain::TRunEvent> events;
    // Kept apart from `events` because a file given with --events counts as given even if it
    // yields no change; it is also what refuses a second --events.
    bool hasEvents = false;
    // Every preset path is kept for the overwrite check in CheckFilesDistinct, though only the
    // last preset read decides the parameters.
    std::vector<std::string> presetFiles;
    bool parametersGiven = false; // by --set or --preset, whatever the values
    bool iterationsGiven = false;
    std::optional<std::string> replayFile;
    const char* replayConflict = nullptr; // the first option that gives what the replay's table does
};

std::string BadValue(const std::string& name, const std::string& text)
{
    return "bad value for " + name + ": " + MolvexAnalysis::QuotedForMessage(text);
}

Real ParseReal(const std::string& name, const std::string& text)
{
    const std::optional<Real> value = MolvexAnalysis::ParseRealText(text);
    if (!value) throw TUsageError(BadValue(name, text) + " (expected a finite real such as 2.5e-8 or 0x8p-3)");
    return *value;
}

// The bounds are long long so that --seed can pass 0xffffffff, which a 32-bit int cannot hold.
// Callers that narrow the result rely on these bounds: the seed's cast to 32 bits loses nothing
// because of them.
long long ParseInteger(const std::string& name, const std::string& text, long long low, long long high)
{
    const std::optional<long long> value = MolvexAnalysis::ParseIntegerText(text, low, high);
    if (!value) throw TUsageError(BadValue(name, text));
    return *value;
}

// NAME=VALUE into its parameter; an integer choice must be one of its values.
void SetParameter(const std::string& assignment, MolvexMain::TModelParameters& parameters)
{
    // The split is at the first '=', so any later one belongs to the value. Without an '=' the
    // name is the whole text, and the check below throws before `eq + 1` is used.
    const auto eq = assignment.find('=');
    const std::string name = assignment.substr(0, eq);
    if (eq == std::string::npos)
        throw TUsageError("expected NAME=VALUE after --set, not " + MolvexAnalysis::QuotedForMessage(assignment));
    const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
    if (field == nullptr) throw TUsageError("unknown parameter " + MolvexAnalysis::QuotedForMessage(name));
    if (const std::optional<std::string> problem =
            MolvexAnalysis::SetParameterText(*field, std::string_view(assignment).substr(eq + 1), parameters))
        throw TUsageError(*problem);
}

// Walks the arguments once, left to right, and throws TUsageError at the first bad one. Rules that
// involve two options are checked after the loop, so they hold whichever option came first. Files
// given with --preset and --events are read here, during parsing, and their errors become usage
// errors.
Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        const int at = k; // where the option starts, for the sweep's listed commands
        // "--name=VALUE" as well as "--name VALUE".
        std::optional<std::string> attached;
        // Only the first '=' splits, so "--set=NAME=2.5" becomes "--set" with the value
        // "NAME=2.5", which SetParameter splits again. "--csv=" attaches an empty value, which
        // still counts as given. An argument without the leading "--" is left whole.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const MolvexSim::TSimOption* option = MolvexSim::FindSimOption(arg);
        if (option == nullptr) throw TUsageError("unknown option " + MolvexAnalysis::QuotedForMessage(arg));
        if (attached && option->Argument.empty()) throw TUsageError("option " + arg + " takes no value");
        // Gives the option's value and, unless it was attached, moves k on to it. It must be
        // called once per option, and before `k` is handed to the sweep: "--seed 7" at position 3
        // then gives at = 3 and k = 4, while "--seed=7" gives 3 and 3.
        const auto next = [&]() -> std::string {
            if (attached) return *attached;
            if (k + 1 >= argc) throw TUsageError("missing value after " + arg);
            return argv[++k];
        };
        if (arg == "--help") {
            // Returns at once: later arguments are not looked at and the checks after the loop are
            // skipped, but a mistake before --help has already thrown.
            options.help = true;
            return options;
        } else if (arg == "--version") {
            options.version = true;
            return options;
        } else if (arg == "--set") {
            const std::string assignment = next();
            // Applied at once, so of two settings of one parameter the later wins. The text is
            // also kept in the sweep's list, but only after SetParameter has accepted it.
            SetParameter(assignment, options.parameters);
            options.sweep.Sets.push_back(assignment);
            options.parametersGiven = true;
        } else if (arg == "--iterations") {
            // The upper limit is the largest 32-bit signed integer. Zero is accepted: the run is
            // set up and its outputs written, but no iteration is made.
            options.iterations = ParseInteger("--iterations", next(), 0, 0x7fffffff);
            options.iterationsGiven = true;
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(ParseInteger("--seed", next(), 0, 0xffffffffLL));
            options.sweep.Own(at, k);
        } else if (arg == "--state") {
            options.stateFile = next();
        } else if (arg == "--dump") {
            options.dump = true;
        } else if (arg == "--sweep") {
            options.sweep.Sweeps.push_back(next());
            options.sweep.Own(at, k);
        } else if (arg == "--repeat") {
            options.sweep.Repeats = ParseInteger("--repeat", next(), 1, 1000000);
            options.sweep.Own(at, k);
        } else if (arg == "--jobs") {
            options.sweep.Jobs = ParseInteger("--jobs", next(), 1, 1024);
            options.sweep.OwnWhole(at, k);
        } else if (arg == "--average") {
            options.sweep.Average = ParseReal("--average", next());
        } else if (arg == "--list") {
            options.sweep.List = true;
            options.sweep.OwnWhole(at, k);
        } else if (arg == "--measure") {
            options.sweep.Measure = true;
        } else if (arg == "--row") {
            options.sweep.Row = true;
        } else if (arg == "--header") {
            options.sweep.Header = true;
        } else if (arg == "--integrator-test") {
            options.sweep.IntegratorTest = true;
        } else if (arg == "--csv") {
            options.csvFile = next();
            options.sweep.CsvFile = options.csvFile;
            options.sweep.OwnWhole(at, k);
            options.sweep.Template(at, k);
        } else if (arg == "--observables") {
            options.observablesFile = next();
        } else if (arg == "--every") {
            options.csvEvery = ParseInteger("--every", next(), 1, 0x7fffffff);
            options.sweep.CsvEvery = options.csvEvery;
        } else if (arg == "--task") {
            options.sweep.Task = ParseInteger("--task", next(), 0, 9999999);
        } else if (arg == "--count") {
            options.sweep.Count = true;
            options.sweep.OwnWhole(at, k);
        } else if (arg == "--columns") {
            const std::string columns = next();
            if (columns != "keys" && columns != "captions")
                throw TUsageError(BadValue("--columns", columns) + " (allowed: captions, keys)");
            options.sweep.Keys = columns == "keys";
        } else if (arg == "--meta") {
            options.sweep.MetaFile = next();
            options.sweep.OwnWhole(at, k);
            options.sweep.Template(at, k);
        } else if (arg == "--merge") {
            // Every argument after it is a file to merge.
            std::vector<std::string> files;
            // An attached value is the first file; the loop then takes the rest, even those that
            // look like options, and leaves k at the last argument, which ends the outer loop.
            if (attached) files.push_back(*attached);
            while (k + 1 < argc) files.emplace_back(argv[++k]);
            options.sweep.MergeFiles = files;
        } else if (arg == "--preset") {
            options.parametersGiven = true;
            options.presetFiles.push_back(next());
            try {
                // Replaces the whole set of parameters, so order matters: in "--set NAME=2
                // --preset FILE" the preset's value stands in `parameters`, while a --set after
                // the preset changes it. The path is stored first because the read uses the stored
                // copy.
                options.parameters = MolvexAnalysis::ReadPreset(options.presetFiles.back()).Parameters;
            } catch (const MolvexAnalysis::TPresetError& error) {
                throw TUsageError(error.what());
            }
        } else if (arg == "--resume") {
            options.resumeFile = next();
            options.sweep.ResumeFile = options.resumeFile;
        } else if (arg == "--save") {
            options.saveFile = next();
            options.sweep.SaveFile = options.saveFile;
            options.sweep.Template(at, k);
        } else if (arg == "--events") {
            if (options.hasEvents) throw TUsageError("--events may be given once");
            try {
                options.events = MolvexAnalysis::ReadEventsFile(next());
            } catch (const MolvexAnalysis::TEventError& error) {
                throw TUsageError(error.what());
            }
            options.hasEvents = true;
        } else if (arg == "--replay") {
            if (options.replayFile) throw TUsageError("--replay may be given once");
            options.replayFile = next();
        } else {
            // Reached by an option that FindSimOption knows but that has no branch above, so a new
            // entry in its table is refused until it is handled here too.
            throw TUsageError("unknown option " + MolvexAnalysis::QuotedForMessage(arg));
        }
        // Options whose content a replay takes from its table. `arg` has already lost an attached
        // value, so "--seed=5" matches "--seed". Only the first one found is remembered, for the
        // message after the loop.
        static constexpr const char* FromTheTable[] = {"--set",    "--preset", "--state",
                                                       "--resume", "--seed",   "--events"};
        for (const char* given : FromTheTable)
            if (arg == given && options.replayConflict == nullptr) options.replayConflict = given;
    }
    if (options.replayFile && options.replayConflict != nullptr)
        throw TUsageError(std::string("--replay takes the parameters, the seed and the changes from its table: not "
                                      "with ") +
                          options.replayConflict);
    if (options.replayFile && options.sweep.Active())
        throw TUsageError("--replay replays a single run: not with --sweep, --row, --header or --integrator-test");
    // Goes by the value, not by whether the option was given: "--every 1" passes without a file
    // because it asks for nothing but the default.
    if (options.csvEvery != 1 && !options.csvFile && !options.observablesFile)
        throw TUsageError("--every needs --csv FILE or --observables FILE");
    return options;
}

// Two outputs into one file, or an output over an input, lose one of them: refused by the files'
// identities, so that "x", "./x" and a link to x are one file.
void CheckFilesDistinct(const Options& options)
{
    // `path` points into the Options passed in, not at a copy, so these entries must not outlive
    // it.
    struct TNamedFile {
        const char* option;
        const std::string* path;
        MolvexAnalysis::TFileIdentity identity;
    };
    std::vector<TNamedFile> outputs;
    std::vector<TNamedFile> inputs;
    // A task or a row replaces the checkpoint it goes on from, read whole before the run.
    const bool continued = options.sweep.Task || options.sweep.Row;
    // Options that were not given add no entry, so two missing files are never compared with each
    // other.
    const auto add = [](std::vector<TNamedFile>& files, const char* option, const std::optional<std::string>& path) {
        if (path) files.push_back({option, &*path, MolvexAnalysis::IdentityOf(*path)});
    };
    add(outputs, "--csv", options.csvFile);
    add(outputs, "--save", options.saveFile);
    add(outputs, "--observables", options.observablesFile);
    add(inputs, "--state", options.stateFile);
    add(inputs, "--resume", options.resumeFile);
    add(inputs, "--replay", options.replayFile);
    for (const std::string& preset : options.presetFiles)
        inputs.push_back({"--preset", &preset, MolvexAnalysis::IdentityOf(preset)});
    // Each output is compared with the outputs after it, so a pair is tested once, and then with
    // every input. Inputs are not compared with each other: reading one file twice loses nothing.
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        for (std::size_t j = k + 1; j < outputs.size(); ++j)
            if (outputs[k].identity == outputs[j].identity)
                throw TUsageError(std::string(outputs[k].option) + " and " + outputs[j].option + " name one file, " +
                                  MolvexAnalysis::QuotedForMessage(*outputs[j].path));
        // The single exception is --save over --resume for a task or a row; the same pair in a
        // plain single run is refused.
        for (const TNamedFile& input : inputs)
            if (outputs[k].identity == input.identity &&
                !(continued && std::string_view(outputs[k].option) == "--save" &&
                  std::string_view(input.option) == "--resume"))
                throw TUsageError(std::string(outputs[k].option) + " would overwrite the file of " + input.option +
                                  ", " + MolvexAnalysis::QuotedForMessage(*outputs[k].path));
    }
}

// The readouts as the window shows them, so with the user's decimal separator.
char UserDecimalSeparator()
{
    // setlocale returns the name of the locale it has just set, or null when the environment names
    // one that is not installed; the separator then stays '.'.
    const char* previous = std::setlocale(LC_NUMERIC, "");
    char separator = '.';
    if (previous != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        // Only a one-byte separator fits the char; a longer one leaves '.'. The byte is copied
        // here because the setlocale call below may overwrite what localeconv points to.
        if (point != nullptr && point[0] != '\0' && point[1] == '\0') separator = point[0];
    }
    // Back to "C" whatever happened above, because printf follows LC_NUMERIC: with a comma locale
    // left in place the rate and the dump would be written with commas, and programs that read
    // them would fail.
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

// The labels' texts: the value each was last set to, "0" for one never set.
void PrintReadouts(const MolvexMain::TReadoutValues& readouts, char separator, MolvexSim::TCheckedOutput& out)
{
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<MolvexMain::TReadout>(k);
        const std::string_view caption = MolvexMain::CaptionOf(readout);
        const std::string text = MolvexMain::ReadoutText(readout, readouts[readout], separator);
        // The caption is a string_view, which need not end in a null, so its length is passed to
        // printf.
        out.Print("%.*s\t%s\n", static_cast<int>(caption.size()), caption.data(), text.c_str());
    }
}

// Every molecule, then the accumulators that do not depend on the clock, with the wall
// energy gain (which the walls switch off at the cap) after the reals.
void PrintDump(const TModel& model, MolvexSim::TCheckedOutput& out)
{
    // Molecules are numbered from 1. %La writes a long double in hexadecimal without rounding, so
    // two dumps can be compared as text to the last bit; a decimal format of few digits could hide
    // a difference.
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMolecule& m = model.Molecules[i];
        out.Print("molecule %d %La %La %La %La %La %La %d\n", i, m.Cur.X, m.Cur.Y, m.Cur.Vx, m.Cur.Vy, m.Cur.Fx,
                  m.Cur.Fy, m.Liquid ? 1 : 0);
    }
    for (const auto& field : MolvexCore::RealAccumulators)
        if (field.Kind != MolvexCore::TAccumulatorKind::Clock) out.Print("%s %La\n", field.Name, model.*field.Member);
    out.Print("DeltaEk %La\n", model.DeltaEk);
    for (const auto& field : MolvexCore::CountAccumulators)
        if (field.Kind != MolvexCore::TAccumulatorKind::Clock) out.Print("%s %d\n", field.Name, model.*field.Member);
}

// SIGINT or SIGTERM (StopSignal.hpp) ends a single run between two iterations, so that its
// outputs are finished and no temporary is left behind; the program then ends by the same signal,
// as the signal would have ended it, for the shell that waits on it.
int EndBySignal(int signal)
{
    // The default action has to be back before the raise, or the signal would go to the handling
    // set up by CatchStopSignals. That action ends the process without flushing stdio, so every
    // output must be finished before this call.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Reached only if the raise returns, for instance when the signal is blocked. The value
    // follows the shell's convention: SIGTERM, 15, gives 143.
    return 128 + signal;
}

// Every output checked at the end: a failed write outranks the run's own status.
int Finish(MolvexSim::TCheckedOutput& out, int status)
{
    if (const std::optional<std::string> failure = out.Finish()) {
        std::fprintf(stderr, "error: %s\n", failure->c_str());
        return MolvexSim::ExitWriteFailed;
    }
    return status;
}

} // namespace

// Settles everything that can be refused first, then goes one of two ways: a sweep command, which
// returns from its own branch, or a single run with its observers. Errors of input return before
// any iteration; once a single run has begun, its status is carried to the end, so that the
// outputs are finished even after a fault or a stop.
static int RunMain(int argc, char** argv)
{
    MolvexSim::TCheckedOutput out(stdout, "standard output", false);
    Options options;
    MolvexMain::TRunEngine engine;
    TModel& model = engine.Model();
    try {
        options = ParseOptions(argc, argv);
        if (!options.help && !options.version) CheckFilesDistinct(options);
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "error: %s\n%s\n", error.what(), MolvexSim::HelpHint);
        return MolvexSim::ExitBadInput;
    }
    if (options.help || options.version) {
        out.Write(options.help ? MolvexSim::HelpText() : MolvexSim::VersionText());
        return Finish(out, MolvexSim::ExitDone);
    }
    // The row the replay ends on, when the table has one of the iteration it runs to.
    std::optional<MolvexAnalysis::TReplayRecording> replay;
    // Points into `replay`, which therefore must stay unchanged until the final messages are
    // printed.
    const MolvexAnalysis::TReplayRow* replayRow = nullptr;
    if (options.replayFile) {
        try {
            replay = MolvexAnalysis::ReadReplayCsv(*options.replayFile);
        } catch (const MolvexAnalysis::TReplayError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            return MolvexSim::ExitBadInput;
        }
        // Overwriting is harmless to the user's own choices, since ParseOptions has refused
        // --replay together with the options that set these three.
        options.parameters = replay->Parameters;
        options.seed = replay->Seed;
        options.events = replay->Events;
        options.hasEvents = !replay->Events.empty();
        // Without --iterations the replay runs to the table's last row. With it, the comparison is
        // with the row of that iteration: 500 looks for row 500 even if the table goes on to 3000.
        // If two rows match, the loop keeps the later one.
        if (!options.iterationsGiven) options.iterations = replay->Rows.back().Iteration;
        for (const MolvexAnalysis::TReplayRow& row : replay->Rows)
            if (row.Iteration == options.iterations) replayRow = &row;
    }
    engine.SetParameters(options.parameters);
    try {
        // Done before the sweep branch because a sweep is handed this same model as its starting
        // state.
        if (options.stateFile) MolvexAnalysis::PutState(MolvexAnalysis::ReadStateFile(*options.stateFile), model);
    } catch (const MolvexAnalysis::TStateTextError& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return MolvexSim::ExitBadInput;
    }
    if (options.sweep.Active()) {
        // A task or a row may go on from a checkpoint; the other sweep commands may not.
        if (options.resumeFile && !options.sweep.Task && !options.sweep.Row) {
            std::fprintf(stderr, "error: --resume and --save belong to a single run: not with --sweep, --row, "
                                 "--header or --integrator-test\n");
            return MolvexSim::ExitBadInput;
        }
        if (options.hasEvents) {
            std::fprintf(stderr, "error: --events changes a single run: not with --sweep, --row, --header or "
                                 "--integrator-test\n");
            return MolvexSim::ExitBadInput;
        }
        if (options.observablesFile) {
            std::fprintf(stderr, "error: --observables follows a single run: not with --sweep, --row, --header or "
                                 "--integrator-test\n");
            return MolvexSim::ExitBadInput;
        }
        std::optional<MolvexSim::TCheckedOutput> csv;
        std::string csvPart;
        // Handed to RunSweepCommand, which decides whether the table is opened at all, so `csv`
        // may still be empty afterwards. The returned writer refers to the local `csv` and must
        // not be used after this branch ends.
        const auto openCsv = [&](const std::string& path) -> MolvexSim::TWrite {
            csvPart = MolvexSim::PartName(path);
            std::FILE* file = std::fopen(csvPart.c_str(), "wb");
            if (file == nullptr)
                throw MolvexAnalysis::TSweepError("cannot write " + MolvexAnalysis::QuotedForMessage(path) + ": " +
                                                  std::strerror(errno));
            csv.emplace(file, "CSV file " + MolvexAnalysis::QuotedForMessage(path), true);
            return [&](std::string_view text) { csv->Write(text); };
        };
        int status = MolvexSim::RunSweepCommand(options.sweep,
                                                {options.parameters, options.iterations, options.seed,
                                                 options.stateFile ? &model : nullptr, options.dump,
                                                 [&](std::string_view text) { out.Write(text); }, openCsv},
                                                argc, argv);
        // The table is finished before it is renamed: a failed write turns the status into
        // ExitWriteFailed, and the file then keeps its part name instead of replacing an earlier
        // table with a cut one.
        if (csv) status = Finish(*csv, status);
        // The table gets its name only when whole.
        if (csv && status == MolvexSim::ExitDone && !MolvexSim::CommitPart(csvPart, *options.csvFile)) {
            std::fprintf(stderr, "error: cannot name CSV file %s: %s\n",
                         MolvexAnalysis::QuotedForMessage(*options.csvFile).c_str(), std::strerror(errno));
            status = MolvexSim::ExitWriteFailed;
        }
        return Finish(out, status);
    }
    if (options.resumeFile) {
        // The state and the seed are tested first, so with several conflicts only that message
        // appears. --events is not among them: its changes are added to the saved ones below.
        const char* conflict = options.stateFile || options.seed ? "--resume takes the state and the seed from its file"
                               : options.parametersGiven
                                   ? "--resume takes the parameters from its file: no --set or --preset with it"
                                   : nullptr;
        if (conflict != nullptr) {
            std::fprintf(stderr, "error: %s\n%s\n", conflict, MolvexSim::HelpHint);
            return MolvexSim::ExitBadInput;
        }
        try {
            MolvexAnalysis::TSavedRun saved = MolvexAnalysis::ReadSavedRun(*options.resumeFile);
            // RestartClock works on the saved run, so it has to come before RestoreRun puts that
            // run into the model.
            MolvexAnalysis::RestartClock(saved, MolvexMain::LocalDayCount());
            MolvexAnalysis::RestoreRun(saved, model);
            options.parameters = saved.Parameters;
            // Replaces the parameters set before the file was read, which were the defaults, as
            // --set and --preset are refused here.
            engine.SetParameters(saved.Parameters);
            // The file's changes go on; those given now must lie ahead of it.
            for (const MolvexMain::TRunEvent& event : options.events) {
                // A change at the saved run's next iteration itself is still in time: if that is
                // 501, a change at 501 is accepted and one at 500 refused.
                if (event.Iteration < saved.Accumulators.Iteration) {
                    std::fprintf(stderr,
                                 "error: --events: a change at iteration %d is before the saved run's next "
                                 "iteration %d\n%s\n",
                                 static_cast<int>(event.Iteration), static_cast<int>(saved.Accumulators.Iteration),
                                 MolvexSim::HelpHint);
                    return MolvexSim::ExitBadInput;
                }
                saved.Events.push_back(event);
            }
            options.events = std::move(saved.Events);
        } catch (const MolvexAnalysis::TSavedRunError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            return MolvexSim::ExitBadInput;
        }
    }

    // The target is refused before the run rather than after it.
    if (options.saveFile) {
        try {
            MolvexAnalysis::CheckSavedRunTarget(*options.saveFile);
        } catch (const MolvexAnalysis::TSavedRunError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            return MolvexSim::ExitBadInput;
        }
    }

    const char separator = UserDecimalSeparator();
    MolvexAnalysis::TVesselEscapes escapes;
    // The engine reports to this very object, whose count is read after the run; the same holds
    // for the CSV and the observables below. All must live until the last iteration is done.
    engine.AddObserver(escapes);
    std::optional<MolvexAnalysis::TCsvRunFile> csv;
    if (options.csvFile) {
        csv.emplace(*options.csvFile, options.csvEvery);
        if (!csv->IsOpen()) {
            // Refused before anything ran, like any other unusable argument.
            std::fprintf(stderr, "error: cannot write CSV file %s: %s\n",
                         MolvexAnalysis::QuotedForMessage(*options.csvFile).c_str(), std::strerror(errno));
            return MolvexSim::ExitBadInput;
        }
        engine.AddObserver(*csv);
    }
    // Declared before the writer that uses it, so that it is destroyed after it.
    std::ofstream observablesStream;
    std::optional<MolvexAnalysis::TObservablesWriter> observables;
    if (options.observablesFile) {
        observablesStream.open(*options.observablesFile, std::ios::binary | std::ios::trunc);
        if (!observablesStream.is_open()) {
            std::fprintf(stderr, "error: cannot write observables file %s: %s\n",
                         MolvexAnalysis::QuotedForMessage(*options.observablesFile).c_str(), std::strerror(errno));
            return MolvexSim::ExitBadInput;
        }
        // The first fifth of the run settles; from a resumed run's iteration on, a fifth of what is left.
        const long long settle = (options.resumeFile ? model.Iteration : 1) + options.iterations / 5;
        observables.emplace(observablesStream, options.csvEvery,
                            static_cast<std::int32_t>(std::min(settle, 0x7fffffffLL)));
        engine.AddObserver(*observables);
    }

    engine.SetEvents(options.events);
    int status = MolvexSim::ExitDone;
    std::string failure;
    double perSecond = 0;
    auto start = std::chrono::steady_clock::now();
    long long done = 0;
    try {
        if (options.resumeFile) {
            // Nothing is set up or reset: the next iteration is the one the file was saved before.
            engine.Continue();
        } else if (options.stateFile) {
            // A state file brings no seed, so the generator is seeded here, before the engine goes
            // on from that state.
            model.Seed(options.seed ? *options.seed : MolvexMain::HighResolutionSeed());
            engine.Resume();
        } else {
            engine.Begin(options.seed ? *options.seed : MolvexMain::HighResolutionSeed());
        }
        MolvexSim::CatchStopSignals();
        // Taken again so that the setup does not count in the rate; the earlier value serves only
        // if the setup itself faults.
        start = std::chrono::steady_clock::now();
        // `done` counts completed iterations: a fault leaves RunIteration by an exception, so one
        // in the 101st leaves 100. The stop request is looked at only between iterations, which
        // keeps the state whole.
        for (; done < options.iterations && !MolvexSim::StopRequested(); ++done) engine.RunIteration();
    } catch (const MolvexCore::TFloatFault& fault) {
        // Kept for later instead of returning, so that the readouts reached and the CSV rows are
        // still written out.
        failure = fault.what();
        status = MolvexSim::ExitFault;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    perSecond = elapsed.count() > 0 ? double(done) / elapsed.count() : 0;

    // Read once, so that the comparison, the final message and the way the program ends agree on
    // whether the run was stopped.
    const int stopSignal = MolvexSim::StopSignalNumber();
    std::optional<std::string> replayDifference;
    bool compared = false;
    // A faulted or stopped run need not have reached the row's iteration, so it is not compared.
    if (replay && status == MolvexSim::ExitDone && stopSignal == 0) {
        if (replayRow == nullptr) {
            std::fprintf(stderr, "note: the table has no row of iteration %lld: nothing compared\n",
                         options.iterations);
        } else {
            try {
                replayDifference = MolvexAnalysis::ReplayDifference(*replay, *replayRow, engine.Readouts());
            } catch (const MolvexAnalysis::TReplayError& error) {
                // A comparison that cannot be made counts as a difference, so the replay fails
                // instead of passing unchecked.
                replayDifference = error.what();
            }
            compared = true;
        }
    }
    const bool csvFailed = csv && !csv->Finish();
    // Saved at once, since the prints and the save below may change errno before the message is
    // written. It means something only when csvFailed is true.
    const int csvErrno = errno;
    bool observablesFailed = false;
    if (observables) {
        // Closing writes out what is still buffered, so a full disk may show only here; fail()
        // also reports writes that failed during the run.
        observablesStream.close();
        observablesFailed = observablesStream.fail();
    }
    PrintReadouts(engine.Readouts(), separator, out);
    // The window benchmark's HeadlessRate searches for this line by its name and expects exactly
    // two fields parted by a tab, so changing either breaks it.
    out.Print("iterations_per_second\t%.6g\n", perSecond);
    if (options.dump) PrintDump(model, out);
    // A faulted run is left half-way through an iteration: not a state to continue. A stopped one
    // is, but not the run the command asked for, and not to replace an older save.
    // A stop by a signal falls between two iterations: the state reached is a checkpoint that
    // --resume continues exactly, so a batch system's requeue after its time limit loses nothing.
    if (options.saveFile && status == MolvexSim::ExitDone) {
        try {
            // The method and the step limit come from the engine, as does the list of changes,
            // which CaptureRun is not given and which has to be added before writing.
            MolvexAnalysis::TSavedRun saved = MolvexAnalysis::CaptureRun(model, engine.Method(), engine.LimitStep());
            saved.Events = engine.Events();
            MolvexAnalysis::WriteSavedRun(*options.saveFile, saved);
        } catch (const MolvexAnalysis::TSavedRunError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            status = MolvexSim::ExitWriteFailed;
        }
    }
    // Set after the save, so a replay that differs from its table still writes the checkpoint
    // asked for.
    if (replayDifference) status = MolvexSim::ExitFault;
    // Standard output is finished before the signal may end the process below. The checks that
    // follow can only turn the status into ExitWriteFailed.
    status = Finish(out, status);
    if (csvFailed) {
        std::fprintf(stderr, "error: cannot write CSV file %s: %s\n",
                     MolvexAnalysis::QuotedForMessage(*options.csvFile).c_str(), std::strerror(csvErrno));
        status = MolvexSim::ExitWriteFailed;
    }
    if (observablesFailed) {
        std::fprintf(stderr, "error: cannot write observables file %s\n",
                     MolvexAnalysis::QuotedForMessage(*options.observablesFile).c_str());
        status = MolvexSim::ExitWriteFailed;
    }
    // The summary and the notes go to standard error, which leaves only the readouts, the rate and
    // the dump on standard output for programs that read it.
    if (observables) std::fputs(observables->Summary().c_str(), stderr);
    if (escapes.Count() > 0)
        std::fprintf(stderr, "warning: %d molecule%s left the vessel, the first in iteration %d\n", escapes.Count(),
                     escapes.Count() == 1 ? "" : "s", static_cast<int>(escapes.FirstIteration()));
    if (!failure.empty()) std::fprintf(stderr, "error: %s\n", failure.c_str());
    // `compared` is also true when a difference was found, so the order of these two tests
    // matters: agreement is reported only without one.
    if (replayDifference)
        std::fprintf(stderr, "error: the replay differs from the table in %s\n", replayDifference->c_str());
    else if (compared)
        std::fprintf(stderr, "the replay agrees with the table's row of iteration %d\n",
                     static_cast<int>(replayRow->Iteration));
    if (stopSignal != 0) {
        // The words about the save depend on the final status, so they are left out if any output
        // failed, even when the checkpoint itself was written.
        std::fprintf(stderr, "error: stopped by %s after %lld iterations%s\n", strsignal(stopSignal), done,
                     options.saveFile && status == MolvexSim::ExitDone ? "; the state reached was saved" : "");
        return EndBySignal(stopSignal);
    }
    return status;
}

int main(int argc, char** argv)
{
    // On POSIX a newly opened file takes the lowest free descriptor. In a process started with its
    // standard output closed that could be descriptor 1, and printed text would land in a data
    // file; hence this comes before RunMain opens anything.
    MolvexSim::ReserveStandardDescriptors();
    try {
        return RunMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "error: not enough memory\n");
    } catch (const std::system_error& error) {
        // What reaches here is a thread that could not start.
        std::fprintf(stderr, "error: cannot start a thread: %s\n", error.code().message().c_str());
    }
    // Reached only from the two handlers above, as RunMain's own statuses are returned inside the
    // try.
    return MolvexSim::ExitNoResources;
}
