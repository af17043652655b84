#include "SweepCommand.hpp"

#include "RunArguments.hpp"

#include "Clock.hpp"
#include "IntegratorTest.hpp"
#include "QuotedText.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace MolvexSim {

using namespace MolvexAnalysis;

namespace {

using namespace std::chrono_literals;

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
    TProgressLine() : shown_(isatty(STDERR_FILENO) != 0), begin_(std::chrono::steady_clock::now()) {}
    ~TProgressLine()
    {
        if (shown_ && drawn_) std::fputs("\r\033[K", stderr);
    }
    void Show(int done, int total)
    {
        if (!shown_) return;
        // A few times a second is enough for an eye and keeps a slow terminal out of the way.
        const auto now = std::chrono::steady_clock::now();
        if (drawn_ && now - last_ < 250ms) return;
        last_ = now;
        const std::chrono::duration<double> elapsed = now - begin_;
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
    std::chrono::steady_clock::time_point last_;
};

std::shared_ptr<const std::vector<MolvexCore::TMoleculeState>> StateOf(const MolvexCore::TModel* model)
{
    if (model == nullptr) return nullptr;
    auto state = std::make_shared<std::vector<MolvexCore::TMoleculeState>>();
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) state->push_back(model->Molecules[i].Cur);
    return state;
}

int Jobs(const TSweepCommandOptions& options) { return options.Jobs ? static_cast<int>(*options.Jobs) : DefaultJobs(); }

int RunSweep(const TSweepCommandOptions& options, const TSimSettings& settings, int argc, char** argv)
{
    TSweepPlan plan;
    plan.Base = settings.Parameters;
    ParseSweepAxis(*options.Sweep, plan);
    plan.Repeats = options.Repeats ? static_cast<int>(*options.Repeats) : 1;
    plan.Iterations = static_cast<std::int32_t>(settings.Iterations);
    plan.FirstSeed = settings.Seed.value_or(1);
    plan.AverageFraction = options.Average.value_or(0);
    plan.State = StateOf(settings.State);
    const std::vector<TSweepRun> runs = PlanRuns(plan);

    if (options.List) {
        std::vector<std::string> common{argv[0]};
        for (int k = 1; k < argc; ++k)
            if (std::find(options.OwnArguments.begin(), options.OwnArguments.end(), k) == options.OwnArguments.end())
                common.emplace_back(argv[k]);
        for (const TSweepRun& run : runs) {
            std::vector<std::string> line = common;
            line.insert(line.end(),
                        {"--set", plan.Name + "=" + run.ValueText, "--seed", std::to_string(run.Seed), "--row"});
            settings.Out(ShellCommand(line) + "\n");
        }
        return 0;
    }

    const TWrite write = options.CsvFile ? settings.OpenFile(*options.CsvFile) : settings.Out;

    const TCsvFormat format(TCsvDialect::Standard, '.');
    write(format.Preamble() + format.HeaderLine(SweepHeader(plan.Name)));
    TSweep sweep(plan, Jobs(options));
    TProgressLine progress;
    // Rows go out in order as soon as they and all before them are finished.
    for (int next = 0; next < sweep.RunCount();) {
        if (const TSweepRow* row = sweep.Row(next)) {
            write(format.DataLine(SweepFields(format, *row)));
            ++next;
            continue;
        }
        progress.Show(sweep.Done(), sweep.RunCount());
        std::this_thread::sleep_for(20ms);
    }
    sweep.Wait();
    const TInvalidRuns invalid = CountInvalidRuns(sweep.FinishedRows());
    if (invalid.Escaped > 0)
        std::fprintf(stderr, "warning: molecules left the vessel in %d of %d runs (marked in the last column)\n",
                     invalid.Escaped, sweep.RunCount());
    return 0;
}

// One run as one data row; the row's first field is the value of the last --set.
int RunRow(const TSweepCommandOptions& options, const TSimSettings& settings, std::uint32_t seed)
{
    const std::string& assignment = *options.LastSet;
    const std::string name = assignment.substr(0, assignment.find('='));
    const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
    TSweepRow row;
    row.Run.Seed = seed;
    row.Run.ValueText = field->RealMember ? RealText(settings.Parameters.*field->RealMember)
                                          : std::to_string(settings.Parameters.*field->IntegerMember);
    const auto result = RunOnce(settings.Parameters, {seed, StateOf(settings.State)},
                                static_cast<std::int32_t>(settings.Iterations), options.Average.value_or(0));
    row.Result = *result;
    const TCsvFormat format(TCsvDialect::Standard, '.');
    settings.Out(format.DataLine(SweepFields(format, row)));
    if (!row.Result.Valid()) std::fprintf(stderr, "error: %s\n", RunProblem(row.Result).c_str());
    return row.Result.Valid() ? 0 : 1;
}

