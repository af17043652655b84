/*
 * Carries out the commands that make, list, count, split up and merge tables of simulation runs,
 * and the integrator test. RunSweepCommand first refuses options that do not go together, then
 * picks the command, and turns exceptions into an error line and an exit status. For a sweep,
 * PlanOf builds a plan from the options and PlanRuns expands it into numbered runs, which are
 * listed, run singly by RunTask or run together on threads by RunSweep. A task and a row share
 * RunWithFiles, which handles recordings, saved states and checkpoints. Hashed identities tie rows
 * to their sweep and checkpoints to their run.
 */
#include "SweepCommand.hpp"

#include "PartFile.hpp"
#include "RunArguments.hpp"
#include "StopSignal.hpp"

#include "Clock.hpp"
#include "FileAccess.hpp"
#include "IntegratorTest.hpp"
#include "ProgramInfo.hpp"
#include "QuotedText.hpp"
#include "RecordingCsv.hpp"
#include "RunCheckpoint.hpp"
#include "SavedRun.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace MolvexSim {

using namespace MolvexAnalysis;

namespace {

using namespace std::chrono_literals;

// The whole text has to be one decimal integer: "12x" fails because parsing stops before the end,
// "+5" because from_chars takes no plus sign, and a number too big for long long because of its
// error code. "-5" passes, so the caller checks the range. `what` names the value in the message.
long long ParseCount(std::string_view text, std::string_view what)
{
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw TSweepError("bad value for " + std::string(what) + ": " + QuotedForMessage(text));
    return value;
}

// The progress line, only where someone watches it.
class TProgressLine {
public:
    // Whether standard error is a terminal is asked once, here. With it redirected to a file, Show
    // and the destructor write nothing, so a log gets no control characters. The time starts now,
    // so the object should be made when the work begins.
    TProgressLine() : shown_(isatty(STDERR_FILENO) != 0), begin_(std::chrono::steady_clock::now()) {}
    // Goes back to the line's start and erases to its end, so that a leftover count does not stay
    // in front of the shell's prompt. Without a drawn line there is nothing to erase.
    ~TProgressLine()
    {
        if (shown_ && drawn_) std::fputs("\r\033[K", stderr);
    }
    void Show(int done, int total)
    {
        if (!shown_) return;
        // A few times a second is enough for an eye and keeps a slow terminal out of the way.
        const auto now = std::chrono::steady_clock::now();
        // drawn_ is tested first because last_ holds no time until something was drawn; this also
        // makes the first call draw at once. Later calls within 250 ms of the last drawing return
        // without output, so the polling loops may call Show on each turn.
        if (drawn_ && now - last_ < 250ms) return;
        last_ = now;
        const std::chrono::duration<double> elapsed = now - begin_;
        // A negative answer means that there is no estimate, and the line then shows the count
        // alone. In both forms the closing escape erases what a longer earlier line left behind.
        const double left = EstimatedSecondsLeft(done, total, elapsed.count());
        if (left < 0)
            std::fprintf(stderr, "\r%d/%d runs\033[K", done, total);
        else
            std::fprintf(stderr, "\r%d/%d runs, about %.0f s left\033[K", done, total, left);
        drawn_ = true;
    }

private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point begin_;
    // Holds a drawing's time only once drawn_ is true.
    std::chrono::steady_clock::time_point last_;
};

// Copies the molecules' current states out of the model, so that the runs, on whatever thread,
// share one read-only vector and do not depend on the model any more. A null model gives a null
// pointer, which stands for a start from the set-up.
std::shared_ptr<const std::vector<MolvexCore::TMoleculeState>> StateOf(const MolvexCore::TModel* model)
{
    if (model == nullptr) return nullptr;
    auto state = std::make_shared<std::vector<MolvexCore::TMoleculeState>>();
    // The model counts its molecules from 1 and the vector from 0: molecule 1 goes to element 0
    // and the last one to element MoleculeCount - 1.
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) state->push_back(model->Molecules[i].Cur);
    return state;
}

// The cast to int loses nothing, because RunSweepCommand has refused values outside 1 to 1024
// before this is called.
int Jobs(const TSweepCommandOptions& options) { return options.Jobs ? static_cast<int>(*options.Jobs) : DefaultJobs(); }

// SimExitStatus.hpp's, kept here so that the tests link without it.
constexpr int ExitInterrupted = 4;
// Given for a failed memory check, for std::bad_alloc and for threads that cannot be started, so
// that a script can tell a lack of resources from a wrong command line, which gives 2.
constexpr int ExitNoResources = 5;

// No memory or no threads: not the command line's fault, and nothing was printed.
class TResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Multiplies the counts of all axes and the repeats: 3 values by 4 values with 2 repeats are 24
// runs. The product is a long double because a count and the repeats may each be 1000000, and
// their product of 10^12 would overflow an int before the size could be judged.
long double PlannedRunCount(const TSweepPlan& plan)
{
    long double count = static_cast<long double>(plan.Count) * plan.Repeats;
    for (const TSweepAxis& axis : plan.MoreAxes) count *= axis.Count;
    return count;
}

// The bytes a process may have: the machine's memory within the limits set on this process.
long double MemoryAvailable()
{
    // This is the machine's whole physical memory, not what is free at the moment, so the check
    // that uses it catches sweeps that could not fit at all, not those that merely compete with
    // other programs.
    long double bytes = static_cast<long double>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE);
    // The smallest of the figures counts. A limit that is not set, or cannot be read, leaves the
    // figure as it was.
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            bytes = std::min(bytes, static_cast<long double>(limit.rlim_cur));
    }
    return bytes;
}

// A sweep keeps its plan twice (here and in TSweep) and every row: a sweep that cannot fit is
// refused before its first line rather than failing half-way.
void CheckSweepMemory(const TSweepPlan& plan)
{
    const long double axes = static_cast<long double>(plan.MoreAxes.size());
    // Adds up the two copies of a run's plan, its result row and its finished flag. For every axis
    // after the first, each of those three records also carries one value and its text. These are
    // the sizes of the objects themselves, so a member added to them is counted by sizeof, while a
    // new container per run has to be added here.
    const long double perRun = 2 * (sizeof(TSweepRun) + axes * (sizeof(std::string) + sizeof(Real))) +
                               sizeof(TSweepRow) + axes * (sizeof(std::string) + sizeof(Real)) +
                               sizeof(std::atomic<bool>);
    const long double runs = PlannedRunCount(plan);
    const long double need = runs * perRun;
    const long double have = MemoryAvailable();
    // The comparison is made in long double, so even a huge plan gives a number rather than an
    // overflow. The message counts in millions of bytes, and the exception ends as ExitNoResources
    // in RunSweepCommand.
    if (need > have) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "not enough memory for a sweep of %.0Lf runs: about %.0Lf MB, %.0Lf MB "
                      "available",
                      runs, need / 1e6L, have / 1e6L);
        throw TResourceError(message);
    }
}

// Shared by every table and row printed here, so that rows from separate processes fit under one
// header. MergeTaskTables splits lines at commas, so a dialect with another separator would break
// merging.
const TCsvFormat TableFormat(TCsvDialect::Standard, '.');

// Gathers everything the runs depend on into one plan. The seed defaults to the fixed number 1 and
// not to the clock: the tasks of one sweep run in separate processes and must all arrive at the
// same plan, or their identities would differ and --merge would refuse them.
TSweepPlan PlanOf(const TSweepCommandOptions& options, const TSimSettings& settings)
{
    TSweepPlan plan;
    plan.Base = settings.Parameters;
    // Comes after Base is filled in, because the axes are checked against the plan as it stands at
    // that point.
    ParseSweepAxes(options.Sweeps, plan);
    plan.Repeats = options.Repeats ? static_cast<int>(*options.Repeats) : 1;
    plan.Iterations = static_cast<std::int32_t>(settings.Iterations);
    plan.FirstSeed = settings.Seed.value_or(1);
    // 0 stands for no averaging; a given --average is above 0, as RunSweepCommand has checked.
    plan.AverageFraction = options.Average.value_or(0);
    plan.State = StateOf(settings.State);
    plan.Measure = options.Measure;
    // ParseSweepAxes has already checked the axes, but the repeats, iterations, seed and averaging
    // were filled in after that, so the complete plan is checked once more.
    CheckPlan(plan);
    return plan;
}

