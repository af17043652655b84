// molvex-sim as a script sees it: exit statuses, messages, and one fixed-seed run against the
// output it is known to give. The program runs as a child process with its arguments passed as
// they are, no shell in between.
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "molvex-sim-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

Result RunSim(const std::vector<std::string>& arguments, const TempDir& dir)
{
    const auto outPath = dir.Path() / "stdout";
    const auto errPath = dir.Path() / "stderr";
    std::vector<std::string> all{MOLVEX_SIM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Result result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

// A state file of `lines` lines, each a molecule at rest inside the vessel, with `extra` after.
std::string StateText(int lines, const std::string& extra = "")
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.3e %.3e 0 0\n", (i % 10 + 1) * 9e-8, (i / 10 + 1) * 9e-8);
        text += line;
    }
    return text + extra;
}

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* stateFile; // written to the temporary folder as "state" when not null
    int status;
    const char* message; // a part of stderr
};

using TestRows::PrintTo;

class SimCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(SimCommand, ExitsWithItsStatusAndNamesTheProblem)
{
    const CommandCase& row = GetParam();
    TempDir dir;
    std::vector<std::string> arguments = row.arguments;
    if (row.stateFile != nullptr) {
        std::ofstream(dir.Path() / "state") << row.stateFile;
        arguments.push_back("--state");
        arguments.push_back((dir.Path() / "state").string());
    }
    const Result result = RunSim(arguments, dir);
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    if (row.status == 2) {
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    }
}

const std::string FullState = StateText(100);
const std::string ShortState = StateText(99);
const std::string LongState = StateText(100, "1e-7 1e-7 0 0\n");
const std::string ExtraField = StateText(99, "1e-7 1e-7 0 0 5\n");
const std::string NotANumber = StateText(50, "1e-7 abc 0 0\n") + StateText(49);

INSTANTIATE_TEST_SUITE_P(
    Cases, SimCommand,
    testing::Values(
        CommandCase{"UnknownParameter", {"--set", "Radius=5"}, nullptr, 2, "unknown parameter 'Radius'"},
        CommandCase{"UnknownOption", {"--fast"}, nullptr, 2, "unknown option '--fast'"},
        CommandCase{"MissingValue", {"--seed"}, nullptr, 2, "missing value after --seed"},
        CommandCase{"RealNotANumber", {"--set", "R0=abc"}, nullptr, 2, "R0"},
        CommandCase{"MethodNotANumber", {"--set", "Method=abc"}, nullptr, 2, "Method"},
        CommandCase{"LimitStepNotANumber", {"--set", "LimitStep=yes"}, nullptr, 2, "LimitStep"},
        CommandCase{"MethodOutOfRange", {"--set", "Method=3"}, nullptr, 2, "Method: '3' (allowed: 0 to 2)"},
        CommandCase{"FormKindOutOfRange", {"--set", "FormKind=2"}, nullptr, 2, "FormKind: '2' (allowed: 0 to 1)"},
        CommandCase{"StepKindOutOfRange", {"--set", "StepKind=-1"}, nullptr, 2, "StepKind"},
        CommandCase{"NegativeIterations", {"--iterations", "-1"}, nullptr, 2, "--iterations"},
        CommandCase{"MissingStateFile", {"--state", "/nonexistent/state"}, nullptr, 2, "cannot open"},
        CommandCase{"StateTooShort", {}, ShortState.c_str(), 2, "fewer than 100 lines"},
        CommandCase{"StateTooLong", {}, LongState.c_str(), 2, "line 101"},
        CommandCase{"StateExtraField", {}, ExtraField.c_str(), 2, "line 100"},
        CommandCase{"StateNotANumber", {}, NotANumber.c_str(), 2, "line 51"},
        CommandCase{"FaultDuringTheRun", {"--set", "StepKind=0", "--set", "BaseTimeStep=0", "--iterations", "1"},
                    nullptr, 1, "error: Invalid floating point operation"},
        CommandCase{"StateRuns", {"--iterations", "2", "--seed", "1"}, FullState.c_str(), 0, ""}),
    TestRows::RowName);

