// molvex-sim's sweeps as a shell sees them: rows that equal single runs whatever the number of
// jobs, listed commands that a shell or GNU parallel turns into the same table, and the refusals.
#include "SweepCommand.hpp"

#include "RunArguments.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestRows::PrintTo;

using MolvexAnalysis::ShellCommand;

struct Output {
    int status = -1;
    std::string text;
};

// A shell command line in the C locale; `tail` is appended unquoted (pipes, redirections).
Output Shell(const std::vector<std::string>& arguments, const std::string& tail = "")
{
    const std::string command = "LC_ALL=C " + ShellCommand(arguments) + " " + tail;
    Output output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.text.append(buffer, n);
    const int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::vector<std::string> Sim(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), MOLVEX_SIM);
    return arguments;
}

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

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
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

TEST(SweepCommand, RowsEqualSingleRunsWhateverTheJobs)
{
    const Output one = Shell(Sim(With(SweepArguments, {"--jobs", "1"})));
    const Output four = Shell(Sim(With(SweepArguments, {"--jobs", "4"})));
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(four.status, 0);
    EXPECT_EQ(one.text, four.text);

    const auto lines = SplitLines(one.text);
    ASSERT_EQ(lines.size(), 7u);
    const auto header = SplitFields(lines[0]);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const auto row = SplitFields(lines[k]);
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row.back(), "");
        const Output single =
            Shell(Sim({"--iterations", "20", "--set", "Method=1", "--set", "StartEk=" + row[0], "--seed", row[1]}));
        ASSERT_EQ(single.status, 0);
        std::map<std::string, std::string> readouts;
        for (const std::string& line : SplitLines(single.text)) {
            const auto tab = line.find('\t');
            readouts["\"" + line.substr(0, tab) + "\""] = line.substr(tab + 1);
        }
        for (std::size_t field = 2; field + 1 < header.size(); ++field)
            EXPECT_EQ(row[field], readouts.at(header[field])) << lines[k] << " " << header[field];
    }
    EXPECT_EQ(SplitFields(lines[3])[0], "1.25");
    EXPECT_EQ(SplitFields(lines[4])[1], "12");
}

TEST(SweepCommand, ListedCommandsRunByAShellGiveTheSameTable)
{
    const Output sweep = Shell(Sim(With(SweepArguments, {"--average", "0.5"})));
    const Output header = Shell(Sim(With(SweepArguments, {"--header"})));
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
    const Output listed = Shell(Sim(With(SweepArguments, {"--list"})), "| parallel --will-cite -k -j 3");
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(header.text + listed.text, sweep.text);
}

// Every run resumes from the same saved molecules, and the listed commands carry the file on.
TEST(SweepCommand, AStateFileReachesEveryRunAndTheListedCommands)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("molvex-sweep-state-" + std::to_string(::getpid()));
    {
        std::ofstream state(path);
        for (int i = 0; i < 100; ++i) state << (i % 10 + 1) * 9e-8 << ' ' << (i / 10 + 1) * 9e-8 << " 300 -200\n";
    }
    const std::vector<std::string> arguments{"--sweep", "Mass=2e-22:3e-22:2", "--iterations", "10",
                                             "--state", path.string()};
    const Output sweep = Shell(Sim(arguments));
    const Output header = Shell(Sim(With(arguments, {"--header"})));
    const Output listed = Shell(Sim(With(arguments, {"--list"})), "| sh");
    const Output single =
        Shell(Sim({"--iterations", "10", "--state", path.string(), "--set", "Mass=3e-22", "--seed", "1"}));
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
    EXPECT_EQ(Shell(Sim(SweepArguments), "> /dev/full 2>/dev/null").status, 3);
    EXPECT_EQ(Shell(Sim(With(SweepArguments, {"--csv", "/dev/full"})), "2>/dev/null").status, 3);
    EXPECT_EQ(Shell(Sim(With(SweepArguments, {"--list"})), "> /dev/full 2>/dev/null").status, 3);
}