// A parameter's value as a command line carries it.
std::string ParameterText(const MolvexMain::TModelParameters& parameters, const MolvexMain::TParameterField& field)
{
    // A field points to either a real or an integer member; a null RealMember means that the
    // integer one is to be read.
    return field.RealMember ? RealText(parameters.*field.RealMember) : std::to_string(parameters.*field.IntegerMember);
}

// FNV-1a in 16 hexadecimal digits: a name for what the text describes, not a defence against
// forgery.
std::string HashText(std::string_view text)
{
    // Each byte is first XORed in and the sum then multiplied, with unsigned 64-bit arithmetic
    // that wraps by definition. The cast to unsigned char matters: a negative char would be
    // sign-extended and flip the upper bits, so that the hash of non-ASCII text would depend on
    // the platform's char.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Sixteen digits and the closing zero. The format pads with zeros, so the name has the same
    // length for every hash.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The rows of one sweep carry the same identity: a hash of the version and of everything the
// runs depend on, and the number of runs, which a merge needs to know what is missing.
std::string SweepIdentity(const TSweepPlan& plan, int runs)
{
    // The text has one line per item in a fixed order, so that neighbouring values cannot run
    // together. Any change to this order or wording changes the identity of every sweep, and rows
    // written before the change no longer merge with rows written after it.
    std::string text = std::string(MolvexMain::ProgramVersion) + "\n";
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields)
        text += std::string(field.Name) + "=" + ParameterText(plan.Base, field) + "\n";
    text += "iterations=" + std::to_string(plan.Iterations) + "\naverage=" + RealText(plan.AverageFraction) +
            "\nseed=" + std::to_string(plan.FirstSeed) + "\nrepeats=" + std::to_string(plan.Repeats) + "\n";
    // The axes go in with their order, because the order decides which run a task number means:
    // the same two --sweep options swapped make another sweep.
    text += plan.Name + "=" + RealText(plan.From) + ":" + RealText(plan.To) + ":" + std::to_string(plan.Count) + "\n";
    for (const TSweepAxis& axis : plan.MoreAxes)
        text +=
            axis.Name + "=" + RealText(axis.From) + ":" + RealText(axis.To) + ":" + std::to_string(axis.Count) + "\n";
    // The starting molecules themselves are hashed, not the name of their file, so a renamed file
    // keeps the identity and a changed one does not.
    if (plan.State)
        for (const MolvexCore::TMoleculeState& m : *plan.State)
            text += RealText(m.X) + " " + RealText(m.Y) + " " + RealText(m.Vx) + " " + RealText(m.Vy) + "\n";
    // Only when measured, so that the rows of a sweep without it keep their identity.
    if (plan.Measure) text += "measure\n";
    // The form is HASH/RUNS, for example sixteen digits, a slash and 24. MergeTaskTables reads the
    // number after the slash to know how many tasks to expect, so this form must change in both
    // places together.
    return HashText(text) + "/" + std::to_string(runs);
}

// A grid's rows, and any rows asked for by keys, carry the task and the sweep's identity; one
// parameter's table with captions stays the table people read.
bool TaskLayout(const TSweepCommandOptions& options) { return options.Sweeps.size() > 1 || options.Keys; }

// `runs` has to be the size of the whole sweep even when one task is run, because it becomes part
// of the identity that all the tasks' rows must share. The names follow the order of the axes, the
// first --sweep in front.
TSweepLayout LayoutOf(const TSweepPlan& plan, bool keys, int runs)
{
    TSweepLayout layout;
    layout.Names.push_back(plan.Name);
    for (const TSweepAxis& axis : plan.MoreAxes) layout.Names.push_back(axis.Name);
    layout.Keys = keys;
    layout.Identity = SweepIdentity(plan, runs);
    layout.Measured = plan.Measure;
    return layout;
}

// An empty list gives "[]"; the separator goes before every element but the first, so none is left
// at the end.
std::string JsonStrings(const std::vector<std::string>& texts)
{
    std::string json = "[";
    for (std::size_t k = 0; k < texts.size(); ++k) json += (k > 0 ? ", " : "") + JsonString(texts[k]);
    return json + "]";
}

// The provenance of a sweep, a task or a row, as JSON.
// `parameters` are the run's, or a whole sweep's before its axes set their values.
std::string MetaJson(const TSimSettings& settings, const TSweepCommandOptions& options,
                     const MolvexMain::TModelParameters& parameters, const TSweepPlan* plan, const TSweepLayout* layout,
                     std::optional<int> task, const std::vector<std::uint32_t>& seeds, int argc, char** argv)
{
    // The command is kept as separate arguments, the program's name first, so that spaces inside
    // an argument need no shell quoting to be understood.
    std::vector<std::string> command(argv, argv + argc);
    std::string json = "{\n  \"program\": \"molvex-sim\",\n  \"version\": " + JsonString(MolvexMain::ProgramVersion) +
                       ",\n  \"command\": " + JsonStrings(command) + ",\n  \"parameters\": {";
    bool first = true;
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        // Values are written as JSON strings, integers too, because a JSON reader commonly turns
        // numbers into double and would round a long double's digits.
        json += std::string(first ? "" : ",") + "\n    " + JsonString(field.Name) + ": " +
                JsonString(ParameterText(parameters, field));
        first = false;
    }
    // An absent --average becomes null, which differs from any fraction. For a start from given
    // molecules it is only recorded that there was one, not which file it came from.
    json += "\n  },\n  \"iterations\": " + std::to_string(settings.Iterations) +
            ",\n  \"average\": " + (options.Average ? JsonString(RealText(*options.Average)) : std::string("null")) +
            ",\n  \"state_file\": " + (settings.State ? "true" : "false") + ",\n  \"seeds\": [";
    for (std::size_t k = 0; k < seeds.size(); ++k) json += (k > 0 ? ", " : "") + std::to_string(seeds[k]);
    json += "],\n  \"sweep\": ";
    // Null for --row, which belongs to no sweep as far as this process knows. RunTask and RunSweep
    // pass a plan together with its layout.
    if (plan == nullptr) {
        json += "null";
    } else {
        json += "{\n    \"axes\": [";
        // The plan keeps its first axis in members of its own and the rest in MoreAxes; they are
        // joined here so that the JSON has one list in the order of the --sweep options.
        std::vector<TSweepAxis> axes{{plan->Name, plan->From, plan->To, plan->Count}};
        axes.insert(axes.end(), plan->MoreAxes.begin(), plan->MoreAxes.end());
        for (std::size_t k = 0; k < axes.size(); ++k)
            json += std::string(k > 0 ? ", " : "") + "{\"name\": " + JsonString(axes[k].Name) +
                    ", \"from\": " + JsonString(RealText(axes[k].From)) +
                    ", \"to\": " + JsonString(RealText(axes[k].To)) + ", \"count\": " + std::to_string(axes[k].Count) +
                    "}";
        json += "],\n    \"repeats\": " + std::to_string(plan->Repeats) +
                ",\n    \"identity\": " + JsonString(layout ? layout->Identity : SweepIdentity(*plan, 0)) + "\n  }";
    }
    // Null for a whole sweep and for a row, the 0-based index for a task.
    json += ",\n  \"task\": " + (task ? std::to_string(*task) : std::string("null")) + "\n}\n";
    return json;
}

