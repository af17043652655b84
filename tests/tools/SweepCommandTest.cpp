// molvex-sim's sweeps as a shell sees them: rows that equal single runs whatever the number of
// jobs, listed commands that a shell or GNU parallel turns into the same table, and the refusals.
#include "SweepCommand.hpp"

#include "RunArguments.hpp"

#include "SimProcess.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TestRows::PrintTo;

using MolvexAnalysis::ShellCommand;
using MolvexAnalysis::ShellQuoted;

struct Output {
    // Stays -1 if popen fails or the shell dies by a signal, so it equals none of the exit codes
    // that the tests expect.
    int status = -1;
    std::string text;
};

// A shell command line in the C locale; `tail` is appended unquoted (pipes, redirections).
Output Shell(const std::vector<std::string>& arguments, const std::string& tail = "")
{
    // The assignment covers the first command of the line; what follows a pipe in the tail keeps
    // the locale of the test.
    const std::string command = "LC_ALL=C " + ShellCommand(arguments) + " " + tail;
    Output output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    // The loop drains the pipe until fread returns 0. Closing it earlier would break the pipe
    // under a child that is still writing, and change its status.
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.text.append(buffer, n);
    const int status = ::pclose(pipe);
    // With a pipe in the tail this is the status of the last command: for "| sh" it tells how sh
    // ended, not whether the simulator listed its commands well.
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string ShellQuotedPath(const std::string& path) { return MolvexAnalysis::ShellQuoted(path); }

// The parameter is a copy, so putting the program in front leaves the shared argument constants as
// they were.
std::vector<std::string> Sim(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), MOLVEX_SIM);
    return arguments;
}

// Takes both line endings, since the tables use \r\n and the plain readouts may use \n. The text
// "a\r\nb\r\n" gives two lines: a final line end adds no empty third one.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Splits at each comma and knows nothing of quotes, so it suits rows whose fields hold no comma of
// their own. An empty line gives no fields.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    // getline reports nothing after a final comma, so the empty last field is added here: "1,2,"
    // gives three fields. The checks that a run's fault column is empty depend on it.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

const std::vector<std::string> SweepArguments{"--sweep", "StartEk=0.5:2:3", "--repeat", "2",      "--iterations",
                                              "20",      "--set",           "Method=1", "--seed", "11"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Takes the swept value and the seed from each row of the table, starts a separate plain run with
// them, and compares its readouts with the row, column by column and as text.
TEST(SweepCommand, RowsEqualSingleRunsWhateverTheJobs)
{
    const Output one = Shell(Sim(With(SweepArguments, {"--jobs", "1"})));
    const Output four = Shell(Sim(With(SweepArguments, {"--jobs", "4"})));
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(four.status, 0);
    // Equal bytes also mean equal order: the rows may not come out in the order in which four jobs
    // happen to finish.
    EXPECT_EQ(one.text, four.text);

    const auto lines = SplitLines(one.text);
    // Three values of StartEk with two repeats are six runs, and the header makes seven lines.
    ASSERT_EQ(lines.size(), 7u);
    const auto header = SplitFields(lines[0]);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const auto row = SplitFields(lines[k]);
        ASSERT_EQ(row.size(), header.size());
        // The last column names a run's fault, and is empty for a run that had none.
        EXPECT_EQ(row.back(), "");
        // The value goes back in exactly as the table printed it, so the printed digits must be
        // enough to give the same run again.
        const Output single =
            Shell(Sim({"--iterations", "20", "--set", "Method=1", "--set", "StartEk=" + row[0], "--seed", row[1]}));
        ASSERT_EQ(single.status, 0);
        // Maps a quoted caption to its value as text. The quotes are added because the header
        // quotes its captions while the single run prints them bare before a tab.
        std::map<std::string, std::string> readouts;
        for (const std::string& line : SplitLines(single.text)) {
            const auto tab = line.find('\t');
            readouts["\"" + line.substr(0, tab) + "\""] = line.substr(tab + 1);
        }
        // Fields 0 and 1 are the swept value and the seed, and the last is the fault, so the loop
        // takes what lies between. A caption without a readout makes at() throw, which fails the
        // test.
        for (std::size_t field = 2; field + 1 < header.size(); ++field)
            EXPECT_EQ(row[field], readouts.at(header[field])) << lines[k] << " " << header[field];
    }
    EXPECT_EQ(SplitFields(lines[3])[0], "1.25");
    EXPECT_EQ(SplitFields(lines[4])[1], "12");
}

TEST(SweepCommand, ListedCommandsRunByAShellGiveTheSameTable)
{
    // The header comes from a run of its own, because the listed commands print bare rows. With
    // --average in both, the option has to travel into every listed line for the texts to match.
    const Output sweep = Shell(Sim(With(SweepArguments, {"--average", "0.5"})));
    const Output header = Shell(Sim(With(SweepArguments, {"--header"})));
    // sh runs the lines one after another, so their rows arrive in the order of the list.
    const Output listed = Shell(Sim(With(SweepArguments, {"--average", "0.5", "--list"})), "| sh");
    ASSERT_EQ(sweep.status, 0);
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(header.text + listed.text, sweep.text);
}

TEST(SweepCommand, ListedCommandsRunByGnuParallelGiveTheSameTable)
{
    if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    const Output sweep = Shell(Sim(SweepArguments));
    const Output header = Shell(Sim(With(SweepArguments, {"--header"})));
    // -k holds each job's output back until the jobs before it have printed. Without it the rows
    // of three jobs at once could change places and the comparison would fail at random.
    const Output listed = Shell(Sim(With(SweepArguments, {"--list"})), "| parallel --will-cite -k -j 3");
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(header.text + listed.text, sweep.text);
}

// Every run resumes from the same saved molecules, and the listed commands carry the file on.
TEST(SweepCommand, AStateFileReachesEveryRunAndTheListedCommands)
{
    // The process number keeps test programs that run at the same time from sharing one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("molvex-sweep-state-" + std::to_string(::getpid()));
    {
        // One hundred molecules on a 10 by 10 grid: i = 0 lies at 9e-8 9e-8 and i = 99 at 9e-7
        // 9e-7, all with the velocity 300 -200. The inner block closes the stream, so the whole
        // text is on disk before the first run reads it.
        std::ofstream state(path);
        for (int i = 0; i < 100; ++i) state << (i % 10 + 1) * 9e-8 << ' ' << (i / 10 + 1) * 9e-8 << " 300 -200\n";
    }
    const std::vector<std::string> arguments{"--sweep", "Mass=2e-22:3e-22:2", "--iterations", "10",
                                             "--state", path.string()};
    const Output sweep = Shell(Sim(arguments));
    const Output header = Shell(Sim(With(arguments, {"--header"})));
    const Output listed = Shell(Sim(With(arguments, {"--list"})), "| sh");
    // The second point of the sweep as a plain run: Mass=3e-22, with the seed 1 that a sweep
    // without --seed starts from.
    const Output single =
        Shell(Sim({"--iterations", "10", "--state", path.string(), "--set", "Mass=3e-22", "--seed", "1"}));
    // Shell returns after its command has ended, so no run needs the file any more. Removing it
    // before the assertions keeps a failure from leaving it behind.
    std::filesystem::remove(path);
    ASSERT_EQ(sweep.status, 0);
    EXPECT_EQ(header.text + listed.text, sweep.text);
    const auto lines = SplitLines(sweep.text);
    ASSERT_EQ(lines.size(), 3u);
    const auto row = SplitFields(lines[2]);
    // The kinetic energy at the start, from the file's velocities, shows in the single run too.
    EXPECT_NE(single.text.find("Кинетическая энергия\t" + row[7] + "\n"), std::string::npos) << lines[2];
}