int RunIntegratorTest(const TSweepCommandOptions& options, const TSimSettings& settings)
{
    TIntegratorTestPlan plan;
    plan.Base = settings.Parameters;
    plan.Seed = settings.Seed.value_or(1);
    plan.Iterations = static_cast<std::int32_t>(std::min<long long>(settings.Iterations, 0x7fffffff / 4));
    TIntegratorTest test(plan, Jobs(options));
    TProgressLine progress;
    while (!test.Finished()) {
        progress.Show(test.Done(), test.RunCount());
        std::this_thread::sleep_for(20ms);
    }
    test.Wait();
    settings.Out(IntegratorTestTable(test));
    return 0;
}

} // namespace

void ParseSweepAxis(std::string_view text, TSweepPlan& plan)
{
    const auto eq = text.find('=');
    const auto colon1 = text.find(':', eq == text.npos ? 0 : eq);
    const auto colon2 = colon1 == text.npos ? text.npos : text.find(':', colon1 + 1);
    if (eq == text.npos || colon2 == text.npos || text.find(':', colon2 + 1) != text.npos)
        throw TSweepError("--sweep wants NAME=FROM:TO:COUNT, not " + QuotedForMessage(text));
    plan.Name = std::string(text.substr(0, eq));
    plan.From = ParseValue(text.substr(eq + 1, colon1 - eq - 1), "FROM in --sweep");
    plan.To = ParseValue(text.substr(colon1 + 1, colon2 - colon1 - 1), "TO in --sweep");
    const long long count = ParseCount(text.substr(colon2 + 1), "COUNT in --sweep");
    if (count < 1 || count > 1'000'000) throw TSweepError("COUNT in --sweep must be 1 to 1000000");
    plan.Count = static_cast<int>(count);
    CheckPlan(plan);
}

int RunSweepCommand(const TSweepCommandOptions& options, const TSimSettings& settings, int argc, char** argv)
{
    try {
        const auto refuse = [](bool wrong, const char* message) {
            if (wrong) throw TSweepError(message);
        };
        const bool sweep = options.Sweep.has_value();
        refuse(settings.Dump, "--dump prints one run's state: not with a sweep, a row or the integrator test");
        refuse(options.IntegratorTest && (sweep || options.Row || options.Header || options.List || options.CsvFile ||
                                          options.Average || options.Repeats || settings.State),
               "--integrator-test takes only --set, --seed, --iterations and --jobs");
        refuse(!sweep && (options.Repeats || options.List), "--repeat and --list belong to --sweep");
        refuse(!sweep && options.CsvFile,
               "--csv records a single run or holds a sweep's table: not with --row, --header or --integrator-test");
        refuse(!sweep && options.Jobs && !options.IntegratorTest, "--jobs belongs to --sweep or --integrator-test");
        refuse(sweep && options.Row, "--row prints one run: use --list to get one command per run");
        refuse(options.List && (options.Header || options.CsvFile), "--list prints commands, not a table");
        refuse(options.Row && options.Header, "--header and --row are two separate commands");
        refuse(options.Average && !(*options.Average > 0 && *options.Average <= 1),
               "--average wants a fraction above 0 and at most 1");
        refuse(options.Average && !sweep && !options.Row, "--average belongs to --sweep or --row");
        refuse(options.Jobs && (*options.Jobs < 1 || *options.Jobs > 1024), "--jobs must be 1 to 1024");
        refuse(options.Repeats && (*options.Repeats < 1 || *options.Repeats > 1'000'000),
               "--repeat must be 1 to 1000000");
        if (options.IntegratorTest) return RunIntegratorTest(options, settings);
        if (options.Header) {
            std::string name;
            if (sweep) {
                TSweepPlan plan;
                ParseSweepAxis(*options.Sweep, plan);
                name = plan.Name;
            } else {
                refuse(!options.LastSet, "--header names the parameter of --sweep or of the last --set");
                name = options.LastSet->substr(0, options.LastSet->find('='));
            }
            const TCsvFormat format(TCsvDialect::Standard, '.');
            settings.Out(format.Preamble() + format.HeaderLine(SweepHeader(name)));
            return 0;
        }
        if (options.Row) {
            refuse(!options.LastSet, "--row reports the parameter of the last --set: give one");
            return RunRow(options, settings, settings.Seed ? *settings.Seed : MolvexMain::HighResolutionSeed());
        }
        return RunSweep(options, settings, argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}

} // namespace MolvexSim
