// molvex-sim --events: a lesson's changes applied to a headless run, a bad list refused before
// anything runs, and a run with changes saved and resumed ending where the whole run ends.
#include "SimProcess.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using MolvexTest::TSimFolder;
using MolvexTest::WithoutClockLines;

// A dilute gas that reaches the walls within the run, with the supply rule on, so that leaving
// the thermal walls for it changes the run as well; the piston is still on its way at the save.
const std::vector<std::string> Gas{
    "--seed", "6",          "--set", "U0=2.7613e-23",      "--set", "StartEk=1e9",   "--set", "R0=1e-10",
    "--set",  "StepKind=0", "--set", "BaseTimeStep=4e-13", "--set", "DeltaEk=0.001", "--set", "MaxEl=1e12"};

std::vector<std::string> With(std::vector<std::string> extra)
{
    std::vector<std::string> arguments = Gas;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

TEST(EventsCommand, RunSavedAndResumedWithMoreChangesEndsWhereTheWholeRunEnds)
{
    TSimFolder folder;
    std::ofstream(folder.File("lesson")) << "# heat, reverse, cool\n10 WallTemperature=600\n100 Reverse\n"
                                            "120 WallRamp=600:50:100\n130 PistonHeight=8e-7:20000\n";
    std::ofstream(folder.File("later")) << "200 WallTemperature=0\n250 Reverse\n";
    std::ofstream(folder.File("all")) << "10 WallTemperature=600\n100 Reverse\n120 WallRamp=600:50:100\n"
                                         "130 PistonHeight=8e-7:20000\n200 WallTemperature=0\n250 Reverse\n";
    const std::string saved = folder.File("half.molvexrun");

    const auto whole = folder.Run(With({"--events", folder.File("all"), "--iterations", "300", "--dump"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto first = folder.Run(With({"--events", folder.File("lesson"), "--iterations", "150", "--save", saved}));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto second =
        folder.Run({"--resume", saved, "--events", folder.File("later"), "--iterations", "150", "--dump"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(WithoutClockLines(second.out), WithoutClockLines(whole.out));

    // The changes made a difference, and an empty list makes none.
    std::ofstream(folder.File("empty")) << "# nothing\n";
    const auto plain = folder.Run(With({"--iterations", "300", "--dump"}));
    const auto empty = folder.Run(With({"--events", folder.File("empty"), "--iterations", "300", "--dump"}));
    EXPECT_NE(WithoutClockLines(plain.out), WithoutClockLines(whole.out));
    EXPECT_EQ(WithoutClockLines(empty.out), WithoutClockLines(plain.out));
}

TEST(EventsCommand, RefusesWhatItCannotApplyBeforeTheRun)
{
    TSimFolder folder;
    std::ofstream(folder.File("bad")) << "10 WallTemperature=300\n\n30 WallRamp=300:20\n";
    std::ofstream(folder.File("early")) << "5 Reverse\n";
    std::ofstream(folder.File("good")) << "5 Reverse\n";
    const auto save = folder.Run({"--seed", "1", "--iterations", "20", "--save", folder.File("saved")});
    ASSERT_EQ(save.status, 0) << save.err;
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } rows[] = {
        {{"--events", folder.File("bad")}, "bad': line 3: WallRamp: expected FROM:TO:ITERATIONS, not '300:20'"},
        {{"--events", folder.File("missing")}, "missing': no such file"},
        {{"--events", folder.File("good"), "--events", folder.File("good")}, "--events may be given once"},
        {{"--events", folder.File("good"), "--sweep", "R0=1e-8:2e-8:2"}, "--events changes a single run"},
        {{"--resume", folder.File("saved"), "--events", folder.File("early")},
         "a change at iteration 5 is before the saved run's next iteration 21"},
    };
    for (const auto& row : rows) {
        const auto result = folder.Run(row.arguments);
        EXPECT_EQ(result.status, 2) << row.message;
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << "nothing ran";
    }
}

} // namespace