TEST(SweepCommand, CsvFileHoldsWhatStdoutWould)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("molvex-sweep-" + std::to_string(::getpid()) + ".csv");
    // With --csv the table goes to the file and standard output stays empty, which the next lines
    // check before they compare the file with a sweep printed the usual way.
    const Output written = Shell(Sim(With(SweepArguments, {"--csv", path.string()})));
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.text, "");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::filesystem::remove(path);
    EXPECT_EQ(text.str(), Shell(Sim(SweepArguments)).text);
}

TEST(SweepCommand, AFullDiskIsAFailedWriteForTheTableAndTheFile)
{
    // /dev/full opens like a file and refuses every write for lack of space, so the failure shows
    // when the text is written or flushed, not at the opening. All three ways out must report it
    // with status 3.
    EXPECT_EQ(Shell(Sim(SweepArguments), "> /dev/full 2>/dev/null").status, 3);
    EXPECT_EQ(Shell(Sim(With(SweepArguments, {"--csv", "/dev/full"})), "2>/dev/null").status, 3);
    EXPECT_EQ(Shell(Sim(With(SweepArguments, {"--list"})), "> /dev/full 2>/dev/null").status, 3);
}

TEST(SweepCommand, AFaultingRowNamesItsFaultAndTheRowCommandFails)
{
    // Two points from 0 to 1e-15 are exactly the two ends, so the first run has a time step of
    // zero and faults while the second is sound.
    const Output sweep = Shell(Sim({"--sweep", "BaseTimeStep=0:1e-15:2", "--set", "StepKind=0", "--iterations", "5"}));
    // A fault is a result of its row and not of the sweep: the rest is still computed and the
    // sweep ends with 0.
    ASSERT_EQ(sweep.status, 0);
    const auto lines = SplitLines(sweep.text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(SplitFields(lines[1]).back(), "Invalid floating point operation");
    EXPECT_EQ(SplitFields(lines[2]).back(), "");
    // The faulting point alone, as a listed command would run it.
    const Output row =
        Shell(Sim({"--set", "StepKind=0", "--iterations", "5", "--set", "BaseTimeStep=0", "--seed", "1", "--row"}));
    // Here the fault does become the exit status, so a shell or a job log can see which row
    // failed. The row is printed all the same, equal to the one in the sweep's table; SplitLines
    // took its line end off, so it is put back for the comparison.
    EXPECT_EQ(row.status, 1);
    EXPECT_EQ(row.text, lines[1] + "\r\n");
}

TEST(SweepCommand, IntegratorTestPrintsOneLinePerMethodAndTheReversal)
{
    const Output test = Shell(Sim({"--integrator-test", "--iterations", "10", "--jobs", "2"}));
    ASSERT_EQ(test.status, 0);
    const auto lines = SplitLines(test.text);
    ASSERT_GT(lines.size(), 5u);
    // rfind with position 0 can match at the start of the line alone, which makes it a test for a
    // prefix.
    EXPECT_EQ(lines[1].rfind("Верле\t", 0), 0u);
    EXPECT_EQ(lines[3].rfind("Эйлера\t", 0), 0u);
    EXPECT_EQ(lines[4].rfind("reversal\tmethod\tsteps", 0), 0u);
    // Every reversal ends at 100 x --iterations steps unless half the vessel came first.
    for (const char* name : {"Верле", "Рунге-Кутты", "Эйлера", "Верле, адаптивный шаг"}) {
        // Ten iterations times 100 are the 1000 steps looked for. The tab after the name keeps the
        // plain method from matching the line of the adaptive one, and the tab after 1000 keeps
        // out longer numbers.
        const std::string longest = std::string("reversal\t") + name + "\t1000\t";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(longest, 0) == 0;
        })) << name;
    }
    EXPECT_EQ(lines.back().rfind("note\t", 0), 0u);
}

// A command line that must be turned down, and a piece of the message expected for it. A piece is
// enough, so the wording around it may change.
struct TRefusal {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class SweepRefusal : public testing::TestWithParam<TRefusal> {};

TEST_P(SweepRefusal, ExitsTwoWithItsMessage)
{
    // The order of the redirections matters: standard error goes to the pipe first, and then
    // standard output is thrown away. The other way round both would vanish and the text would be
    // empty.
    const Output result = Shell(Sim(GetParam().arguments), "2>&1 >/dev/null");
    EXPECT_EQ(result.status, 2);
    // The message has to be the very first thing on standard error, with nothing printed before
    // it.
    EXPECT_EQ(result.text.rfind("error: ", 0), 0u) << result.text;
    EXPECT_NE(result.text.find(GetParam().message), std::string::npos) << result.text;
}

// In TaskPastTheEnd two values with two repeats make tasks 0 to 3, so 4 is the first index that is
// out of range. UnwritableCsv asks for a single run of one iteration, which keeps the case short
// even if the refusal came after the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepRefusal,
    testing::Values(
        TRefusal{"ListWithoutSweep", {"--list"}, "belong to --sweep"},
        TRefusal{"CsvWithHeader", {"--set", "R0=1", "--header", "--csv", "x.csv"}, "--csv records"},
        TRefusal{"ResumeInASweep", {"--sweep", "R0=1:2:2", "--resume", "x.run"}, "--resume and --save"},
        TRefusal{"EveryInASweep", {"--sweep", "R0=1:2:2", "--csv", "x.csv", "--every", "5"}, "--every"},
        TRefusal{"RowInASweep", {"--sweep", "R0=1:2:2", "--row"}, "--row prints one run"},
        TRefusal{"RowWithoutSet", {"--row"}, "last --set"},
        TRefusal{"AverageZero", {"--sweep", "R0=1:2:2", "--average", "0"}, "--average wants"},
        TRefusal{"AverageNotANumber", {"--sweep", "R0=1:2:2", "--average", "half"}, "--average"},
        TRefusal{"NoJobs", {"--sweep", "R0=1:2:2", "--jobs", "0"}, "--jobs"},
        TRefusal{"ChoiceSwept", {"--sweep", "Method=0:2:3"}, "is a choice"},
        TRefusal{"BadAxis", {"--sweep", "R0=1:2"}, "NAME=FROM:TO:COUNT"},
        TRefusal{"DumpInASweep", {"--sweep", "R0=1:2:2", "--dump"}, "--dump"},
        TRefusal{"UnwritableCsv",
                 {"--sweep", "R0=1:2:1", "--iterations", "1", "--csv", "/nonexistent/x.csv"},
                 "cannot write"},
        TRefusal{"IntegratorTestWithSweep", {"--integrator-test", "--sweep", "R0=1:2:2"}, "--integrator-test"},
        TRefusal{"SameNameSweptTwice", {"--sweep", "R0=1:2:2", "--sweep", "R0=3:4:2"}, "swept twice"},
        TRefusal{"TaskPastTheEnd", {"--sweep", "R0=1:2:2", "--repeat", "2", "--task", "4"}, "0 to 3"},
        TRefusal{"NegativeTask", {"--sweep", "R0=1:2:2", "--task", "-1"}, "--task"},
        TRefusal{"TaskWithoutSweep", {"--task", "0"}, "belong to --sweep"},
        TRefusal{"CountWithoutSweep", {"--count"}, "belong to --sweep"},
        TRefusal{"TaskWithJobs", {"--sweep", "R0=1:2:2", "--task", "0", "--jobs", "2"}, "--jobs"},
        TRefusal{
            "OtherPlaceholder", {"--sweep", "R0=1:2:2", "--task", "0", "--csv", "r-{seed}.csv"}, "only placeholder"},
        TRefusal{"StrayBrace", {"--sweep", "R0=1:2:2", "--task", "0", "--save", "r-{task.run"}, "only placeholder"},
        TRefusal{
            "TaskFilesWithoutTheirIndex", {"--sweep", "R0=1:2:2", "--task", "0", "--csv", "r.csv"}, "wants {task}"},
        TRefusal{"TaskPlaceholderInARow", {"--set", "R0=1", "--row", "--csv", "r-{task}.csv"}, "there is no --task"},
        TRefusal{"SaveInAWholeSweep", {"--sweep", "R0=1:2:2", "--save", "x.run"}, "--save goes with --task"},
        TRefusal{"MergeWithASweep", {"--sweep", "R0=1:2:2", "--merge", "a.csv"}, "--merge takes only"},
        TRefusal{"MergeOfNothing", {"--merge"}, "--merge wants"},
        TRefusal{"MergeOfAMissingFile", {"--merge", "/nonexistent/row.csv"}, "cannot read"},
        TRefusal{"UnknownColumns", {"--sweep", "R0=1:2:2", "--columns", "english"}, "--columns"},
        TRefusal{"MetaWithoutARun", {"--set", "R0=1", "--header", "--meta", "m.json"}, "--meta"},
        TRefusal{"MeasureWithoutATable", {"--measure"}, "--measure adds columns"},
        TRefusal{"MeasureWithoutAverage", {"--sweep", "R0=1:2:2", "--measure"}, "give --average F"},
        TRefusal{"MeasureResumed",
                 {"--set", "R0=1", "--row", "--average", "0.5", "--measure", "--resume", "x.run"},
                 "a checkpoint holds no measurements"},
        TRefusal{"MeasureInTheIntegratorTest", {"--integrator-test", "--measure"}, "--integrator-test"},
        TRefusal{"MeasureInAMerge", {"--measure", "--merge", "a.csv"}, "--merge takes only"}),
    TestRows::RowName);