// Writes a whole small file through its temporary name; throws TSweepError when it cannot.
void WriteWholeFile(const std::string& path, const std::string& text)
{
    // The text goes to a temporary name and takes the real one only when it is complete, so a
    // failure half-way does not leave a cut-off file under the name that was asked for.
    const std::string part = PartName(path);
    std::FILE* file = std::fopen(part.c_str(), "wb");
    bool good = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only when the file is closed, so a full disk can show up
    // here first. fclose stands before `good` in the condition so that the file is closed even
    // after a failed write.
    if (file != nullptr) good = std::fclose(file) == 0 && good;
    if (!good || !CommitPart(part, path)) {
        // Saved before std::remove, which may set errno itself and would then replace the reason
        // in the message.
        const int error = errno;
        if (file != nullptr) std::remove(part.c_str());
        throw TSweepError("cannot write " + QuotedForMessage(path) + ": " + std::strerror(error));
    }
}

// A --meta name, its target checked before anything runs.
std::string CheckedMetaName(const std::string& name, std::optional<long long> task)
{
    // The expanded path is returned, so the caller writes to the very name that was checked. A
    // TFileError does not say which option's file it is about, so it is turned into a TSweepError
    // with the path.
    const std::string path = ExpandNameTemplate(name, task, "--meta");
    try {
        CheckReplaceTarget(path);
    } catch (const TFileError& error) {
        throw TSweepError("cannot write " + QuotedForMessage(path) + ": " + error.what());
    }
    return path;
}

// A run on its own thread, so that this one can turn a stop signal into a stop request.
std::optional<TRunResult> RunStoppable(const MolvexMain::TModelParameters& parameters, const TRunStart& start,
                                       std::int32_t iterations, Real average, const TRunOutputs& outputs)
{
    // The worker alone writes `result` and `failure`, and this thread reads them after the join,
    // so they need no lock. They are declared before the worker because they must outlive it.
    std::optional<TRunResult> result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::jthread worker([&](std::stop_token stop) {
        try {
            result = RunOnce(parameters, start, iterations, average, stop, outputs);
        } catch (...) { // no memory for the model
            // An exception that left the thread's function would end the program through
            // std::terminate. It is kept here and thrown again on the calling thread.
            failure = std::current_exception();
        }
        // Set after both the normal and the failing path; if a failure skipped it, the loop below
        // would wait for ever.
        done.store(true, std::memory_order_release);
    });
    // The signal handler only records a number, so somebody has to look at it: every 5 ms this
    // loop does and passes it on as a stop request. Asking again on later turns changes nothing.
    // The run ends at a point of its own choosing, so the loop goes on until `done`.
    while (!done.load(std::memory_order_acquire)) {
        if (StopRequested()) worker.request_stop();
        std::this_thread::sleep_for(5ms);
    }
    worker.join();
    // Brings the worker's exception to the handlers in RunSweepCommand, so that a lack of memory
    // in the run gets the same status as one on this thread.
    if (failure) std::rethrow_exception(failure);
    // Empty when the run was stopped before its end; RunWithFiles treats it so.
    return result;
}

// What a checkpoint must belong to: the same run (its task or row, parameters, seed and start)
// with the same length, means and recording, in the same version.
std::string RunIdentity(std::string_view context, const TSweepCommandOptions& options, const TSimSettings& settings,
                        const MolvexMain::TModelParameters& parameters, const TRunStart& start)
{
    // `context` separates runs that are otherwise alike: it is "row" for --row, and the sweep's
    // identity with the task number for --task.
    std::string text = std::string(MolvexMain::ProgramVersion) + "\n" + std::string(context) + "\n";
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields)
        text += std::string(field.Name) + "=" + ParameterText(parameters, field) + "\n";
    // The recording counts by its interval, or as "none" without --csv, but file names are left
    // out, so files may be moved between the stop and the continuation. Continuing with another
    // --every would leave a recording with rows at two different spacings.
    text += "seed=" + std::to_string(start.Seed) + "\niterations=" + std::to_string(settings.Iterations) +
            "\naverage=" + RealText(options.Average.value_or(0)) +
            "\nrecording=" + (options.CsvFile ? std::to_string(options.CsvEvery) : std::string("none")) + "\n";
    if (options.Measure) text += "measure\n";
    if (start.State)
        for (const MolvexCore::TMoleculeState& m : *start.State)
            text += RealText(m.X) + " " + RealText(m.Y) + " " + RealText(m.Vx) + " " + RealText(m.Vy) + "\n";
    // Returned without a number of runs, unlike a sweep's identity: this one is only compared for
    // equality.
    return HashText(text);
}

// One run with its own files (a recording, a checkpoint): a row to `row`, the status. Stopped by
// a signal with --save, it writes a checkpoint there instead of the end state, and --resume with
// that file goes on to the row and the recording the whole run gives.
int RunWithFiles(const TSweepCommandOptions& options, const TSimSettings& settings,
                 const MolvexMain::TModelParameters& parameters, const TRunStart& start, std::optional<long long> task,
                 std::string_view context, TSweepRow& row)
{
    std::optional<std::string> csvName;
    std::optional<std::string> saveName;
    std::optional<std::string> resumeName;
    // With task 3, "run-{task}.csv" becomes "run-3.csv". All three names are worked out before any
    // file is touched, so a bad template leaves nothing behind.
    if (options.CsvFile) csvName = ExpandNameTemplate(*options.CsvFile, task, "--csv");
    if (options.SaveFile) saveName = ExpandNameTemplate(*options.SaveFile, task, "--save");
    if (options.ResumeFile) resumeName = ExpandNameTemplate(*options.ResumeFile, task, "--resume");
    // The target is refused before the run rather than after it.
    if (saveName) CheckSavedRunTarget(*saveName);
    const std::string identity = RunIdentity(context, options, settings, parameters, start);
    std::optional<TRunCheckpoint> checkpoint;
    if (resumeName) {
        checkpoint = ReadRunCheckpoint(*resumeName);
        // Going on from another run's state would give a row that looks right but belongs to no
        // run that was asked for.
        if (checkpoint->Run != identity)
            throw TSweepError(QuotedForMessage(*resumeName) +
                              " is the checkpoint of another run: another task, other parameters, iterations, "
                              "--average, --csv or --every, or another version");
    }
    std::optional<TCsvRunFile> recording;
    std::string csvPart;
    if (csvName) {
        csvPart = PartName(*csvName);
        // Recorded is the recording's length in the checkpoint and Done the number of iterations
        // behind it. Recorded is -1 for a run without a recording, but such a checkpoint does not
        // get here: its identity says "recording=none" and was refused above.
        if (checkpoint) {
            // The stopped run's rows stay; what was written after its checkpoint is cut off.
            recording.emplace(csvPart, options.CsvEvery, checkpoint->Recorded, checkpoint->At.Done);
            if (!recording->IsOpen())
                throw TSweepError("cannot go on with the recording " + QuotedForMessage(csvPart) +
                                  ": it is not there, or shorter than the checkpoint says");
        } else {
            recording.emplace(csvPart, options.CsvEvery);
            if (!recording->IsOpen())
                throw TSweepError("cannot write CSV file " + QuotedForMessage(*csvName) + ": " + std::strerror(errno));
        }
    }
    // Collects what goes wrong in the two callbacks below. A failed save must not throw away a
    // finished run, so it is reported afterwards and changes the status, while the row is still
    // filled in.
    std::string saveFailure;
    bool checkpointed = false;
    TRunOutputs outputs;
    outputs.Measure = options.Measure;
    // The outputs hold plain pointers to `recording` and `checkpoint`, so neither may be replaced
    // or destroyed before RunStoppable returns.
    outputs.Recorder = recording ? &*recording : nullptr;
    if (checkpoint) outputs.Continued = &checkpoint->At;
    if (saveName) {
        // Captures locals by reference, which holds because RunStoppable joins its worker before
        // it returns. Nothing may be thrown out of it into the run, so errors become text in
        // saveFailure.
        outputs.Finished = [&](const MolvexMain::TRunEngine& engine) {
            try {
                const std::string part = PartName(*saveName);
                WriteSavedRun(part, CaptureRun(engine.Model(), engine.Method(), engine.LimitStep()));
                if (!CommitPart(part, *saveName)) saveFailure = "cannot name " + QuotedForMessage(*saveName);
            } catch (const std::exception& error) {
                saveFailure = error.what();
            }
        };
    }
    // A checkpoint holds no observers' sums, so a measuring run stopped by a signal leaves none.
    if (saveName && !options.Measure) {
        outputs.Stopped = [&](const TRunContinuation& at) {
            try {
                // The -1 says that there is no recording; it is replaced below when one is kept.
                TRunCheckpoint stopped{identity, at, -1};
                if (recording) {
                    // The rows are flushed before the checkpoint is written, so the length it
                    // names is already in the file. In the other order a failure between the two
                    // could leave a checkpoint that claims more rows than exist, and --resume
                    // would refuse it.
                    const std::optional<std::int64_t> length = recording->Flush();
                    if (!length) throw TSweepError("cannot write CSV file " + QuotedForMessage(*csvName));
                    stopped.Recorded = *length;
                }
                WriteRunCheckpoint(*saveName, stopped);
                // Set after the write has succeeded, so that the message below offers --resume
                // only when there is a checkpoint to resume from.
                checkpointed = true;
            } catch (const std::exception& error) {
                saveFailure = error.what();
            }
        };
    }
    const auto result = RunStoppable(parameters, start, static_cast<std::int32_t>(settings.Iterations),
                                     options.Average.value_or(0), outputs);
    if (!result) {
        // The recording keeps its temporary name: it is not a whole run.
        if (recording) recording->Finish();
        // Comes in addition to the line about the signal: the run was stopped, and its checkpoint
        // could not be written either.
        if (!saveFailure.empty()) std::fprintf(stderr, "error: %s\n", saveFailure.c_str());
        std::fprintf(stderr, "error: stopped by signal %d before the run's end; no row%s%s\n", StopSignalNumber(),
                     checkpointed ? "; --resume continues it from the checkpoint " : "",
                     checkpointed ? QuotedForMessage(*saveName).c_str() : "");
        // The callers return this at once, without a row or a --meta file.
        return ExitInterrupted;
    }
    row.Result = *result;
    // A run that ended with a fault still fills its row, so the table shows it; the fault is told
    // by status 1 and the message.
    int status = row.Result.Valid() ? 0 : 1;
    if (!row.Result.Valid()) std::fprintf(stderr, "error: %s\n", RunProblem(row.Result).c_str());
    // Finish comes first, and the file gets its final name only when that succeeded, so an
    // incomplete recording stays under its temporary name. The 3 set here replaces the 1 of a
    // faulty run.
    if (recording && !(recording->Finish() && CommitPart(csvPart, *csvName))) {
        std::fprintf(stderr, "error: cannot write CSV file %s: %s\n", QuotedForMessage(*csvName).c_str(),
                     std::strerror(errno));
        status = 3;
    }
    // The run itself is complete at this point, so the row is still returned and only the status
    // tells that the state was not saved.
    if (!saveFailure.empty()) {
        std::fprintf(stderr, "error: %s\n", saveFailure.c_str());
        status = 3;
    }
    return status;
}

