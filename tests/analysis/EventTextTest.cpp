// The text of a run's changes: event lines as molvex-sim's --events reads them, refused with the
// problem and the line, and the event lines of a saved run, which a resumed run continues.
#include "EventText.hpp"
#include "HeadlessRun.hpp"
#include "ModelTesting.hpp"
#include "SavedRun.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace MolvexAnalysis;
using MolvexMain::TRunEvent;
using MolvexMain::TRunEventKind;
using TestRows::PrintTo;

struct GoodLine {
    const char* name;
    const char* line;
    TRunEvent event;
};

// Each event holds an iteration, a kind and three numbers. The hexadecimal 0x9.6p+5 is 9.375 times
// 32, so 300. Fraction compares with 0.1L, so where long double is wider than double, reading the
// text as a double would miss it. Piston names no speed and must come back with DefaultPistonSpeed
// filled in.
const GoodLine GoodLines[] = {
    {"Temperature", "1200 WallTemperature=300", {1200, TRunEventKind::WallTemperature, 300, 0, 0}},
    {"SupplyRuleAgain", "5 WallTemperature=0", {5, TRunEventKind::WallTemperature, 0, 0, 0}},
    {"HexTemperature", "7 WallTemperature=0x9.6p+5", {7, TRunEventKind::WallTemperature, 300, 0, 0}},
    {"Fraction", "7 WallTemperature=0.1", {7, TRunEventKind::WallTemperature, 0.1L, 0, 0}},
    {"Ramp", "1 WallRamp=20:120:5000", {1, TRunEventKind::WallRamp, 20, 120, 5000}},
    {"Reverse", "4000 Reverse", {4000, TRunEventKind::Reverse, 0, 0, 0}},
    {"TabsAndTrailingBlanks", "9\t\tReverse  ", {9, TRunEventKind::Reverse, 0, 0, 0}},
    {"LastIteration", "2147483647 Reverse", {2147483647, TRunEventKind::Reverse, 0, 0, 0}},
    {"Piston", "50 PistonHeight=6e-7", {50, TRunEventKind::PistonHeight, 6e-7L, MolvexMain::DefaultPistonSpeed, 0}},
    {"PistonWithSpeed", "50 PistonHeight=6e-7:250", {50, TRunEventKind::PistonHeight, 6e-7L, 250, 0}},
};

class EventLine : public testing::TestWithParam<GoodLine> {};

// The second check parses what EventText wrote, so it compares values and not spelling: the number
// may be written in another form than the line had, provided no bit of it is lost.
TEST_P(EventLine, ReadsAndWritesBackToTheSameEvent)
{
    const GoodLine& row = GetParam();
    EXPECT_EQ(ParseEvent(row.line), row.event);
    EXPECT_EQ(ParseEvent(EventText(row.event)), row.event) << EventText(row.event);
}

INSTANTIATE_TEST_SUITE_P(Lines, EventLine, testing::ValuesIn(GoodLines), TestRows::RowName);

struct BadLine {
    const char* name;
    const char* line;
    const char* message;
};

// Each message is a fragment of the full error. 2147483648 is one past the largest 32-bit signed
// integer, which GoodLines accepts. In RampFourParts only the first two colons split the value, so
// the rest, '3:4', is taken whole as the iterations and refused.
const BadLine BadLines[] = {
    {"NoName", "1200", "expected ITERATION NAME=VALUE"},
    {"WordForIteration", "soon Reverse", "iteration 'soon' is not an integer from 1"},
    {"IterationZero", "0 Reverse", "iteration '0' is not"},
    {"NegativeIteration", "-3 Reverse", "iteration '-3' is not"},
    {"SignedIteration", "+3 Reverse", "iteration '+3' is not"},
    {"IterationTooLarge", "2147483648 Reverse", "iteration '2147483648' is not"},
    {"ReverseWithValue", "3 Reverse=1", "Reverse takes no value"},
    {"UnknownName", "3 Heat=300", "unknown change 'Heat'"},
    {"NameCase", "3 walltemperature=300", "unknown change 'walltemperature'"},
    {"MissingValue", "3 WallTemperature", "WallTemperature needs a value"},
    {"EmptyValue", "3 WallTemperature=", "WallTemperature: '' is not a temperature"},
    {"Negative", "3 WallTemperature=-1", "'-1' is not a temperature from 0 to 1e9 kelvin"},
    {"NotANumber", "3 WallTemperature=nan", "'nan' is not a temperature"},
    {"Unit", "3 WallTemperature=300K", "'300K' is not a temperature"},
    {"TooHot", "3 WallTemperature=2e9", "'2e9' is not a temperature"},
    {"RampTwoParts", "3 WallRamp=1:2", "WallRamp: expected FROM:TO:ITERATIONS, not '1:2'"},
    {"RampNoIterations", "3 WallRamp=1:2:0", "WallRamp: the iterations '0' is not an integer"},
    {"RampFourParts", "3 WallRamp=1:2:3:4", "WallRamp: the iterations '3:4' is not"},
    {"RampBadEnd", "3 WallRamp=1:hot:3", "WallRamp: 'hot' is not a temperature"},
    {"PistonAtZero", "3 PistonHeight=0", "PistonHeight: '0' is not a height above 0"},
    {"PistonStill", "3 PistonHeight=1e-6:0", "PistonHeight: '0' is not a speed above 0"},
    {"PistonTooFast", "3 PistonHeight=1e-6:2e6", "PistonHeight: '2e6' is not a speed above 0"},
};

class BadEventLine : public testing::TestWithParam<BadLine> {};

