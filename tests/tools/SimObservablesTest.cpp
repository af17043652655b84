// molvex-sim --observables: the measured physics as a table of stable keys, a row every K
// iterations, and the summary on standard error (its refusals are rows of SimCsvTest's table).
#include "SimProcess.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using MolvexTest::ReadWholeFile;
using MolvexTest::TSimFolder;
using MolvexTest::TSimResult;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t stop = text.find("\r\n", at);
        lines.push_back(text.substr(at, stop - at));
        at = stop == std::string::npos ? text.size() : stop + 2;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

TEST(SimObservables, TableOfKeysAndSummary)
{
    TSimFolder folder;
    const std::string file = folder.File("observables.csv");
    const TSimResult result =
        folder.Run({"--seed", "3", "--iterations", "200", "--observables", file, "--every", "20"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(ReadWholeFile(file));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], R"("iteration","time","T","P_wall","P_virial","Z","msd","solid","liquid","gas")");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), 10u) << lines[k];
        EXPECT_EQ(row[0], std::to_string(20 * k));
        EXPECT_EQ(std::stoi(row[7]) + std::stoi(row[8]) + std::stoi(row[9]), 100) << lines[k];
        EXPECT_GT(std::stod(row[4]), 0) << lines[k]; // the virial pressure of a gas
    }
    for (const char* label : {"P_wall", "P_virial", "Z_wall", "Z_virial", "D_msd", "D_vacf", "Cv", "solid", "gas"})
        EXPECT_NE(result.err.find(std::string("\n") + label + " "), std::string::npos) << label << "\n" << result.err;
    EXPECT_NE(result.err.find("+-"), std::string::npos);
    // The readouts still go to standard output.
    EXPECT_NE(result.out.find("iterations_per_second"), std::string::npos);
}

// The fluctuation formula for Cv holds for an isolated run only: the summary says so when the
// walls exchanged energy, and is silent about it when they did not.
TEST(SimObservables, HeatCapacityOfARunWithSupplyIsMarked)
{
    const struct {
        const char* name;
        std::vector<std::string> set;
        bool marked;
    } rows[] = {{"isolated", {}, false},
                {"supply", {"--set", "DeltaEk=0.5", "--set", "MaxEl=3"}, true},
                {"thermal_walls", {"--events", "{events}"}, true}};
    for (const auto& row : rows) {
        TSimFolder folder;
        const std::string events = folder.File("events.txt");
        std::ofstream(events) << "1 WallTemperature=400\n";
        std::vector<std::string> args{"--seed", "3", "--iterations", "3000", "--observables", folder.File("o.csv")};
        for (const std::string& arg : row.set) args.push_back(arg == "{events}" ? events : arg);
        const TSimResult result = folder.Run(args);
        ASSERT_EQ(result.status, 0) << row.name << "\n" << result.err;
        EXPECT_EQ(result.err.find("not an isolated run") != std::string::npos, row.marked) << row.name << "\n"
                                                                                           << result.err;
    }
}

} // namespace