// The commands that run a sweep's rows elsewhere: one row per line for a table people read,
// one --task per line for rows that --merge puts together.
int ListRuns(const TSweepCommandOptions& options, const TSimSettings& settings, const TSweepPlan& plan,
             const std::vector<TSweepRun>& runs, int argc, char** argv)
{
    // Decides which arguments the printed commands must not inherit. Lines with --task still need
    // the --sweep options to rebuild the plan, while lines with --row replace them by the values
    // of one run; hence the two lists of argument positions.
    const bool tasks = TaskLayout(options);
    const std::vector<int>& left = tasks ? options.WholeSweepArguments : options.OwnArguments;
    const auto leftOut = [&](int k) {
        return std::find(left.begin(), left.end(), k) != left.end() ||
               std::find(options.TemplateArguments.begin(), options.TemplateArguments.end(), k) !=
                   options.TemplateArguments.end();
    };
    // Keeps the program's name as it was called and the remaining arguments in their order, which
    // all lines share.
    std::vector<std::string> common{argv[0]};
    for (int k = 1; k < argc; ++k)
        if (!leftOut(k)) common.emplace_back(argv[k]);
    // A --task line carries the name templates as they are, so that it is the command a job
    // array's task runs and the task fills its index in; a --row line has no task index, so it
    // carries its run's own names.
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"--csv", &options.CsvFile}, {"--save", &options.SaveFile}, {"--meta", &options.MetaFile}};
    // The expansion is made only for its checks and the result is dropped. A name without {task}
    // or with a stray brace is thus refused before the first line is printed, instead of in each
    // of the listed commands.
    for (const auto& [option, name] : files)
        if (*name) ExpandNameTemplate(**name, 0, option);
    for (const TSweepRun& run : runs) {
        // For tasks a line ends in "--task 0", "--task 1" and so on. Otherwise it ends like "--set
        // StartEk=0.5 --seed 1 --row". The run's --set comes after the user's own ones on purpose:
        // it has to override them, and a row reports the parameter of the last --set.
        std::vector<std::string> line = common;
        if (tasks)
            line.insert(line.end(), {"--task", std::to_string(run.Task)});
        else
            line.insert(line.end(),
                        {"--set", plan.Name + "=" + run.ValueText, "--seed", std::to_string(run.Seed), "--row"});
        // For run 5, "out-{task}.csv" stays as it is on a --task line and becomes "out-5.csv" on a
        // --row line, which has no index to fill in.
        for (const auto& [option, name] : files)
            if (*name) line.insert(line.end(), {option, tasks ? **name : ExpandNameTemplate(**name, run.Task, option)});
        settings.Out(ShellCommand(line) + "\n");
    }
    return 0;
}

// The K-th run of the sweep as a table of one row, for --merge.
int RunTask(const TSweepCommandOptions& options, const TSimSettings& settings, const TSweepPlan& plan,
            const std::vector<TSweepRun>& runs, int argc, char** argv)
{
    const long long task = *options.Task;
    // Compared as long long before the value is used as an index. A sweep of 24 runs takes 0 to
    // 23.
    if (task < 0 || task >= static_cast<long long>(runs.size()))
        throw TSweepError("--task must be 0 to " + std::to_string(runs.size() - 1) + " for this sweep of " +
                          std::to_string(runs.size()) + " runs");
    const TSweepRun& run = runs[static_cast<std::size_t>(task)];
    // Built from the number of all runs, not from this one, so that the tasks agree on header and
    // identity.
    const TSweepLayout layout = LayoutOf(plan, options.Keys, static_cast<int>(runs.size()));
    std::optional<std::string> metaName;
    if (options.MetaFile) metaName = CheckedMetaName(*options.MetaFile, task);
    // The plan's part of the row is filled in here, the result by RunWithFiles.
    TSweepRow row;
    row.Run = run;
    const int status = RunWithFiles(options, settings, RunParameters(plan, run), {run.Seed, plan.State}, task,
                                    layout.Identity + " task " + std::to_string(task), row);
    // Returns before the table, so a stopped task prints nothing that --merge could take for a
    // finished row.
    if (status == ExitInterrupted) return status;
    // Only a run that ended has its provenance: a task that did not start, or was stopped, has none.
    if (metaName)
        WriteWholeFile(*metaName, MetaJson(settings, options, RunParameters(plan, run), &plan, &layout,
                                           static_cast<int>(task), {run.Seed}, argc, argv));
    // The header is printed with every task, because --merge compares the headers to find files
    // from another sweep. A run with a fault or a failed file also prints its row, and the status
    // carries the problem.
    const bool tasks = TaskLayout(options);
    settings.Out(TableFormat.Preamble() +
                 TableFormat.HeaderLine(tasks ? SweepHeader(layout) : SweepHeader(plan.Name, plan.Measure)) +
                 TableFormat.DataLine(tasks ? SweepFields(TableFormat, layout, row) : SweepFields(TableFormat, row)));
    return status;
}