TEST(SweepCommand, AFaultingRowNamesItsFaultAndTheRowCommandFails)
{
    const Output sweep = Shell(Sim({"--sweep", "BaseTimeStep=0:1e-15:2", "--set", "StepKind=0", "--iterations", "5"}));
    ASSERT_EQ(sweep.status, 0);
    const auto lines = SplitLines(sweep.text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(SplitFields(lines[1]).back(), "Invalid floating point operation");
    EXPECT_EQ(SplitFields(lines[2]).back(), "");
    const Output row =
        Shell(Sim({"--set", "StepKind=0", "--iterations", "5", "--set", "BaseTimeStep=0", "--seed", "1", "--row"}));
    EXPECT_EQ(row.status, 1);
    EXPECT_EQ(row.text, lines[1] + "\r\n");
}

TEST(SweepCommand, IntegratorTestPrintsOneLinePerMethodAndTheReversal)
{
    const Output test = Shell(Sim({"--integrator-test", "--iterations", "10", "--jobs", "2"}));
    ASSERT_EQ(test.status, 0);
    const auto lines = SplitLines(test.text);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("Верле\t", 0), 0u);
    EXPECT_EQ(lines[3].rfind("Эйлера\t", 0), 0u);
    EXPECT_EQ(lines[4].rfind("reversal\tmethod\tsteps", 0), 0u);
    // Every reversal ends at 100 x --iterations steps unless half the vessel came first.
    for (const char* name : {"Верле", "Рунге-Кутты", "Эйлера", "Верле, адаптивный шаг"}) {
        const std::string longest = std::string("reversal\t") + name + "\t1000\t";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(longest, 0) == 0;
        })) << name;
    }
    EXPECT_EQ(lines.back().rfind("note\t", 0), 0u);
}

struct TRefusal {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class SweepRefusal : public testing::TestWithParam<TRefusal> {};

TEST_P(SweepRefusal, ExitsTwoWithItsMessage)
{
    const Output result = Shell(Sim(GetParam().arguments), "2>&1 >/dev/null");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.text.rfind("error: ", 0), 0u) << result.text;
    EXPECT_NE(result.text.find(GetParam().message), std::string::npos) << result.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepRefusal,
    testing::Values(TRefusal{"ListWithoutSweep", {"--list"}, "belong to --sweep"},
                    TRefusal{"CsvWithRow", {"--set", "R0=1", "--row", "--csv", "x.csv"}, "--csv records"},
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
                    TRefusal{
                        "IntegratorTestWithSweep", {"--integrator-test", "--sweep", "R0=1:2:2"}, "--integrator-test"}),
    TestRows::RowName);

struct TAxisCase {
    const char* name;
    const char* text;
    const char* message; // nullptr: accepted
};

class SweepAxis : public testing::TestWithParam<TAxisCase> {};

TEST_P(SweepAxis, ParsesOrNamesTheProblem)
{
    MolvexAnalysis::TSweepPlan plan;
    const auto& row = GetParam();
    if (row.message == nullptr) {
        MolvexSim::ParseSweepAxis(row.text, plan);
        EXPECT_EQ(plan.Name, "R0");
        EXPECT_EQ(plan.From, 3e-8L);
        EXPECT_EQ(plan.To, 5e-8L);
        EXPECT_EQ(plan.Count, 5);
        return;
    }
    try {
        MolvexSim::ParseSweepAxis(row.text, plan);
        FAIL() << "accepted";
    } catch (const MolvexAnalysis::TSweepError& error) {
        EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepAxis,
    testing::Values(TAxisCase{"Good", "R0=3e-8:5e-8:5", nullptr}, TAxisCase{"NoEquals", "R0", "NAME=FROM:TO:COUNT"},
                    TAxisCase{"OneColon", "R0=1:2", "NAME=FROM:TO:COUNT"},
                    TAxisCase{"ThreeColons", "R0=1:2:3:4", "NAME=FROM:TO:COUNT"},
                    TAxisCase{"BadFrom", "R0=x:2:3", "FROM"}, TAxisCase{"BadCount", "R0=1:2:2.5", "COUNT"},
                    TAxisCase{"ZeroCount", "R0=1:2:0", "COUNT"}, TAxisCase{"Choice", "FormKind=0:1:2", "choice"}),
    TestRows::RowName);

} // namespace