// Resource failures under a limit on the address space: a status of their own, and nothing on
// stdout, not even the header.
struct TResourceCase {
    const char* name;
    // Text, because it is pasted into the shell command.
    const char* kilobytes;              // ulimit -v
    std::vector<std::string> arguments; // "@" stands for the test's folder
    const char* message;
    const char* absent; // a file the failed sweep must not leave, or nullptr
};

// The failures here are of the machine and not of the arguments, hence a status other than the 2
// of a refused command line.
class SweepResources : public testing::TestWithParam<TResourceCase> {};

TEST_P(SweepResources, ExitFiveWithNothingPrinted)
{
#ifdef MOLVEX_SANITIZED_CHILD
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
    const MolvexTest::TSimFolder folder;
    // Standard error goes to a file, so that the captured text is standard output alone and can be
    // checked to be empty.
    const std::string err = folder.File("err");
    // The word after the script becomes $0, so "$@" starts with the simulator's path. The limit is
    // set in this shell and exec hands it on to the simulator; if ulimit itself fails, && keeps
    // the simulator from starting without a limit.
    std::vector<std::string> command{"sh", "-c", std::string("ulimit -v ") + GetParam().kilobytes + " && exec \"$@\"",
                                     "sh"};
    std::vector<std::string> sim = Sim(GetParam().arguments);
    // File("") is the folder's path with a slash at the end, so "@sweep.json" becomes a file
    // inside the folder. The first @ of an argument is the one replaced.
    for (std::string& argument : sim)
        if (const std::size_t at = argument.find('@'); at != std::string::npos)
            argument.replace(at, 1, folder.File(""));
    command.insert(command.end(), sim.begin(), sim.end());
    const Output result = Shell(command, "2> " + ShellQuotedPath(err));
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.text, "");
    const std::string message = MolvexTest::ReadWholeFile(err);
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    if (GetParam().absent != nullptr) {
        // Neither the final name nor the .part name may be left: the sweep has to find out that it
        // cannot start before it creates the file, or clean up after itself.
        EXPECT_FALSE(std::filesystem::exists(folder.File(GetParam().absent)));
        EXPECT_FALSE(std::filesystem::exists(folder.File(std::string(GetParam().absent) + ".part")));
    }
}

// A million values with ten repeats are the 10000000 runs that the message names. In the other two
// cases 64 threads, at the usual 8 MB of stack each, would reserve 512 MB of address space, well
// over the limit of 200000 kilobytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepResources,
    testing::Values(TResourceCase{"SweepLargerThanMemory",
                                  "1000000",
                                  {"--sweep", "R0=3e-8:5e-8:1000000", "--repeat", "10", "--iterations", "1"},
                                  "not enough memory for a sweep of 10000000 runs",
                                  nullptr},
                    TResourceCase{"ThreadsThatCannotStart",
                                  "200000",
                                  {"--sweep", "R0=3e-8:5e-8:64", "--jobs", "64", "--iterations", "1"},
                                  "cannot start the threads: Resource temporarily unavailable",
                                  nullptr},
                    // Its provenance would look like a finished sweep's.
                    TResourceCase{
                        "NoMetaOfASweepThatCannotStart",
                        "200000",
                        {"--sweep", "R0=3e-8:5e-8:64", "--jobs", "64", "--iterations", "1", "--meta", "@sweep.json"},
                        "cannot start the threads",
                        "sweep.json"}),
    TestRows::RowName);

struct TAxisCase {
    const char* name;
    const char* text;
    // Otherwise a piece of the error's text.
    const char* message; // nullptr: accepted
};

class SweepAxis : public testing::TestWithParam<TAxisCase> {};

// Calls the parser directly, without a process. An accepted text has to fill in the plan, and a
// refused one has to throw an error that names the part at fault.
TEST_P(SweepAxis, ParsesOrNamesTheProblem)
{
    MolvexAnalysis::TSweepPlan plan;
    const auto& row = GetParam();
    if (row.message == nullptr) {
        MolvexSim::ParseSweepAxis(row.text, plan);
        EXPECT_EQ(plan.Name, "R0");
        // The L makes the literals long double. 3e-8 has no exact binary form, so where long
        // double is the wider type a value that had passed through double would not compare equal.
        EXPECT_EQ(plan.From, 3e-8L);
        EXPECT_EQ(plan.To, 5e-8L);
        EXPECT_EQ(plan.Count, 5);
        return;
    }
    try {
        MolvexSim::ParseSweepAxis(row.text, plan);
        // FAIL returns from the test and does not throw, so the catch below cannot swallow it. An
        // exception of another type is not caught here, and the framework reports it as a failure.
        FAIL() << "accepted";
    } catch (const MolvexAnalysis::TSweepError& error) {
        EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
}

// The colons are counted exactly: one is too few and three are too many. A count must be a whole
// number of at least 1, so 2.5 and 0 are refused, and FormKind is refused because a choice has no
// values between its ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepAxis,
    testing::Values(TAxisCase{"Good", "R0=3e-8:5e-8:5", nullptr}, TAxisCase{"NoEquals", "R0", "NAME=FROM:TO:COUNT"},
                    TAxisCase{"OneColon", "R0=1:2", "NAME=FROM:TO:COUNT"},
                    TAxisCase{"ThreeColons", "R0=1:2:3:4", "NAME=FROM:TO:COUNT"},
                    TAxisCase{"BadFrom", "R0=x:2:3", "FROM"}, TAxisCase{"BadCount", "R0=1:2:2.5", "COUNT"},
                    TAxisCase{"ZeroCount", "R0=1:2:0", "COUNT"}, TAxisCase{"Choice", "FormKind=0:1:2", "choice"}),
    TestRows::RowName);

// A grid of two parameters, small enough to run every task as its own process.
const std::vector<std::string> GridArguments{"--sweep", "StartEk=0.5:2:2", "--sweep", "R0=3e-8:4e-8:3", "--repeat",
                                             "2",       "--seed",          "5",       "--iterations",   "15"};