// Per point, each measured quantity's mean over the repeats with the standard error over them,
// SD / sqrt(R): how well the point's mean is known, where a row's own error says how well one
// run measured it.
std::string MeasuredSummary(const TSweepPlan& plan, const std::vector<TSweepRow>& rows)
{
    // `measures` and `statistics` run in parallel: element m of one belongs to element m of the
    // other.
    std::vector<TMeasure> measures;
    std::vector<std::vector<TPointStatistics>> statistics;
    for (int k = 0; k < MeasureCount; ++k) {
        const auto measure = static_cast<TMeasure>(k);
        // A run's own error estimates are not averaged; the spread between the repeats takes their
        // place.
        if (IsMeasureError(measure)) continue;
        measures.push_back(measure);
        statistics.push_back(PointStatistics(rows, measure));
    }
    std::string text = "measured, per point: the mean over its valid repeats +- the standard error over them "
                       "(SD/sqrt(R))\n";
    // Takes the rows in groups of the same point, which works because repeats of a point stand
    // next to each other. With 3 repeats, rows 0 to 2 form the first group and k moves on to 3.
    // Rows in another order would print a point more than once.
    for (std::size_t k = 0; k < rows.size();) {
        const TSweepRun& run = rows[k].Run;
        int valid = 0;
        std::size_t end = k;
        for (; end < rows.size() && rows[end].Run.Point == run.Point; ++end)
            if (rows[end].Result.Valid()) ++valid;
        k = end;
        text += plan.Name + "=" + run.ValueText;
        for (std::size_t a = 0; a < plan.MoreAxes.size() && a < run.MoreValueTexts.size(); ++a)
            text += " " + plan.MoreAxes[a].Name + "=" + run.MoreValueTexts[a];
        text += " (" + std::to_string(valid) + " runs):";
        for (std::size_t m = 0; m < measures.size(); ++m) {
            // A point may have no statistics for a quantity, for instance when no repeat gave a
            // usable value; it is then printed as nan so that the line keeps its full set of
            // quantities.
            const auto at = std::find_if(statistics[m].begin(), statistics[m].end(),
                                         [&](const TPointStatistics& point) { return point.Point == run.Point; });
            char field[120];
            if (at == statistics[m].end())
                std::snprintf(field, sizeof field, " %s = nan", std::string(MeasureKey(measures[m])).c_str());
            else
                std::snprintf(field, sizeof field, " %s = %.6g +- %.2g%s", std::string(MeasureKey(measures[m])).c_str(),
                              static_cast<double>(at->Mean), static_cast<double>(at->StandardError),
                              at->Runs < valid ? (" (" + std::to_string(at->Runs) + " runs)").c_str() : "");
            text += field;
            // A comma after each quantity but the last, which ends the point's line.
            text += m + 1 < measures.size() ? "," : "\n";
        }
    }
    return text;
}

// Runs a whole sweep, or hands its plan to --count, --list or --task. Rows go to the table as they
// become available, while progress, warnings and summaries go to standard error, so the table can
// be piped or saved unmixed.
int RunSweep(const TSweepCommandOptions& options, const TSimSettings& settings, int argc, char** argv)
{
    const TSweepPlan plan = PlanOf(options, settings);
    // Answered before the memory check and before the runs are laid out, so the size of a sweep
    // too big for this machine can still be asked for.
    if (options.Count) {
        settings.Out(std::to_string(static_cast<long long>(PlannedRunCount(plan))) + "\n");
        return 0;
    }
    // Has to precede PlanRuns, which already makes one record per run.
    CheckSweepMemory(plan);
    const std::vector<TSweepRun> runs = PlanRuns(plan);
    if (options.List) return ListRuns(options, settings, plan, runs, argc, argv);
    if (options.Task) return RunTask(options, settings, plan, runs, argc, argv);

    const bool tasks = TaskLayout(options);
    const TSweepLayout layout = LayoutOf(plan, options.Keys, static_cast<int>(runs.size()));
    std::optional<std::string> metaName;
    // Without a task index a {task} in the name is refused. The target is checked before the sweep
    // starts, although the file is written later.
    if (options.MetaFile) metaName = CheckedMetaName(*options.MetaFile, std::nullopt);
    const TWrite write = options.CsvFile ? settings.OpenFile(*options.CsvFile) : settings.Out;
    const auto line = [&](const TSweepRow& row) {
        return TableFormat.DataLine(tasks ? SweepFields(TableFormat, layout, row) : SweepFields(TableFormat, row));
    };
    // Threads that cannot start fail here, before the header.
    TSweep sweep(plan, Jobs(options));
    // Written once the sweep runs, so that a sweep that could not start leaves no provenance.
    if (metaName) {
        // The seeds used at each point, S to S+R-1: with --seed 10 and --repeat 3 they are 10, 11
        // and 12. The sum is unsigned, so past 4294967295 it goes on from 0.
        std::vector<std::uint32_t> seeds;
        for (int r = 0; r < plan.Repeats; ++r) seeds.push_back(plan.FirstSeed + static_cast<std::uint32_t>(r));
        WriteWholeFile(*metaName,
                       MetaJson(settings, options, plan.Base, &plan, &layout, std::nullopt, seeds, argc, argv));
    }
    write(TableFormat.Preamble() +
          TableFormat.HeaderLine(tasks ? SweepHeader(layout) : SweepHeader(plan.Name, plan.Measure)));
    TProgressLine progress;
    // Rows go out in order as soon as they and all before them are finished.
    int next = 0;
    // Row gives null while a run is not finished, and the loop then shows the progress and waits
    // 20 ms. A finished row is written without waiting, so a backlog behind one slow run goes out
    // at once.
    while (next < sweep.RunCount() && !StopRequested()) {
        if (const TSweepRow* row = sweep.Row(next)) {
            write(line(*row));
            ++next;
            continue;
        }
        progress.Show(sweep.Done(), sweep.RunCount());
        std::this_thread::sleep_for(20ms);
    }
    // True only after a stop signal, since the loop otherwise ends with all rows written. A signal
    // that comes after the last row therefore changes nothing.
    if (next < sweep.RunCount()) sweep.Cancel();
    // After this no run is going on any more, so the rows looked at below are final.
    sweep.Wait();
    // The search starts at `next` because all rows before it have been written; starting at 0
    // would print them twice.
    if (next < sweep.RunCount()) {
        // The runs that finished after a gap still count: each row says which run it is.
        for (int k = next; k < sweep.RunCount(); ++k)
            if (const TSweepRow* row = sweep.Row(k)) write(line(*row));
        std::fprintf(stderr, "error: stopped by signal %d: %d of %d runs finished, their rows written\n",
                     StopSignalNumber(), static_cast<int>(sweep.FinishedRows().size()), sweep.RunCount());
        return ExitInterrupted;
    }
    const std::vector<TSweepRow> rows = sweep.FinishedRows();
    const TInvalidRuns invalid = CountInvalidRuns(rows);
    // Only a warning: the rows are in the table with their mark, and the status stays 0.
    if (invalid.Escaped > 0)
        std::fprintf(stderr, "warning: molecules left the vessel in %d of %d runs (marked in the last column)\n",
                     invalid.Escaped, sweep.RunCount());
    if (const TSweepHeatCapacity capacity = SweepHeatCapacity(plan, rows); capacity.Known)
        std::fprintf(stderr,
                     "Cv = %.4g +- %.2g N k, dE/dT of the mean total energy against the mean temperature "
                     "across %d points\n",
                     capacity.PerMoleculeInK, capacity.StandardError, capacity.Points);
    // With a single repeat there is no spread to take a standard error from.
    if (plan.Measure && plan.Repeats > 1) std::fputs(MeasuredSummary(plan, rows).c_str(), stderr);
    return 0;
}