// A run with wall hits, energy supply and the second-order method on the hexagonal start; the
// readouts and the dump as this seed gave them before the run control was split into its steps.
TEST(SimRun, FixedSeedGivesItsKnownOutput)
{
    TempDir dir;
    const Result result = RunSim({"--seed", "7", "--iterations", "300", "--set", "StepKind=0", "--set",
                                  "BaseTimeStep=5e-14", "--set", "StartEk=5", "--set", "DeltaEk=0.01", "--set",
                                  "MaxEl=0.5", "--set", "Method=1", "--set", "FormKind=1", "--dump"},
                                 dir);
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    std::string readouts;
    std::string accumulators;
    std::uint64_t moleculeHash = 0xcbf29ce484222325u;
    bool firstMolecule = true;
    while (std::getline(lines, line)) {
        if (line.rfind("molecule ", 0) == 0) {
            // FNV-1a over the molecule lines joined by newlines.
            if (!firstMolecule) moleculeHash = (moleculeHash ^ '\n') * 0x100000001b3u;
            firstMolecule = false;
            for (const unsigned char c : line) moleculeHash = (moleculeHash ^ c) * 0x100000001b3u;
        } else if (line.find('\t') != std::string::npos) {
            // The clock-based readouts differ from run to run.
            if (line.rfind("Системное время", 0) != 0 && line.rfind("Производительность", 0) != 0 &&
                line.rfind("iterations_per_second", 0) != 0)
                readouts += line + "\n";
        } else {
            accumulators += line + "\n";
        }
    }
    EXPECT_EQ(readouts, "Время\t1.5E-11\n"
                        "Шаг по времени\t5E-14\n"
                        "Ср. скорость\t33356.8799686384\n"
                        "Кв. скорость\t1485299335.58789\n"
                        "Дисперсия\t372617894.345743\n"
                        "Кинетическая энергия\t5.80580827098394\n"
                        "Потенциальная энергия\t0.0103770937207116\n"
                        "Полная энергия\t5.81618536470465\n"
                        "Подведенная энергия\t0.065504430283104\n"
                        "Полная температура\t1161.20370698739\n"
                        "Давление на стенки\t17.5218242184863\n"
                        "Количество жидкости\t1\n"
                        "Количество газа\t99\n"
                        "Температура жидкости\t12.1182272393276\n"
                        "Температура газа\t1172.81063102525\n"
                        "Частота столкновений\t1.21666666666667E18\n"
                        "Столкновения\t73\n"
                        "Мин. расстояние\t3.53585114588028E-8\n"
                        "Количество итераций\t300\n"
                        "Состояние работы\t0\n");
    EXPECT_EQ(accumulators, "ModelTime 0x8.3f0ff48d85b8036p-39\n"
                            "TimeStep 0xe.12e13424bb40e13p-48\n"
                            "MinDistance 0x9.7dd18307bdcd32fp-28\n"
                            "SumSpeed 0xc.b981ffcc9e01282p+18\n"
                            "SumSpeedSqr 0x8.a544bb3db286ddp+34\n"
                            "TotalEk 0x8.d03e7bb975a7befp-39\n"
                            "TotalEp 0x8.10c1f70082df41ap-48\n"
                            "LiquidEk 0xf.11c5f34aafb41bep-53\n"
                            "GasEk 0x8.d00234a1a87d002p-39\n"
                            "SuppliedEnergy 0xc.ba65b3263ca75b2p-46\n"
                            "DeltaEk 0xa.3d70a3d70a3d70ap-10\n"
                            "LiquidCount 1\n"
                            "GasCount 99\n"
                            "WallHits 73\n"
                            "RunError 0\n"
                            "Iteration 301\n");
    EXPECT_EQ(moleculeHash, 0x5112f68fbb37ee13u);
}

} // namespace