TEST_P(BadEventLine, IsRefusedWithItsProblem)
{
    const BadLine& row = GetParam();
    try {
        ParseEvent(row.line);
        // FAIL returns from the test at once, so it is reached only when nothing was thrown. An
        // exception of another type passes the handler by and fails the test too.
        FAIL() << "accepted";
    } catch (const TEventError& error) {
        EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BadEventLine, testing::ValuesIn(BadLines), TestRows::RowName);

TEST(EventList, SkipsCommentsAndBlankLinesAndNamesTheBadLine)
{
    const std::string text = "# a lesson\n\n  20 Reverse\r\n10 WallTemperature=50\n";
    const std::vector<TRunEvent> events = ParseEvents(text);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Iteration, 20);
    EXPECT_EQ(events[1].Iteration, 10) << "kept in the file's order; the engine orders them";
    try {
        ParseEvents(text + "   \n30 Bad=1\n");
        FAIL() << "accepted";
    } catch (const TEventError& error) {
        EXPECT_STREQ(error.what(), "line 6: unknown change 'Bad' (known: WallTemperature=K, WallRamp=K1:K2:N, "
                                   "PistonHeight=CM[:CM/S], Reverse)");
    }
    EXPECT_TRUE(ParseEvents("").empty());
}

TEST(EventList, FileThatCannotBeReadIsNamed)
{
    try {
        ReadEventsFile("no-such-folder/lesson.events");
        FAIL() << "accepted";
    } catch (const TEventError& error) {
        EXPECT_STREQ(error.what(), "'no-such-folder/lesson.events': no such file");
    }
}

// Saved half-way through a ramp and a piston's move, between a reversal made and one to come,
// through the file's text: the continued run ends bit for bit where the whole one ends.
TEST(SavedRunEvents, ResumedRunEndsWhereTheWholeRunEnds)
{
    // The ramp starts at 40 and lasts 160 iterations, so a save at 150 falls about 110 iterations
    // into it, with the reversal at 200 still ahead.
    const std::vector<TRunEvent> events{{30, TRunEventKind::Reverse, 0, 0, 0},
                                        {40, TRunEventKind::WallRamp, 500, 0x1p-3L, 160},
                                        {100, TRunEventKind::PistonHeight, 7e-7L, 500, 0},
                                        {200, TRunEventKind::Reverse, 0, 0, 0}};
    THeadlessRun whole(IsolatedGas(), 4, events);
    whole.Run(300);
    // With few wall hits the ramp would hardly touch the molecules, and equal end states would say
    // little about restoring it.
    ASSERT_GT(whole.Model().WallHits, 100);

    THeadlessRun first(IsolatedGas(), 4, events);
    first.Run(150);
    TSavedRun saved = CaptureRun(first.Model(), 0, 0);
    // CaptureRun is given only the model, so the events are copied from the engine separately.
    // Without them the resumed run would lose the rest of the ramp and the second reversal.
    saved.Events = first.Engine().Events();
    const std::string text = SavedRunText(saved);
    // Temperatures are written as hexadecimal floats, which keep every bit: 0xf.a is 15.625, times
    // 32 gives 500, and 8 over 64 gives 0.125.
    EXPECT_NE(text.find("\nEvent 40 WallRamp=0xf.ap+5:0x8p-6:160\n"), std::string::npos);
    EXPECT_NE(text.find("\nEvent 200 Reverse\nEnd\n"), std::string::npos);
    ASSERT_GT(first.Model().PistonSpeed, 0) << "saved while the piston moves";
    EXPECT_NE(text.find("\nPiston "), std::string::npos);
    const TSavedRun read = ParseSavedRun(text);
    EXPECT_EQ(read.Events, events);

    MolvexMain::TRunEngine resumed;
    // The model, parameters and events are all in place before Continue, which stands here instead
    // of Begin. The list still holds the reversal of iteration 30, which must not be applied a
    // second time, or the final comparison fails.
    RestoreRun(read, resumed.Model());
    resumed.SetParameters(read.Parameters);
    resumed.SetEvents(read.Events);
    resumed.Continue();
    // The 150 iterations before the save and these 150 make up the whole run's 300.
    for (int k = 0; k < 150; ++k) resumed.RunIteration();
    ModelTesting::ExpectSameModel(resumed.Model(), whole.Model());
}

TEST(SavedRunEvents, RunWithoutEventsHasNoEventLinesAndABadOneIsRefused)
{
    THeadlessRun run(MolvexMain::DefaultParameters(), 1);
    run.Run(2);
    const std::string text = SavedRunText(CaptureRun(run.Model(), 0, 0));
    EXPECT_EQ(text.find("Event"), std::string::npos);
    EXPECT_EQ(text.find("Piston"), std::string::npos);
    EXPECT_TRUE(ParseSavedRun(text).Events.empty());

    // The event goes where events stand, before End (and the checksum after it).
    std::string bad = text;
    const std::size_t end = bad.rfind("End\n");
    bad.insert(end, "Event 3 WallTemperature=-5\n");
    const auto line =
        static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n')) + 1;
    try {
        ParseSavedRun(bad);
        FAIL() << "accepted";
    } catch (const TSavedRunError& error) {
        // The line number and the word Event come before the event parser's own text, worded as in
        // the Negative row of BadLines.
        EXPECT_EQ(std::string(error.what()),
                  "line " + std::to_string(line) +
                      ": Event: WallTemperature: '-5' is not a temperature from 0 to 1e9 kelvin");
    }
}

} // namespace