// The names a single row reports: the last --set's, or with keys every --set's in order.
std::vector<std::string> RowNames(const TSweepCommandOptions& options)
{
    // For "--set A=1 --set B=2 --set A=3" the list is A, B with keys, a repeated name keeping its
    // first place, and just A with captions, since the last --set is for A. Without any --set it
    // is empty; the commands that need a name refuse that before calling.
    std::vector<std::string> names;
    for (const std::string& assignment : options.Sets) {
        std::string name = assignment.substr(0, assignment.find('='));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    // Read from the last assignment and not from the end of `names`: in the example above that end
    // is B, because repeated names were dropped.
    if (!options.Keys && !names.empty()) {
        const std::string& last = options.Sets.back();
        names = {last.substr(0, last.find('='))};
    }
    return names;
}

std::vector<std::string> RowHeader(const TSweepCommandOptions& options)
{
    const std::vector<std::string> names = RowNames(options);
    // front() needs at least one name, which RunSweepCommand makes sure of before --header gets
    // here.
    if (!options.Keys) return SweepHeader(names.front(), options.Measure);
    // The order of columns here (names, seed, readouts, measured quantities, fault) has to match
    // the fields RunRow prints, since header and rows come from separate commands and nothing
    // compares them.
    std::vector<std::string> header = names;
    header.emplace_back("seed");
    for (const MolvexMain::TReadout readout : SweepReadouts) header.emplace_back(MolvexMain::NameOf(readout));
    if (options.Measure)
        for (int k = 0; k < MeasureCount; ++k) header.emplace_back(MeasureKey(static_cast<TMeasure>(k)));
    header.emplace_back("fault");
    return header;
}

// One run as one data row; the row's first field is the value of the last --set, or with keys
// the values of every --set.
int RunRow(const TSweepCommandOptions& options, const TSimSettings& settings, std::uint32_t seed, int argc, char** argv)
{
    const std::vector<std::string> names = RowNames(options);
    TSweepRow row;
    row.Run.Seed = seed;
    // FindParameter's answer is used without a test, so the names must be those of existing
    // parameters. The value is read from the settings, so a parameter set twice shows the value
    // the run really uses.
    row.Run.ValueText = ParameterText(settings.Parameters, *MolvexMain::FindParameter(names.front()));
    for (std::size_t k = 1; k < names.size(); ++k)
        row.Run.MoreValueTexts.push_back(ParameterText(settings.Parameters, *MolvexMain::FindParameter(names[k])));
    std::optional<std::string> metaName;
    if (options.MetaFile) metaName = CheckedMetaName(*options.MetaFile, std::nullopt);
    const int status =
        RunWithFiles(options, settings, settings.Parameters, {seed, StateOf(settings.State)}, std::nullopt, "row", row);
    // A stopped run prints no row, so a file collecting the rows of many commands gets none for
    // it.
    if (status == ExitInterrupted) return status;
    if (metaName)
        WriteWholeFile(*metaName, MetaJson(settings, options, settings.Parameters, nullptr, nullptr, std::nullopt,
                                           {seed}, argc, argv));
    std::vector<std::string> fields = SweepFields(TableFormat, row);
    // The further values go right behind the first one, as in RowHeader: with A=1 and B=2 the row
    // starts 1, 2 and then the seed. With captions the row has no further values.
    if (options.Keys) fields.insert(fields.begin() + 1, row.Run.MoreValueTexts.begin(), row.Run.MoreValueTexts.end());
    // The line goes out without a header, so the output of many such commands can be appended
    // below one --header.
    settings.Out(TableFormat.DataLine(fields));
    return status;
}

// Runs the test's cases on threads and prints one table at the end, with a progress line while
// they work.
int RunIntegratorTest(const TSweepCommandOptions& options, const TSimSettings& settings)
{
    TIntegratorTestPlan plan;
    plan.Base = settings.Parameters;
    plan.Seed = settings.Seed.value_or(1);
    // The cap is 536870911. The test also uses a quarter of the time step, and four times this
    // number, 2147483644, still fits in 32 bits.
    plan.Iterations = static_cast<std::int32_t>(std::min<long long>(settings.Iterations, 0x7fffffff / 4));
    TIntegratorTest test(plan, Jobs(options));
    TProgressLine progress;
    while (!test.Finished()) {
        progress.Show(test.Done(), test.RunCount());
        std::this_thread::sleep_for(20ms);
    }
    // Joins the work before the table is made from its results.
    test.Wait();
    settings.Out(IntegratorTestTable(test));
    return 0;
}

} // namespace

// The first text fills the plan's own axis and the others go to MoreAxes, in the order given,
// which makes the first one the slowest. MoreAxes is replaced, not added to.
void ParseSweepAxes(const std::vector<std::string>& texts, TSweepPlan& plan)
{
    if (texts.empty()) throw TSweepError("no --sweep");
    ParseSweepAxis(texts.front(), plan);
    plan.MoreAxes.clear();
    for (std::size_t k = 1; k < texts.size(); ++k) {
        // A plan used only to hold what is parsed, so that a further axis goes through the same
        // syntax and range checks as the first one.
        TSweepPlan axis;
        ParseSweepAxis(texts[k], axis);
        plan.MoreAxes.push_back({axis.Name, axis.From, axis.To, axis.Count});
    }
    // Each axis has been checked alone; this looks at them together and with the plan's base.
    CheckPlan(plan);
}

// Puts the task's index in place of {task}: "out-{task}.csv" with 12 gives "out-12.csv", and more
// than one placeholder is allowed. `what` is the option named in the errors. Without a task the
// name must have no braces at all and comes back unchanged.
std::string ExpandNameTemplate(std::string_view name, std::optional<long long> task, std::string_view what)
{
    static constexpr std::string_view Placeholder = "{task}";
    const std::string option(what);
    if (name.empty()) throw TSweepError(option + " wants a file name");
    std::string expanded;
    bool placed = false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        // substr cuts itself short at the end of the name, so a "{ta" there simply compares
        // unequal and falls through to the error for stray braces.
        if (name[k] == '{' && name.substr(k, Placeholder.size()) == Placeholder) {
            if (!task) throw TSweepError(option + ": {task} stands for --task's index, and there is no --task");
            expanded += std::to_string(*task);
            placed = true;
            // Skips five of the placeholder's six characters; the loop's own step takes the sixth.
            k += Placeholder.size() - 1;
        } else if (name[k] == '{' || name[k] == '}') {
            // A mistyped placeholder such as "{tsak}" would otherwise be taken literally and
            // become part of a file's name.
            throw TSweepError(option + ": {task} is the only placeholder, not in " + QuotedForMessage(name));
        } else {
            expanded += name[k];
        }
    }
    // Tasks may run at the same time, and with one shared name the last to finish would replace
    // the files of the others.
    if (task && !placed)
        throw TSweepError(option + " with --task wants {task} in its name, or every task writes the same file");
    return expanded;
}