// Checks the numbering that --task, --merge and the listed files all rely on: the repeat runs
// fastest, then R0, and StartEk slowest.
TEST(SweepGrid, RowsHoldTheTaskAndEveryValueTheFirstAxisSlowest)
{
    // Two values of StartEk, three of R0 and two repeats give 12 tasks.
    const Output count = Shell(Sim(With(GridArguments, {"--count"})));
    EXPECT_EQ(count.text, "12\n");
    const Output table = Shell(Sim(GridArguments));
    ASSERT_EQ(table.status, 0);
    const auto lines = SplitLines(table.text);
    ASSERT_EQ(lines.size(), 13u);
    const auto header = SplitFields(lines[0]);
    EXPECT_EQ(header[0], "\"Задача\"");
    EXPECT_EQ(header[1], "\"StartEk\"");
    EXPECT_EQ(header[2], "\"R0\"");
    EXPECT_EQ(header.back(), "\"Прогон\"");
    // The task is ((i * 3) + j) * 2 + r for the i-th StartEk, the j-th R0 and the repeat r, and
    // the seed is 5 + r. Task 5 has i = 0, j = 2, r = 1, hence 0.5, 4e-08 and seed 6; task 6 is
    // the first with StartEk=2. The middle R0 is computed and not typed, so it prints with its
    // rounding in the last digits.
    const char* expected[][4] = {
        {"0", "0.5", "3e-08", "5"}, {"1", "0.5", "3e-08", "6"}, {"2", "0.5", "3.5000000000000000002e-08", "5"},
        {"5", "0.5", "4e-08", "6"}, {"6", "2", "3e-08", "5"},   {"11", "2", "4e-08", "6"}};
    for (const auto& row : expected) {
        const auto fields = SplitFields(lines[static_cast<std::size_t>(std::stoi(row[0])) + 1]);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(fields[static_cast<std::size_t>(k)], row[k]) << lines[1];
    }
    // A row is the single run of its values: the same readouts as --row with both --set.
    const auto grid = SplitFields(lines[6]);
    const Output single = Shell(Sim({"--iterations", "15", "--set", "StartEk=" + grid[1], "--set", "R0=" + grid[2],
                                     "--seed", grid[3], "--row", "--columns", "keys"}));
    ASSERT_EQ(single.status, 0);
    // The first and the last column, the task and the sweep's identity, belong to the sweep, and a
    // row run by itself has neither.
    const std::vector<std::string> middle(grid.begin() + 1, grid.end() - 1);
    EXPECT_EQ(SplitFields(SplitLines(single.text)[0]), middle);
}

TEST(SweepGrid, KeysAreAsciiAndTheCaptionsStayTheDefault)
{
    const Output keys = Shell(Sim({"--sweep", "R0=3e-8:4e-8:2", "--header", "--columns", "keys"}));
    const Output captions = Shell(Sim({"--sweep", "R0=3e-8:4e-8:2", "--header"}));
    // The bytes of a Cyrillic letter in UTF-8 have their top bit set and are negative where char
    // is signed, so a single caption left among the keys fails this.
    EXPECT_TRUE(std::all_of(keys.text.begin(), keys.text.end(), [](char c) { return c > 0; })) << keys.text;
    const auto fields = SplitFields(SplitLines(keys.text)[0]);
    EXPECT_EQ(fields.front(), "\"task\"");
    // The keys of the readouts are looked up by name and not by place, so that a new column does
    // not break the test.
    EXPECT_NE(std::find(fields.begin(), fields.end(), "\"TotalEk\""), fields.end());
    EXPECT_EQ(fields.back(), "\"sweep\"");
    // With captions and one swept parameter there is no task column: the value comes first and the
    // seed second, unlike the header with keys, which starts with the task.
    EXPECT_EQ(SplitFields(SplitLines(captions.text)[0])[1], "\"Зерно\"");
    // For a row, the values given with --set become the leading columns in the order of the
    // options, so the second --set is column 1.
    const Output row = Shell(Sim({"--set", "R0=3e-8", "--set", "StartEk=2", "--header", "--columns", "keys"}));
    EXPECT_EQ(SplitFields(SplitLines(row.text)[0])[1], "\"StartEk\"");
}

// A sweep's arguments without any of --count, --task or --list, which the tests add as they need
// them.
struct TMergeLayout {
    const char* name;
    std::vector<std::string> arguments;
};

class SweepTasks : public testing::TestWithParam<TMergeLayout> {};

// What a job array does: every task as its own process, its row to its own file, and the files
// merged in whatever order the shell lists them.
TEST_P(SweepTasks, MergedTaskFilesAreTheWholeSweepByteForByte)
{
    const MolvexTest::TSimFolder folder;
    const std::vector<std::string>& arguments = GetParam().arguments;
    const Output whole = Shell(Sim(arguments));
    ASSERT_EQ(whole.status, 0);
    // The program itself says how many tasks there are, so a layout can be changed without a
    // number to keep in step.
    const int count = std::stoi(Shell(Sim(With(arguments, {"--count"}))).text);
    std::vector<std::string> merge{"--merge"};
    // Going backwards gives --merge the last task first, so the result can be equal only if the
    // merge sorts by the task column and does not just join the files.
    for (int task = count - 1; task >= 0; --task) {
        const std::string file = folder.File("row-" + std::to_string(task) + ".csv");
        // Standard output of each task goes to a file of its own, as a batch system would collect
        // it.
        ASSERT_EQ(Shell(Sim(With(arguments, {"--task", std::to_string(task)})), "> " + ShellQuotedPath(file)).status,
                  0);
        merge.push_back(file);
    }
    const Output merged = Shell(Sim(merge));
    ASSERT_EQ(merged.status, 0);
    EXPECT_EQ(merged.text, whole.text);
}

TEST_P(SweepTasks, ListedTaskCommandsRunByGnuParallelMergeToTheWholeSweep)
{
    if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    const MolvexTest::TSimFolder folder;
    const std::vector<std::string>& arguments = GetParam().arguments;
    // The outer quotes are cut off again because the path is set inside an awk string, in a
    // program that is already quoted. This needs a temporary folder whose path has no character
    // that the shell or awk would treat specially.
    const std::string rows = ShellQuotedPath(folder.File("row-"));
    // awk appends a redirection to each listed command. NR counts from 1, so the first line ends
    // in row-0.csv and the file numbers agree with the tasks. parallel then runs the finished
    // lines, three at a time and in no fixed order of completion.
    const Output listed = Shell(Sim(With(arguments, {"--list", "--jobs", "2"})),
                                "| awk '{ print $0 \" > \" \"" + rows.substr(1, rows.size() - 2) +
                                    "\" NR-1 \".csv\" }' | parallel --will-cite -j 3 --joblog " +
                                    ShellQuotedPath(folder.File("jobs.log")));
    ASSERT_EQ(listed.status, 0);
    // The pattern stands outside the quotes so that the shell expands it. With twelve tasks it
    // lists row-10.csv before row-2.csv, one more order that the merge has to put right.
    const Output merged = Shell(Sim({"--merge"}), ShellQuotedPath(folder.File("")) + "row-*.csv");
    ASSERT_EQ(merged.status, 0) << merged.text;
    EXPECT_EQ(merged.text, Shell(Sim(arguments)).text);
}

// --list with a per-run name: a --task line carries the template for its task to fill in, as a
// job array's task does; a --row line has no task and carries its run's own name. Either way
// GNU parallel running the lines leaves every run its own recording.
struct TListedFilesCase {
    const char* name;
    std::vector<std::string> arguments;
    // True if the listed lines carry --task, false if they carry --row.
    bool tasks;
};

class SweepListedFiles : public testing::TestWithParam<TListedFilesCase> {};

