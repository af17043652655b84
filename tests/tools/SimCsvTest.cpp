// molvex-sim --csv: the table of a headless run, each row equal to the readouts that a single run
// of that many iterations prints, and bad options refused before anything is written.
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using TestRows::PrintTo;

namespace fs = std::filesystem;

class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "molvex-csv-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

Output Sim(std::vector<std::string> arguments, const Folder& folder)
{
    arguments.insert(arguments.begin(), MOLVEX_SIM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const fs::path out = folder.Path() / "stdout";
    const fs::path err = folder.Path() / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Output result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = Slurp(out);
    result.err = Slurp(err);
    return result;
}

// Lines split at `separator`; the numbers here hold no quotes or separators, the header's quotes
// are dropped.
std::vector<std::vector<std::string>> Split(const std::string& text, char separator, const std::string& end)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t stop = text.find(end, at);
        const std::string line = text.substr(at, stop - at);
        at = stop == std::string::npos ? text.size() : stop + end.size();
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, separator);) {
            if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

const std::vector<std::string> HeatedRun = {"--seed", "11", "--set", "DeltaEk=0.01", "--set", "MaxEl=1"};

TEST(SimCsv, RowsEqualTheReadoutsOfSingleRunsOfTheSameLength)
{
    Folder folder;
    const fs::path csv = folder.Path() / "run.csv";
    std::vector<std::string> arguments = HeatedRun;
    arguments.insert(arguments.end(), {"--iterations", "12", "--csv", csv.string(), "--every", "5"});
    const Output whole = Sim(arguments, folder);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto table = Split(Slurp(csv), ',', "\r\n");
    ASSERT_EQ(table.size(), 5u); // the header; iterations 1, 6, 11 and the last, 12
    EXPECT_EQ(table[0].front(), "Итерация");
    ASSERT_EQ(table[0].size(), 23u);

    for (std::size_t row = 1; row < table.size(); ++row) {
        const std::string iterations = table[row][0];
        EXPECT_EQ(iterations, std::vector<std::string>({"1", "6", "11", "12"})[row - 1]);
        std::vector<std::string> single = HeatedRun;
        single.insert(single.end(), {"--iterations", iterations});
        const Output one = Sim(single, folder);
        ASSERT_EQ(one.status, 0) << one.err;
        std::map<std::string, std::string> printed;
        for (const auto& line : Split(one.out, '\t', "\n"))
            if (line.size() == 2) {
                // Printed with the user's separator, written with the standard one.
                std::string value = line[1];
                std::replace(value.begin(), value.end(), ',', '.');
                printed[line[0]] = value;
            }
        for (std::size_t column = 1; column < table[0].size(); ++column) {
            const std::string& caption = table[0][column];
            // The wall clock differs from run to run.
            if (caption == "Системное время" || caption == "Производительность") continue;
            EXPECT_EQ(table[row][column], printed[caption]) << caption << " after " << iterations;
        }
    }
}

struct TBadRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class SimCsvRefuses : public testing::TestWithParam<TBadRow> {};

TEST_P(SimCsvRefuses, WithStatus2AndNoFile)
{
    Folder folder;
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (argument == "FILE") argument = (folder.Path() / "out.csv").string();
    const Output result = Sim(arguments, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder.Path() / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SimCsvRefuses,
    testing::Values(TBadRow{"every_zero", {"--csv", "FILE", "--every", "0"}, "--every"},
                    TBadRow{"every_not_a_number", {"--csv", "FILE", "--every", "2x"}, "--every"},
                    TBadRow{"every_missing", {"--csv", "FILE", "--every"}, "missing value after --every"},
                    TBadRow{"csv_missing", {"--csv"}, "missing value after --csv"},
                    TBadRow{"every_without_csv", {"--every", "5"}, "--every needs --csv"},
                    TBadRow{"folder_missing", {"--csv", "/nonexistent/run.csv"}, "cannot write CSV file"}),
    TestRows::RowName);

} // namespace
