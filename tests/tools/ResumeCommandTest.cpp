// A run saved after N iterations and resumed for N more ends exactly where one run of 2N ends,
// readouts and dump; a saved run that cannot be read stops molvex-sim before anything runs.
#include "SimProcess.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MolvexTest::TSimFolder;
using MolvexTest::WithoutClockLines;

struct ResumeCase {
    const char* name;
    std::vector<std::string> settings;
};

void PrintTo(const ResumeCase& row, std::ostream* out) { *out << row.name; }

class ResumeIdentity : public testing::TestWithParam<ResumeCase> {};

// Wall hits on a base step, with the supply cap reached between the save and the end, so that a
// DeltaEk switched off at the cap must come back switched off.
std::vector<std::string> Arguments(const ResumeCase& row, std::vector<std::string> extra)
{
    std::vector<std::string> arguments{"--set", "BaseTimeStep=5e-14", "--set", "StartEk=5",
                                       "--set", "DeltaEk=0.01",       "--set", "MaxEl=0.045"};
    for (const std::string& setting : row.settings) arguments.insert(arguments.end(), {"--set", setting});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

TEST_P(ResumeIdentity, SaveAfterNThenNMoreEqualsTwoN)
{
    const ResumeCase& row = GetParam();
    TSimFolder folder;
    const std::string saved = folder.File("half.molvexrun");

    const auto whole = folder.Run(Arguments(row, {"--seed", "11", "--iterations", "300", "--dump"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto first = folder.Run(Arguments(row, {"--seed", "11", "--iterations", "150", "--save", saved}));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto second = folder.Run({"--resume", saved, "--iterations", "150", "--dump"});
    ASSERT_EQ(second.status, 0) << second.err;

    EXPECT_EQ(WithoutClockLines(second.out), WithoutClockLines(whole.out));
    // The cap was reached within the run, after the save.
    EXPECT_NE(whole.out.find("DeltaEk 0x0p+0"), std::string::npos);
    EXPECT_EQ(MolvexTest::ReadWholeFile(saved).find("DeltaEk 0x0p+0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Methods, ResumeIdentity,
                         testing::Values(ResumeCase{"Verlet", {"Method=0", "StepKind=0"}},
                                         ResumeCase{"RungeKutta2", {"Method=1", "StepKind=0", "FormKind=1"}},
                                         ResumeCase{"Euler", {"Method=2", "StepKind=0"}},
                                         ResumeCase{"VerletAdaptiveLimited",
                                                    {"Method=0", "StepKind=1", "LimitStep=1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResumeCommand, RefusesWhatItCannotUse)
{
    TSimFolder folder;
    std::ofstream(folder.File("cut")) << "Molvex saved run 1\nVesselSize 0x8p-23\n";
    std::ofstream(folder.File("good")).flush();
    std::filesystem::create_symlink("loop", folder.File("loop"));
    ::mkfifo(folder.File("fifo").c_str(), 0600);
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } rows[] = {
        {{"--resume", folder.File("missing")}, 2, "missing': no such file"},
        {{"--resume", folder.File("cut")}, 2, "cut': line 3: the file ends early; expected R0"},
        {{"--resume", folder.File("cut"), "--seed", "1"}, 2, "--resume takes the state and the seed from its file"},
        {{"--set", "Method=2", "--resume", folder.File("cut")}, 2, "no --set or --preset with it"},
        {{"--set", "Method=0", "--resume", folder.File("cut")}, 2, "no --set or --preset with it"},
        {{"--resume", folder.File("loop")}, 2, "loop': Too many levels of symbolic links"},
        {{"--resume", folder.File("fifo")}, 2, "fifo': not a regular file"},
    };
    for (const auto& row : rows) {
        const auto result = folder.Run(row.arguments);
        EXPECT_EQ(result.status, row.status) << row.message;
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
}

// SIGINT and SIGTERM end the run between iterations: its readouts are printed, the state reached
// is saved as a checkpoint that --resume continues to where the whole run ends, no temporary
// stays beside it, and the program ends by the signal.
class StoppedRun : public testing::TestWithParam<int> {};

TEST_P(StoppedRun, EndsBetweenIterationsAndSavesACheckpointThatResumesExactly)
{
    TSimFolder folder;
    const std::string saved = folder.File("run.molvexrun");
    std::ofstream(saved) << "older";
    const auto stopped = folder.Run({"--seed", "7", "--iterations", "2147483647", "--save", saved},
                                    MolvexTest::TSimStdout::File, GetParam(), std::chrono::milliseconds(300));
    EXPECT_EQ(stopped.status, 128 + GetParam()) << stopped.err;
    const std::string said = "error: stopped by " + std::string(strsignal(GetParam())) + " after ";
    const std::size_t at = stopped.err.find(said);
    ASSERT_NE(at, std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("; the state reached was saved"), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.out.find("Количество итераций\t"), std::string::npos) << stopped.out;
    EXPECT_FALSE(std::filesystem::exists(saved + ".part"));
    const long long done = std::stoll(stopped.err.substr(at + said.size()));
    ASSERT_GT(done, 0);

    // The molecules and accumulators, without the readouts' wall clock.
    const auto dump = [](const std::string& out) { return out.substr(std::min(out.find("molecule "), out.size())); };
    const auto resumed = folder.Run({"--resume", saved, "--iterations", "40", "--dump"});
    const auto whole = folder.Run({"--seed", "7", "--iterations", std::to_string(done + 40), "--dump"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_FALSE(dump(whole.out).empty());
    EXPECT_EQ(dump(resumed.out), dump(whole.out));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun, testing::Values(SIGINT, SIGTERM), [](const auto& info) {
    return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
});

} // namespace