// Returns the text in quotes with what JSON demands escaped. The loop goes by bytes, and each
// branch moves k on by what it has used: the multi-byte branch by itself, the others through the
// step at the end.
std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (std::size_t k = 0; k < text.size();) {
        // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
        // taken for control characters.
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else if (c >= 0x80) {
            // A whole UTF-8 sequence passes as it is; anything else is not text.
            const int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
            // A sequence cut off by the end of the text is not whole, and testing that first keeps
            // the loop below from reading past the end. For the two bytes c3 a9 the length is 2,
            // and the second is then checked to be a continuation byte.
            bool whole = length > 0 && k + static_cast<std::size_t>(length) <= text.size();
            for (int j = 1; whole && j < length; ++j)
                whole = (static_cast<unsigned char>(text[k + static_cast<std::size_t>(j)]) & 0xc0) == 0x80;
            if (whole && length >= 3) {
                const auto second = static_cast<unsigned char>(text[k + 1]);
                // No overlong forms, surrogates or code points above U+10FFFF.
                whole = !(c == 0xe0 && second < 0xa0) && !(c == 0xed && second >= 0xa0) &&
                        !(c == 0xf0 && second < 0x90) && !(c == 0xf4 && second >= 0x90);
            }
            if (!whole) {
                // Only the one byte is replaced and skipped, so what follows is looked at afresh:
                // c3 followed by the letter A gives the replacement character and then A, which
                // would be lost if the expected length were skipped.
                json += "\\ufffd";
                ++k;
                continue;
            }
            json.append(text.substr(k, static_cast<std::size_t>(length)));
            k += static_cast<std::size_t>(length);
            continue;
        } else {
            json += static_cast<char>(c);
        }
        ++k;
    }
    return json + "\"";
}

namespace {

// Accepts both kinds of line ends, and a last line without any. Empty lines are dropped, so a
// file's trailing blank line is not taken for a row; the line numbers in MergeTaskTables' messages
// count the lines kept.
std::vector<std::string> FileLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == text.npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        // Steps over the line end; after a last line without one, this goes past the size and ends
        // the loop.
        begin = end + 1;
    }
    return lines;
}

// The fields of a standard CSV line: commas outside quotes, a doubled quote inside them.
std::size_t FieldCount(std::string_view line)
{
    // A line has one field more than it has separating commas. A doubled quote switches `quoted`
    // twice and so leaves it as it was: "a,b",2 has two fields.
    std::size_t count = 1;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++count;
    }
    return count;
}

} // namespace

// Takes pairs of a file's name and its text. The first file sets the header and the first row the
// identity and the number of runs; all later rows are held against these. The table is returned
// only when every task from 0 to that number is there exactly once, so a partial sweep cannot pass
// for a whole one.
std::string MergeTaskTables(const std::vector<std::pair<std::string, std::string>>& files)
{
    if (files.empty()) throw TSweepError("--merge wants the files of the sweep's tasks");
    std::optional<std::string> header;
    std::string identity;
    long long runs = 0;
    // Ordered by task, so the files may be named in any order. The file is kept beside the line
    // for the message about a task given twice.
    std::map<long long, std::pair<std::string, std::string>> rows; // task: line, file
    for (const auto& [file, text] : files) {
        const std::string name = QuotedForMessage(file);
        std::vector<std::string> lines = FileLines(text);
        if (lines.empty()) throw TSweepError(name + " holds no row");
        if (!header) {
            header = lines.front();
            // Column names are matched with or without quotes, since a CSV writer may do either.
            const auto opens = [&](std::string_view name) {
                return header->starts_with(std::string(name) + ",") ||
                       header->starts_with("\"" + std::string(name) + "\",");
            };
            const auto closes = [&](std::string_view name) {
                return header->ends_with("," + std::string(name)) ||
                       header->ends_with(",\"" + std::string(name) + "\"");
            };
            // Asks for the task column at the front and the identity column at the end, in keys or
            // in captions. The code below takes its two values from just these places.
            const bool tasks = (opens("task") && closes("sweep")) || (opens("Задача") && closes("Прогон"));
            if (!tasks)
                throw TSweepError(name + " has no task column: --merge takes the output of --task for a grid or "
                                         "for a sweep with --columns keys");
        } else if (lines.front() != *header) {
            throw TSweepError(name + " has another header: rows from another sweep");
        }
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            // The task is what stands before the first comma and the identity what follows the
            // last. For a row "7,...,HASH/24" the task is 7 and the sweep has 24 runs.
            const std::size_t comma = line.find(',');
            const std::size_t last = line.rfind(',');
            const std::string rowIdentity = last == line.npos ? "" : line.substr(last + 1);
            const std::size_t slash = rowIdentity.find('/');
            long long task = -1;
            const std::string taskText = line.substr(0, comma);
            const auto parsed = std::from_chars(taskText.data(), taskText.data() + taskText.size(), task);
            long long count = 0;
            const std::string countText = slash == rowIdentity.npos ? "" : rowIdentity.substr(slash + 1);
            const auto counted = std::from_chars(countText.data(), countText.data() + countText.size(), count);
            // The parsed values are used only after this test, which also covers a line without
            // commas and a number followed by other characters.
            if (comma == line.npos || taskText.empty() || parsed.ec != std::errc() ||
                parsed.ptr != taskText.data() + taskText.size() || task < 0 || countText.empty() ||
                counted.ec != std::errc() || counted.ptr != countText.data() + countText.size() || count < 1)
                throw TSweepError(name + " line " + std::to_string(k + 1) + " is not a task's row");
            // A row cut short, or one of a table with other columns, would shift the columns after it.
            if (FieldCount(line) != FieldCount(*header))
                throw TSweepError(name + " line " + std::to_string(k + 1) + " has " + std::to_string(FieldCount(line)) +
                                  " fields, its header " + std::to_string(FieldCount(*header)));
            // An empty identity means that no row was seen yet: an accepted row has a slash and a
            // number in it, so its identity cannot be empty.
            if (identity.empty()) {
                identity = rowIdentity;
                runs = count;
            } else if (rowIdentity != identity) {
                throw TSweepError(name + " holds a row of another sweep (" + rowIdentity + ", not " + identity +
                                  "): other parameters or another version");
            }
            // Task numbers start at 0, so the number of runs itself is already out of range.
            if (task >= runs)
                throw TSweepError(name + ": task " + std::to_string(task) + " in a sweep of " + std::to_string(runs) +
                                  " runs");
            // try_emplace leaves an existing entry alone, so `at` then still names the file that
            // brought the task first, and the message can name both files.
            const auto [at, added] = rows.try_emplace(task, line, file);
            if (!added)
                throw TSweepError("task " + std::to_string(task) + " twice: in " + QuotedForMessage(at->second.second) +
                                  " and " + name);
        }
    }
    std::string missing;
    int shown = 0;
    long long absent = 0;
    // All gaps are counted but at most ten are listed, so a sweep with thousands of missing tasks
    // still gives a readable message.
    for (long long task = 0; task < runs; ++task)
        if (!rows.contains(task)) {
            ++absent;
            if (shown++ < 10) missing += (missing.empty() ? "" : ", ") + std::to_string(task);
        }
    if (absent > 0)
        throw TSweepError(std::to_string(absent) + " of " + std::to_string(runs) + " tasks missing: " + missing +
                          (absent > 10 ? ", ..." : ""));
    // FileLines has taken the line ends off, so header and rows get the CRLF of standard CSV
    // again. The rows are otherwise passed on untouched, and no number is parsed and reprinted.
    std::string table = TableFormat.Preamble() + *header + "\r\n";
    for (const auto& [task, row] : rows) table += row.first + "\r\n";
    return table;
}

// Splits "StartEk=0.5:2:4" into the name StartEk, the ends 0.5 and 2 and the count 4, and writes
// them into the plan's own axis. The plan's other members are left alone.
void ParseSweepAxis(std::string_view text, TSweepPlan& plan)
{
    const auto eq = text.find('=');
    // Colons are looked for from the '=' on, so that one inside the name does not shift the three
    // numbers.
    const auto colon1 = text.find(':', eq == text.npos ? 0 : eq);
    const auto colon2 = colon1 == text.npos ? text.npos : text.find(':', colon1 + 1);
    // Exactly two colons are wanted after the '='; a third one is refused instead of becoming part
    // of the count.
    if (eq == text.npos || colon2 == text.npos || text.find(':', colon2 + 1) != text.npos)
        throw TSweepError("--sweep wants NAME=FROM:TO:COUNT, not " + QuotedForMessage(text));
    plan.Name = std::string(text.substr(0, eq));
    plan.From = ParseValue(text.substr(eq + 1, colon1 - eq - 1), "FROM in --sweep");
    plan.To = ParseValue(text.substr(colon1 + 1, colon2 - colon1 - 1), "TO in --sweep");
    // Read as long long and compared with the range before the cast, so a count too big for int is
    // refused and not wrapped.
    const long long count = ParseCount(text.substr(colon2 + 1), "COUNT in --sweep");
    if (count < 1 || count > 1'000'000) throw TSweepError("COUNT in --sweep must be 1 to 1000000");
    plan.Count = static_cast<int>(count);
    CheckPlan(plan);
}