TEST_P(SweepListedFiles, EachLineWritesItsRunsOwnRecording)
{
    if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    const MolvexTest::TSimFolder folder;
    const std::vector<std::string>& arguments = GetParam().arguments;
    // The template goes in unexpanded; the test then looks at where it is filled in, by the
    // listing or by the run itself.
    const std::vector<std::string> recorded = With(arguments, {"--csv", folder.File("run-{task}.csv")});
    const Output listed = Shell(Sim(With(recorded, {"--list"})));
    ASSERT_EQ(listed.status, 0);
    const auto lines = SplitLines(listed.text);
    const int count = std::stoi(Shell(Sim(With(arguments, {"--count"}))).text);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const std::string& line = lines[static_cast<std::size_t>(k)];
        const std::string name = GetParam().tasks ? "run-{task}.csv" : "run-" + std::to_string(k) + ".csv";
        EXPECT_NE(line.find(name), std::string::npos) << line;
        // The option of the other kind must be absent, so that the two ways are never mixed in one
        // line.
        EXPECT_EQ(line.find(GetParam().tasks ? "--row" : "--task"), std::string::npos) << line;
    }
    // The same list again, this time run. The -k matters for the rows compared below.
    const Output ran = Shell(Sim(With(recorded, {"--list"})), "| parallel --will-cite -k -j 3");
    ASSERT_EQ(ran.status, 0);
    if (!GetParam().tasks) {
        const auto table = SplitLines(Shell(Sim(arguments)).text);
        // The --row lines print no header, so together they give the table without its first line.
        EXPECT_EQ(SplitLines(ran.text), std::vector<std::string>(table.begin() + 1, table.end()));
    }
    for (int k = 0; k < count; ++k) {
        const std::string file = folder.File("run-" + std::to_string(k) + ".csv");
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        // A recording is written under its .part name and gets its own name at the end, so a .part
        // left over would mean a run that did not finish.
        EXPECT_FALSE(std::filesystem::exists(file + ".part")) << file;
    }
}

// The grid of two parameters is listed as --task lines, and the single parameter with captions as
// --row lines.
INSTANTIATE_TEST_SUITE_P(Layouts, SweepListedFiles,
                         testing::Values(TListedFilesCase{"TaskLines", GridArguments, true},
                                         TListedFilesCase{"RowLines", SweepArguments, false}),
                         TestRows::RowName);

// The array's command lines through GNU parallel, as a cluster without a batch system runs them:
// a task that failed is run again by --resume-failed from the job log, and the rest are not.
TEST_P(SweepTasks, AnArrayThroughGnuParallelResumesItsFailedTaskAndMerges)
{
    if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    const MolvexTest::TSimFolder folder;
    // Already quoted, because it becomes part of a longer shell text below and is not passed as
    // separate words.
    const std::string command = ShellCommand(Sim(GetParam().arguments));
    const std::string count = Shell({"sh", "-c", command + " --count"}).text;
    // Both calls of the array use this one log. The second finds in it which jobs failed in the
    // first.
    const std::string log = ShellQuoted(folder.File("jobs.log"));
    const std::string rows = ShellQuoted(folder.File(""));
    // Runs the whole array once. The text in front can make a chosen task fail before the
    // simulator starts.
    const auto array = [&](const std::string& before) {
        // parallel puts the task's number in place of both {}, so task 3 writes row-3.csv. The
        // redirection belongs to the simulator's command alone: when the test in front fails, the
        // file is not even created, and the merge sees a missing task and not an empty file.
        const std::string job = before + command + " --task {} > " + rows + "row-{}.csv";
        return Shell({"sh", "-c",
                      "seq 0 $((" + count + " - 1)) | parallel --will-cite -j 3 --joblog " + log + " --resume-failed " +
                          ShellQuoted(job)});
    };
    // Task 1 fails the first time, as on a node that went away.
    EXPECT_NE(array("test {} != 1 && ").status, 0);
    // Standard error joins the captured text here, because the message of the refused merge is
    // what the test reads.
    const Output partial = Shell(Sim({"--merge"}), rows + "row-*.csv 2>&1");
    EXPECT_EQ(partial.status, 2);
    // The 1 is the index of the missing task and not a count; the line end after it makes sure
    // that it is the only one listed.
    EXPECT_NE(partial.text.find("tasks missing: 1\n"), std::string::npos) << partial.text;
    // Nothing fails on purpose this time. By the log, the tasks that succeeded are left alone and
    // task 1 runs again.
    ASSERT_EQ(array("").status, 0);
    const Output merged = Shell(Sim({"--merge"}), rows + "row-*.csv");
    ASSERT_EQ(merged.status, 0) << merged.text;
    EXPECT_EQ(merged.text, Shell(Sim(GetParam().arguments)).text);
    // The log's header, every task once and task 1's retry.
    EXPECT_EQ(SplitLines(MolvexTest::ReadWholeFile(folder.File("jobs.log"))).size(),
              static_cast<std::size_t>(std::stoi(count)) + 2);
}

// The layouts have 12, 3 and 4 tasks, so each has a task 1 for the failing array to lose. The grid
// alone reaches two-digit numbers, where the order of file names and the order of tasks differ.
INSTANTIATE_TEST_SUITE_P(Layouts, SweepTasks,
                         testing::Values(TMergeLayout{"GridWithCaptions", GridArguments},
                                         TMergeLayout{"OneParameterWithKeys",
                                                      {"--sweep", "Mass=2e-22:3e-22:3", "--iterations", "10",
                                                       "--columns", "keys", "--average", "0.5"}},
                                         TMergeLayout{"MeasuredWithRepeats",
                                                      {"--sweep", "StartEk=1:2:2", "--repeat", "2", "--iterations",
                                                       "40", "--columns", "keys", "--average", "0.5", "--measure"}}),
                         TestRows::RowName);

// A small table of one task as --merge reads it. The identity is the sweep's mark, a slash and its
// number of tasks: TaskRow("2", "ab/3") is the last of the three tasks of the sweep ab.
std::string TaskRow(const std::string& task, const std::string& identity)
{
    return "\"task\",\"R0\",\"sweep\"\r\n" + task + ",1," + identity + "\r\n";
}

struct TMergeCase {
    const char* name;
    // Pairs of a file's name and its text, so the merge can be tested without files on disk.
    std::vector<std::pair<std::string, std::string>> files;
    const char* message; // nullptr: merged
};

class SweepMerge : public testing::TestWithParam<TMergeCase> {};

TEST_P(SweepMerge, JoinsOneSweepsTasksOrNamesTheProblem)
{
    const auto& row = GetParam();
    if (row.message == nullptr) {
        // One header, the rows in the order of their tasks, and \r\n everywhere, even where a file
        // ended its row with \n alone.
        EXPECT_EQ(MolvexSim::MergeTaskTables(row.files),
                  "\"task\",\"R0\",\"sweep\"\r\n0,1,ab/3\r\n1,1,ab/3\r\n2,1,ab/3\r\n");
        return;
    }
    try {
        MolvexSim::MergeTaskTables(row.files);
        FAIL() << "merged";
    } catch (const MolvexAnalysis::TSweepError& error) {
        EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
}

// The count in the identity is what reveals a missing last task: "ab/2" with task 0 alone lacks
// task 1, though nothing is out of order. In QuotedCommaInAField the quoted 1,5 has to count as
// one field; the row then has its three fields and is accepted, and the complaint is about task 2
// and not about the row. RowCutShort has two fields under a header of three, and its message gives
// the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepMerge,
    testing::Values(
        TMergeCase{"InTaskOrder",
                   {{"c", TaskRow("2", "ab/3")}, {"a", TaskRow("0", "ab/3")}, {"b", TaskRow("1", "ab/3")}},
                   nullptr},
        TMergeCase{
            "SeveralRowsInAFile", {{"a", TaskRow("2", "ab/3") + "0,1,ab/3\n"}, {"b", TaskRow("1", "ab/3")}}, nullptr},
        TMergeCase{"Duplicate", {{"a", TaskRow("0", "ab/2")}, {"b", TaskRow("0", "ab/2")}}, "task 0 twice"},
        TMergeCase{"Missing", {{"a", TaskRow("0", "ab/3")}, {"b", TaskRow("2", "ab/3")}}, "1 of 3 tasks missing: 1"},
        TMergeCase{"MissingAtTheEnd", {{"a", TaskRow("0", "ab/2")}}, "tasks missing: 1"},
        TMergeCase{"AnotherSweep", {{"a", TaskRow("0", "ab/2")}, {"b", TaskRow("1", "cd/2")}}, "another sweep"},
        TMergeCase{"AnotherHeader",
                   {{"a", TaskRow("0", "ab/2")}, {"b", "\"task\",\"U0\",\"sweep\"\r\n1,1,ab/2\r\n"}},
                   "another header"},
        TMergeCase{"TaskPastTheCount", {{"a", TaskRow("5", "ab/2")}}, "task 5 in a sweep of 2"},
        TMergeCase{"NotATaskNumber", {{"a", TaskRow("x", "ab/2")}}, "not a task's row"},
        TMergeCase{"NoCount", {{"a", TaskRow("0", "ab")}}, "not a task's row"},
        TMergeCase{"RowCutShort",
                   {{"a", TaskRow("0", "ab/2")}, {"b", "\"task\",\"R0\",\"sweep\"\r\n1,ab/2\r\n"}},
                   "line 2 has 2 fields, its header 3"},
        TMergeCase{"QuotedCommaInAField",
                   {{"a", TaskRow("0", "ab/3")}, {"b", "\"task\",\"R0\",\"sweep\"\r\n1,\"1,5\",ab/3\r\n"}},
                   "1 of 3 tasks missing: 2"},
        TMergeCase{"TableWithoutTasks", {{"a", "\"R0\",\"Зерно\"\r\n1,1\r\n"}}, "no task column"},
        TMergeCase{"EmptyFile", {{"a", ""}}, "holds no row"}),
    TestRows::RowName);

