// molvex-sim --csv: the table of a headless run, each row equal to the readouts that a single run
// of that many iterations prints, and bad options refused before anything is written.
#include "SimProcess.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestRows::PrintTo;

namespace fs = std::filesystem;

using MolvexTest::ReadWholeFile;
using MolvexTest::TSimFolder;
using MolvexTest::TSimResult;

// Lines split at `separator`; the numbers here hold no quotes or separators, the header's quotes
// are dropped.
std::vector<std::vector<std::string>> Split(const std::string& text, char separator, const std::string& end)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        // When `end` is not found, `stop` is npos and `stop - at` is still huge, so substr runs to
        // the end of the text and the last line is kept without a terminator. A terminator at the
        // very end adds no empty row.
        const std::size_t stop = text.find(end, at);
        const std::string line = text.substr(at, stop - at);
        at = stop == std::string::npos ? text.size() : stop + end.size();
        std::vector<std::string> fields;
        std::istringstream in(line);
        // getline yields no field after a trailing separator, so "a,b," gives two fields, and an
        // empty line gives a row with no fields.
        for (std::string field; std::getline(in, field, separator);) {
            if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

// Shared by the long run and each single run: with the same seed and settings, only the iteration
// count differs between them.
const std::vector<std::string> HeatedRun = {"--seed", "11", "--set", "DeltaEk=0.01", "--set", "MaxEl=1"};

TEST(SimCsv, RowsEqualTheReadoutsOfSingleRunsOfTheSameLength)
{
    TSimFolder folder;
    const std::string csv = folder.File("run.csv");
    std::vector<std::string> arguments = HeatedRun;
    // With a step of 5 the rows fall on 1, 6 and 11. The next would be 16, past the end, so 12 is
    // there only because the last iteration is also written.
    arguments.insert(arguments.end(), {"--iterations", "12", "--csv", csv, "--every", "5"});
    const TSimResult whole = folder.Run(arguments);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto table = Split(ReadWholeFile(csv), ',', "\r\n");
    // Fatal on a mismatch, because the code below indexes the header row and a list of exactly
    // four expected iterations.
    ASSERT_EQ(table.size(), 5u); // the header; iterations 1, 6, 11 and the last, 12
    EXPECT_EQ(table[0].front(), "Итерация");
    ASSERT_EQ(table[0].size(), 23u);

    for (std::size_t row = 1; row < table.size(); ++row) {
        const std::string iterations = table[row][0];
        EXPECT_EQ(iterations, std::vector<std::string>({"1", "6", "11", "12"})[row - 1]);
        std::vector<std::string> single = HeatedRun;
        single.insert(single.end(), {"--iterations", iterations});
        const TSimResult one = folder.Run(single);
        ASSERT_EQ(one.status, 0) << one.err;
        std::map<std::string, std::string> printed;
        // The console readouts are caption, tab, value. Lines that do not split into exactly two
        // fields are passed over.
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
            // Compared as text, so the digits must match exactly, not just the value. A caption
            // the single run did not print yields an empty string here, which fails against any
            // filled cell.
            EXPECT_EQ(table[row][column], printed[caption]) << caption << " after " << iterations;
        }
    }
}

// One refused command line. An argument that is exactly "FILE" is replaced by a path in the test's
// own folder, and `message` may stand anywhere in the error output.
struct TBadRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class SimOutputRefuses : public testing::TestWithParam<TBadRow> {};

TEST_P(SimOutputRefuses, WithStatus2AndNoFile)
{
    TSimFolder folder;
    // A copy, since the parameter is const and the placeholder is overwritten in place.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (argument == "FILE") argument = folder.File("out.csv");
    const TSimResult result = folder.Run(arguments);
    EXPECT_EQ(result.status, 2);
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder.File("out.csv")));
}

// Rows for a missing value put the option last, so nothing follows it to be taken as its value.
// "2x" begins with a valid number and must still be refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, SimOutputRefuses,
    testing::Values(
        TBadRow{"every_zero", {"--csv", "FILE", "--every", "0"}, "--every"},
        TBadRow{"every_not_a_number", {"--csv", "FILE", "--every", "2x"}, "--every"},
        TBadRow{"every_missing", {"--csv", "FILE", "--every"}, "missing value after --every"},
        TBadRow{"csv_missing", {"--csv"}, "missing value after --csv"},
        TBadRow{"every_without_csv", {"--every", "5"}, "--every needs --csv"},
        TBadRow{"folder_missing", {"--csv", "/nonexistent/run.csv"}, "cannot write CSV file"},
        TBadRow{"observables_missing", {"--observables"}, "missing value after --observables"},
        TBadRow{"observables_every_zero", {"--observables", "FILE", "--every", "0"}, "--every"},
        TBadRow{"observables_with_sweep", {"--observables", "FILE", "--sweep", "StartEk=1:2:2"}, "single run"},
        TBadRow{"observables_folder_missing", {"--observables", "/nonexistent/o.csv"}, "cannot write observables"}),
    TestRows::RowName);

} // namespace