int RunSweepCommand(const TSweepCommandOptions& options, const TSimSettings& settings, int argc, char** argv)
{
    // The handlers go from the special to the general, because the first one that fits is taken:
    // with std::exception on top, a lack of memory or threads would be reported as a wrong command
    // line.
    try {
        const auto refuse = [](bool wrong, const char* message) {
            if (wrong) throw TSweepError(message);
        };
        const bool sweep = !options.Sweeps.empty();
        const bool perRun = options.Task || options.Row;
        // Handled first because merging simulates nothing: it needs no plan, and with most other
        // options it is refused as a whole.
        if (options.MergeFiles) {
            refuse(sweep || perRun || options.Header || options.List || options.Count || options.IntegratorTest ||
                       options.CsvFile || options.SaveFile || options.MetaFile || options.ResumeFile ||
                       !options.Sets.empty() || options.Measure,
                   "--merge takes only the files of a sweep's tasks");
            std::vector<std::pair<std::string, std::string>> files;
            for (const std::string& path : *options.MergeFiles) {
                // Opened in binary mode so that the text arrives unchanged; FileLines deals with
                // the line ends. All files are read before the merge, so one that cannot be read
                // stops it before any output.
                std::ifstream in(path, std::ios::binary);
                if (!in) throw TSweepError("cannot read " + QuotedForMessage(path) + ": " + std::strerror(errno));
                std::ostringstream text;
                text << in.rdbuf();
                files.emplace_back(path, text.str());
            }
            settings.Out(MergeTaskTables(files));
            return 0;
        }
        refuse(settings.Dump, "--dump prints one run's state: not with a sweep, a row or the integrator test");
        refuse(options.IntegratorTest && (sweep || options.Row || options.Header || options.List || options.CsvFile ||
                                          options.Average || options.Repeats || settings.State || options.Task ||
                                          options.Count || options.MetaFile || options.Keys || options.Measure),
               "--integrator-test takes only --set, --seed, --iterations and --jobs");
        refuse(!sweep && (options.Repeats || options.List || options.Task || options.Count),
               "--repeat, --list, --task and --count belong to --sweep");
        refuse(!sweep && !options.Row && options.CsvFile,
               "--csv records a single run or holds a sweep's table: not with --header or --integrator-test");
        // --list is let through because it passes --save on to the commands it prints.
        refuse(options.SaveFile && !perRun && !options.List,
               "--resume and --save belong to a single run: with a sweep, --save goes with --task");
        refuse(options.ResumeFile && !perRun,
               "--resume and --save belong to a single run: with a sweep, --resume goes with --task");
        // 1 is the interval when none is given, so this notices --every only with another value.
        refuse(options.CsvEvery != 1 && !((perRun || options.List) && options.CsvFile),
               "--every samples a single run's recording: with a sweep, --csv and --every go with --task");
        refuse(!sweep && options.Jobs && !options.IntegratorTest, "--jobs belongs to --sweep or --integrator-test");
        refuse(sweep && options.Row, "--row prints one run: use --list to get one command per run, or --task");
        refuse(options.List && (options.Header || options.Task || options.Count),
               "--list prints commands, not a table");
        refuse(options.Count && (options.Header || options.CsvFile || options.Task || options.MetaFile),
               "--count prints the number of runs and nothing else");
        refuse(options.Task && options.Header, "--task prints its table's header itself");
        refuse(options.Task && options.Jobs, "--task runs one run: --jobs belongs to the whole sweep");
        refuse(options.Row && options.Header, "--header and --row are two separate commands");
        refuse(options.Header && options.MetaFile, "--meta describes runs: not with --header");
        // Written as the negation of the allowed range so that a NaN, for which every comparison
        // is false, is refused as well.
        refuse(options.Average && !(*options.Average > 0 && *options.Average <= 1),
               "--average wants a fraction above 0 and at most 1");
        refuse(options.Average && !sweep && !options.Row, "--average belongs to --sweep or --row");
        // Checked before Jobs narrows the value to int and before any thread is started.
        refuse(options.Jobs && (*options.Jobs < 1 || *options.Jobs > 1024), "--jobs must be 1 to 1024");
        refuse(options.Repeats && (*options.Repeats < 1 || *options.Repeats > 1'000'000),
               "--repeat must be 1 to 1000000");
        refuse(options.MetaFile && !sweep && !options.Row, "--meta belongs to --sweep or --row");
        refuse(options.Keys && !sweep && !options.Row && !options.Header,
               "--columns names a table's columns: with --sweep, --row or --header");
        refuse(options.Measure && !sweep && !options.Row && !options.Header,
               "--measure adds columns to a table: with --sweep, --row or --header");
        // --header is excepted because it runs nothing and only needs to know which columns there
        // are.
        refuse(options.Measure && !options.Average && !options.Header,
               "--measure measures over the averaged part of each run: give --average F");
        refuse(options.Measure && options.ResumeFile,
               "--measure with --resume: a checkpoint holds no measurements to go on from");
        if (options.IntegratorTest) return RunIntegratorTest(options, settings);
        if (options.Header) {
            if (sweep) {
                const TSweepPlan plan = PlanOf(options, settings);
                // Nothing is run for a header; the runs are laid out for their number, which the
                // layout takes.
                const std::vector<TSweepRun> runs = PlanRuns(plan);
                const TSweepLayout layout = LayoutOf(plan, options.Keys, static_cast<int>(runs.size()));
                settings.Out(TableFormat.Preamble() +
                             TableFormat.HeaderLine(TaskLayout(options) ? SweepHeader(layout)
                                                                        : SweepHeader(plan.Name, plan.Measure)));
                return 0;
            }
            refuse(options.Sets.empty(), "--header names the parameter of --sweep or of the last --set");
            settings.Out(TableFormat.Preamble() + TableFormat.HeaderLine(RowHeader(options)));
            return 0;
        }
        // From here on SIGINT and SIGTERM are recorded instead of ending the process, so each
        // command started below has to ask StopRequested itself. The commands above have returned
        // already and do not depend on it.
        CatchStopSignals();
        if (options.Row) {
            refuse(options.Sets.empty(), "--row reports the parameter of the last --set: give one");
            // Without --seed a row takes its seed from the clock, unlike a sweep, which starts at
            // 1. The seed is stored in the row, so the run can be repeated.
            return RunRow(options, settings, settings.Seed ? *settings.Seed : MolvexMain::HighResolutionSeed(), argc,
                          argv);
        }
        return RunSweep(options, settings, argc, argv);
    } catch (const TResourceError& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return ExitNoResources;
    } catch (const std::bad_alloc&) {
        // A fixed text, so that reporting the lack of memory needs no new string.
        std::fprintf(stderr, "error: not enough memory\n");
        return ExitNoResources;
    } catch (const std::system_error& error) {
        // The standard library reports a thread that could not be started with this code. Any
        // other system error is treated like an ordinary failure and gives 2.
        const bool threads = error.code() == std::errc::resource_unavailable_try_again;
        std::fprintf(stderr, "error: %s%s\n", threads ? "cannot start the threads: " : "",
                     threads ? error.code().message().c_str() : error.what());
        return threads ? ExitNoResources : 2;
    } catch (const std::exception& error) {
        // TSweepError ends here, and with it the refused options, bad values and unreadable files.
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}

} // namespace MolvexSim