struct TTemplateCase {
    const char* name;
    const char* text;
    // Empty for a run that has no --task, which is not the same as task 0.
    std::optional<long long> task;
    const char* expanded; // nullptr: refused
};

class NameTemplate : public testing::TestWithParam<TTemplateCase> {};

// The option's name is passed in as well, since the same expansion serves several file options.
TEST_P(NameTemplate, PutsTheTaskInOrRefuses)
{
    const auto& row = GetParam();
    if (row.expanded != nullptr) {
        EXPECT_EQ(MolvexSim::ExpandNameTemplate(row.text, row.task, "--csv"), row.expanded);
        return;
    }
    EXPECT_THROW(MolvexSim::ExpandNameTemplate(row.text, row.task, "--csv"), MolvexAnalysis::TSweepError);
}

// A task's name must hold {task}, or all tasks would write to one file, and a run without a task
// must not hold it. Every other brace is refused, even the second one in "run-{task}}.csv", and
// the placeholder is matched in lower case. Task 0 is an ordinary number and gives run-0.csv.
INSTANTIATE_TEST_SUITE_P(Cases, NameTemplate,
                         testing::Values(TTemplateCase{"Task", "run-{task}.csv", 12, "run-12.csv"},
                                         TTemplateCase{"TwiceAndInAFolder", "out/{task}/run-{task}.csv", 3,
                                                       "out/3/run-3.csv"},
                                         TTemplateCase{"RowWithoutPlaceholder", "run.csv", std::nullopt, "run.csv"},
                                         TTemplateCase{"DotsStayTheUsers", "../run-{task}.csv", 0, "../run-0.csv"},
                                         TTemplateCase{"TaskWithoutPlaceholder", "run.csv", 1, nullptr},
                                         TTemplateCase{"RowWithPlaceholder", "run-{task}.csv", std::nullopt, nullptr},
                                         TTemplateCase{"OtherName", "run-{seed}.csv", 1, nullptr},
                                         TTemplateCase{"UpperCase", "run-{TASK}.csv", 1, nullptr},
                                         TTemplateCase{"Unclosed", "run-{task", 1, nullptr},
                                         TTemplateCase{"LoneClose", "run-{task}}.csv", 1, nullptr},
                                         TTemplateCase{"Empty", "", std::nullopt, nullptr}),
                         TestRows::RowName);

struct TJsonCase {
    const char* name;
    // A std::string because OtherControl passes its length along with its bytes.
    std::string text;
    const char* json;
};

class JsonText : public testing::TestWithParam<TJsonCase> {};

TEST_P(JsonText, EscapesAsJsonWants) { EXPECT_EQ(MolvexSim::JsonString(GetParam().text), GetParam().json); }

// Bytes that are not valid UTF-8 are replaced one by one: the overlong pair gives two replacement
// marks, the three bytes of a surrogate give three, and a first byte with nothing after it gives
// one. Valid Cyrillic passes through as it is, while the control characters, 0x7f among them, are
// escaped.
INSTANTIATE_TEST_SUITE_P(Cases, JsonText,
                         testing::Values(TJsonCase{"Plain", "R0=3e-8", "\"R0=3e-8\""},
                                         TJsonCase{"Quote", "a\"b", "\"a\\\"b\""},
                                         TJsonCase{"Backslash", "a\\b", "\"a\\\\b\""},
                                         TJsonCase{"NewlineAndTab", "a\nb\tc\r", "\"a\\nb\\tc\\r\""},
                                         TJsonCase{"OtherControl", std::string("a\x01\x7f", 3), "\"a\\u0001\\u007f\""},
                                         TJsonCase{"Cyrillic", "Зерно", "\"Зерно\""},
                                         TJsonCase{"LoneContinuation", "a\x80z", "\"a\\ufffdz\""},
                                         TJsonCase{"Truncated", "a\xd0", "\"a\\ufffd\""},
                                         TJsonCase{"Overlong", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
                                         TJsonCase{"Surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""}),
                         TestRows::RowName);

// A recording's lines without the wall clock and the rate taken from it.
std::vector<std::vector<std::string>> WithoutClockColumns(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : SplitLines(text)) rows.push_back(SplitFields(line));
    // An empty recording has no header to look the captions up in.
    if (rows.empty()) return rows;
    // The columns are gone through from the right, so erasing one does not move those still to be
    // looked at. Rows shorter than the header keep what they have.
    for (std::size_t k = rows[0].size(); k-- > 0;)
        if (rows[0][k] == "\"Системное время\"" || rows[0][k] == "\"Производительность\"")
            for (auto& row : rows)
                if (k < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(k));
    return rows;
}

// Each task keeps its own recording and checkpoint, named by its index: the same files a single
// run of its values writes.
TEST(SweepTaskFiles, EachTaskKeepsItsRecordingCheckpointAndProvenance)
{
    const MolvexTest::TSimFolder folder;
    // With six tasks to each StartEk, task 7 is the second repeat of StartEk=2 and R0=3e-8, so its
    // seed is 6; the single run below is given these values by hand. The quotes and the space in
    // the last name test how file names are written into JSON.
    const MolvexTest::TSimResult task =
        folder.Run(With(GridArguments, {"--task", "7", "--csv", folder.File("run-{task}.csv"), "--every", "4", "--save",
                                        folder.File("run-{task}.run"), "--meta", folder.File("meta \"{task}\".json")}));
    ASSERT_EQ(task.status, 0) << task.err;
    const MolvexTest::TSimResult single =
        folder.Run({"--iterations", "15", "--set", "StartEk=2", "--set", "R0=3e-8", "--seed", "6", "--csv",
                    folder.File("single.csv"), "--every", "4", "--save", folder.File("single.run")});
    ASSERT_EQ(single.status, 0) << single.err;
    // The time on the clock and the speed differ from run to run and are left out; all other
    // columns have to agree as text.
    EXPECT_EQ(WithoutClockColumns(MolvexTest::ReadWholeFile(folder.File("run-7.csv"))),
              WithoutClockColumns(MolvexTest::ReadWholeFile(folder.File("single.csv"))));
    EXPECT_FALSE(std::filesystem::exists(folder.File("run-7.csv.part")));
    // The checkpoint carries on as the single run's does.
    const MolvexTest::TSimResult resumed = folder.Run({"--resume", folder.File("run-7.run"), "--iterations", "5"});
    const MolvexTest::TSimResult resumedSingle =
        folder.Run({"--resume", folder.File("single.run"), "--iterations", "5"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(MolvexTest::WithoutClockLines(resumed.out), MolvexTest::WithoutClockLines(resumedSingle.out));

    const std::string meta = MolvexTest::ReadWholeFile(folder.File("meta \"7\".json"));
    // The values and the seed are those of this one task, while the arguments are kept as they
    // were given: the name still holds {task}, with its quotes escaped.
    for (const char* part : {"\"version\": ", "\"R0\": \"3e-08\"", "\"StartEk\": \"2\"", "\"seeds\": [6]",
                             "\"task\": 7", "\"repeats\": 2", "meta \\\"{task}\\\".json"})
        EXPECT_NE(meta.find(part), std::string::npos) << part << "\n" << meta;
    // The search above would not notice a missing bracket or comma, so a real parser reads the
    // file where python3 is at hand.
    if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
        EXPECT_EQ(
            Shell({"python3", "-c", "import json,sys; json.load(open(sys.argv[1]))", folder.File("meta \"7\".json")})
                .status,
            0);
    }
}

// molvex-sim started without waiting, so that a test can signal it.
pid_t Start(const std::vector<std::string>& arguments, const std::string& out)
{
    // Kept in a local variable because argv points into its strings, which have to live until
    // posix_spawn returns. The caller has to wait for the process, which StopAndWait does.
    std::vector<std::string> all = Sim(arguments);
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The callers assert that the result is above 0 before they signal it. That check must stay,
    // since kill with -1 would address every process the user may signal.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for a file that shows the run is under way, sends the signal, and returns the status in
// the same form as TSimFolder::Run. The wait ends after 500 times 10 ms, about five seconds, and
// the signal is then sent even without the file, so a test cannot hang here on a file that never
// comes.
int StopAndWait(pid_t pid, int signal, const std::filesystem::path& awaited)
{
    // Once the file is there the signal handlers are in place.
    for (int k = 0; k < 500 && !std::filesystem::exists(awaited); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A run that handles the signal returns its own code, 4 in these tests; 143 would mean that
    // SIGTERM ended it without being handled.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct TStopCase {
    const char* name;
    int signal;
};

class SweepStop : public testing::TestWithParam<TStopCase> {};

TEST_P(SweepStop, ASweepsTableKeepsItsPartNameAndItsFinishedRows)
{
    const MolvexTest::TSimFolder folder;
    const std::string table = folder.File("table.csv");
    // Four hundred runs of 20000 iterations are meant to be still going when the signal arrives; a
    // sweep that had finished would return 0 and fail the test.
    const pid_t pid = Start({"--sweep", "StartEk=0.5:2:400", "--iterations", "20000", "--jobs", "2", "--csv", table},
                            folder.File("out"));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(StopAndWait(pid, GetParam().signal, table + ".part"), 4);
    // The table gets its final name when it is complete, so a reader cannot take a stopped sweep
    // for a whole one.
    EXPECT_FALSE(std::filesystem::exists(table));
    const auto lines = SplitLines(MolvexTest::ReadWholeFile(table + ".part"));
    ASSERT_GE(lines.size(), 1u);
    // The complete table has the header and 400 rows, so fewer than 401 lines show that the sweep
    // was really cut short. The header alone is allowed, as no row may have been finished yet.
    EXPECT_LT(lines.size(), 401u);
    // Every row that was kept has all its columns: the stop may drop rows but may not break one in
    // the middle.
    for (std::size_t k = 1; k < lines.size(); ++k)
        EXPECT_EQ(SplitFields(lines[k]).size(), SplitFields(lines[0]).size());
}

TEST_P(SweepStop, AStoppedTaskLeavesNoRowAndNoFinishedRecording)
{
    const MolvexTest::TSimFolder folder;
    const std::string out = folder.File("row.csv");
    // The number of iterations is far beyond what can be done before the signal, so the task
    // cannot finish first.
    const pid_t pid = Start({"--sweep", "StartEk=0.5:2:2", "--iterations", "100000000", "--task", "1", "--csv",
                             folder.File("run-{task}.csv")},
                            out);
    ASSERT_GT(pid, 0);
    // The name to wait for is the expanded one with .part, because the run writes there until it
    // ends.
    EXPECT_EQ(StopAndWait(pid, GetParam().signal, folder.File("run-1.csv.part")), 4);
    EXPECT_FALSE(std::filesystem::exists(folder.File("run-1.csv")));
    // An empty output and not half a row, which might be taken for a result.
    EXPECT_EQ(MolvexTest::ReadWholeFile(out), "");
}

// A checkpoint holds no observers' sums: a measuring task stopped with --save leaves none that
// --resume would take for the whole run.
TEST(SweepStopMeasuring, AStoppedMeasuringTaskLeavesNoCheckpoint)
{
    const MolvexTest::TSimFolder folder;
    const pid_t pid =
        Start({"--sweep", "StartEk=0.5:2:2", "--iterations", "100000000", "--task", "1", "--average", "0.5",
               "--measure", "--csv", folder.File("run-{task}.csv"), "--save", folder.File("run-{task}.run")},
              folder.File("row.csv"));
    ASSERT_GT(pid, 0);
    // Waits for the recording and not for the checkpoint, which by this rule must never appear.
    EXPECT_EQ(StopAndWait(pid, SIGTERM, folder.File("run-1.csv.part")), 4);
    EXPECT_FALSE(std::filesystem::exists(folder.File("run-1.run")));
    EXPECT_EQ(MolvexTest::ReadWholeFile(folder.File("row.csv")), "");
}

// Both signals must end in status 4, and not in the 143 or 130 of a process that they killed.
INSTANTIATE_TEST_SUITE_P(Signals, SweepStop,
                         testing::Values(TStopCase{"Terminate", SIGTERM}, TStopCase{"Interrupt", SIGINT}),
                         TestRows::RowName);

// A task or row of a batch system's job, stopped at its time limit with --save and requeued with
// --resume: the same row and the same recording as the run that was never stopped, and the
// checkpoint belongs to its own run alone.
struct TCheckpointCase {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    const char* recording;              // the files as the run names them
    const char* checkpoint;
    // Given as the user would write it, with {task} where the run is a task; the checkpoint field
    // holds the name that comes of it.
    const char* save;                  // --save and --resume
    // The same run but for a single option, --every in one case and --average in the other, so the
    // check has to cover more than the swept values.
    std::vector<std::string> otherRun; // what refuses the checkpoint
};

class SweepCheckpoint : public testing::TestWithParam<TCheckpointCase> {};

// Goes through the life of one job in a single folder: the whole run for comparison, a stopped
// run, two resumes that must be refused, the one that must succeed, and one more that is refused
// because the work is done. Each step uses the files that the step before it left, so their order
// cannot be changed.
TEST_P(SweepCheckpoint, AResumedRunWritesTheRowAndRecordingOfTheWholeRun)
{
    const TCheckpointCase& row = GetParam();
    const MolvexTest::TSimFolder folder;
    // Puts the folder's path in place of the @, since the folder exists only while the test runs
    // and the table of cases is built earlier.
    const auto placed = [&](std::vector<std::string> arguments) {
        for (std::string& argument : arguments)
            if (const std::size_t at = argument.find('@'); at != std::string::npos)
                argument.replace(at, 1, folder.File(""));
        return arguments;
    };
    const std::vector<std::string> arguments = placed(row.arguments);
    const std::string recording = folder.File(row.recording);
    const std::string checkpoint = folder.File(row.checkpoint);
    const std::vector<std::string> saving = With(arguments, {"--save", folder.File(row.save)});
    // Resuming still carries --save, as a requeued job repeats its own command line.
    const std::vector<std::string> resuming = With(saving, {"--resume", folder.File(row.save)});

    const MolvexTest::TSimResult whole = folder.Run(arguments);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto wholeRecording = WithoutClockColumns(MolvexTest::ReadWholeFile(recording));
    // The whole run's recording is held in memory from here on. The file has to go, so that its
    // absence after the stop says something about the stopped run.
    std::filesystem::remove(recording);

    const pid_t pid = Start(saving, folder.File("stopped"));
    ASSERT_GT(pid, 0);
    // The .part file appears once the recording has been opened, which makes it the sign that the
    // run has started.
    EXPECT_EQ(StopAndWait(pid, SIGTERM, recording + ".part"), 4);
    EXPECT_EQ(MolvexTest::ReadWholeFile(folder.File("stopped")), "");
    EXPECT_FALSE(std::filesystem::exists(recording));
    // An assertion and not an expectation, because everything below resumes from this file.
    ASSERT_TRUE(std::filesystem::exists(checkpoint));
    EXPECT_FALSE(std::filesystem::exists(checkpoint + ".part"));

    // The refusal must also leave the checkpoint and the .part file untouched, as the resumes
    // below still need both.
    const MolvexTest::TSimResult other = folder.Run(With(placed(row.otherRun), {"--resume", folder.File(row.save)}));
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("is the checkpoint of another run"), std::string::npos) << other.err;

    // Without the stopped run's rows there is no recording to go on with.
    std::filesystem::rename(recording + ".part", recording + ".kept");
    const MolvexTest::TSimResult unrecorded = folder.Run(resuming);
    EXPECT_EQ(unrecorded.status, 2);
    EXPECT_NE(unrecorded.err.find("cannot go on with the recording"), std::string::npos) << unrecorded.err;
    // Put back under the name where the resumed run looks for it.
    std::filesystem::rename(recording + ".kept", recording + ".part");

    const MolvexTest::TSimResult resumed = folder.Run(resuming);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // The row is compared without leaving anything out: an average taken over the stop must come
    // out to the last digit as if there had been none.
    EXPECT_EQ(resumed.out, whole.out);
    // The resumed run goes on with the rows the stopped one wrote, so none may be missing or
    // doubled at the join.
    EXPECT_EQ(WithoutClockColumns(MolvexTest::ReadWholeFile(recording)), wholeRecording);
    EXPECT_FALSE(std::filesystem::exists(recording + ".part"));
    // The finished run replaced its checkpoint with its end state, which a task does not go on from.
    const MolvexTest::TSimResult again = folder.Run(resuming);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("a saved run, not a task's checkpoint"), std::string::npos) << again.err;
}

// Has to be long enough that StopAndWait, which pauses for at least a tenth of a second, still
// finds it running. If it ends sooner it returns 0 and the test for status 4 fails.
const std::vector<std::string> LongTask{
    "--sweep", "StartEk=0.5:2:2", "--iterations", "12000", "--seed", "3", "--average", "1", "--columns", "keys"};

// Recording every 7th iteration makes the resumed run keep its count across the stop, wherever the
// stop fell; starting again from zero would shift the rows that follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepCheckpoint,
    testing::Values(TCheckpointCase{"TaskWithEveryKthIteration",
                                    With(LongTask, {"--task", "1", "--csv", "@run-{task}.csv", "--every", "7"}),
                                    "run-1.csv", "run-1.checkpoint", "run-{task}.checkpoint",
                                    With(LongTask, {"--task", "1", "--csv", "@run-{task}.csv", "--every", "5"})},
                    TCheckpointCase{"Row",
                                    {"--set", "StartEk=1.5", "--iterations", "12000", "--seed", "3", "--average", "0.5",
                                     "--row", "--csv", "@run.csv"},
                                    "run.csv",
                                    "run.checkpoint",
                                    "run.checkpoint",
                                    {"--set", "StartEk=1.5", "--iterations", "12000", "--seed", "3", "--average",
                                     "0.25", "--row", "--csv", "@run.csv"}}),
    TestRows::RowName);

} // namespace

namespace {

// The sweep's summary: a near-ideal 2D gas over its start energy gives Cv = dE/dT = N k, its
// energy all kinetic.
TEST(SweepCommand, SummaryGivesTheHeatCapacityAcrossThePoints)
{
    const MolvexTest::TSimFolder dir;
    // The means over the second half of each run at four start energies are what the slope dE/dT
    // is taken from.
    const MolvexTest::TSimResult result =
        dir.Run({"--set", "U0=2.7613e-23", "--set", "R0=1e-10", "--set", "StepKind=0", "--set", "BaseTimeStep=4e-13",
                 "--sweep", "StartEk=5e8:2e9:4", "--iterations", "300", "--average", "0.5", "--seed", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The label is five characters long, so the number starts at at + 5, and stod stops at the
    // first character that does not belong to it.
    const std::size_t at = result.err.find("Cv = ");
    ASSERT_NE(at, std::string::npos) << result.err;
    // The printed value is in units of N k. A molecule in two dimensions has two directions of
    // motion with k/2 each, so an ideal gas gives 1; one per cent is left for the weak forces and
    // the scatter of a short run.
    EXPECT_NEAR(std::stod(result.err.substr(at + 5)), 1.0, 0.01) << result.err;
    EXPECT_NE(result.err.find("across 4 points"), std::string::npos) << result.err;
}

} // namespace

namespace {

// The measured columns of a sweep with repeats: the header --header prints, and on standard error
// each point's means over its repeats with the standard error over them, SD / sqrt(R), as the
// rows give them.
TEST(SweepCommand, MeasuredRowsAndTheirMeansOverTheRepeats)
{
    // Ends in --iterations without its number, so each use has to append that first and any
    // further option after it.
    const std::vector<std::string> arguments{"--sweep", "StartEk=1:2:2", "--repeat", "3",         "--seed",
                                             "1",       "--average",     "0.5",      "--measure", "--columns",
                                             "keys",    "--iterations"};
    const MolvexTest::TSimFolder dir;
    const MolvexTest::TSimResult result = dir.Run(With(arguments, {"400"}));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = SplitLines(result.out);
    // Two points with three repeats each, and the header.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0] + "\r\n", Shell(Sim(With(arguments, {"400", "--header"}))).text);
    const auto header = SplitFields(lines[0]);
    const auto column = std::find(header.begin(), header.end(), "\"Z\"") - header.begin();
    // A column that is not found gives the size of the header as its index, which this assertion
    // stops before it is used.
    ASSERT_LT(column, static_cast<long>(header.size()));
    // Pins the layout of the measured columns: P_wall four places before Z, and gas third from the
    // end.
    EXPECT_EQ(header[static_cast<std::size_t>(column) - 4], "\"P_wall\"");
    EXPECT_EQ(header[header.size() - 3], "\"gas\"");
    // The second point's Z over its three repeats.
    std::vector<double> z;
    for (std::size_t k = 4; k <= 6; ++k)
        z.push_back(std::stod(SplitFields(lines[k])[static_cast<std::size_t>(column)]));
    const double mean = (z[0] + z[1] + z[2]) / 3;
    double squares = 0;
    for (const double v : z) squares += (v - mean) * (v - mean);
    // The sum of squares is divided by 3 - 1 = 2 for the deviation of a sample, and its root by
    // the root of 3 for the error of the mean. Repeats of 1, 2 and 3 would give a sum of 2, a
    // deviation of 1 and an error of about 0.577.
    const double error = std::sqrt(squares / 2) / std::sqrt(3.0);
    const std::size_t at = result.err.find("StartEk=2 (3 runs):");
    ASSERT_NE(at, std::string::npos) << result.err;
    // The search starts at the second point's heading, as the first point's Z stands earlier in
    // the text. The space in front keeps longer names that end in Z from matching.
    const std::size_t zAt = result.err.find(" Z = ", at);
    ASSERT_NE(zAt, std::string::npos) << result.err;
    // The text reads as a mean, the sign +- and an error with spaces between them, so three
    // extractions take it apart.
    std::istringstream in(result.err.substr(zAt + 5));
    double printedMean = 0, printedError = 0;
    std::string plusMinus;
    in >> printedMean >> plusMinus >> printedError;
    EXPECT_EQ(plusMinus, "+-");
    // The summary prints rounded numbers, so the mean is compared to five digits and the error to
    // one per cent. The added 1e-12 leaves room if the three repeats should agree exactly and the
    // error is zero.
    EXPECT_NEAR(printedMean, mean, 1e-5 * mean);
    EXPECT_NEAR(printedError, error, 0.01 * error + 1e-12);
}

} // namespace
