// A run stopped between two iterations and continued from its checkpoint gives the result of
// the run that was never stopped, bit for bit, wherever the stop fell: before its means begin,
// inside them, after molecules left the vessel. A damaged checkpoint is refused.
#include "RunCheckpoint.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <stop_token>
#include <string>

namespace {

using TestRows::PrintTo;

using namespace MolvexAnalysis;

// Asks the run to stop once `after` iterations are done.
class TStopAfter final : public MolvexMain::TRunObserver {
public:
    // The stop source is held by reference and must outlive the observer.
    TStopAfter(std::stop_source& stop, std::int32_t after) : stop_(stop), after_(after) {}
    void IterationDone(const MolvexCore::TModel&, const MolvexMain::TReadoutValues&) override
    {
        // Counts the calls this observer has received, not the model's own iteration number. The
        // equality makes the request go out once.
        if (++done_ == after_) stop_.request_stop();
    }

private:
    std::stop_source& stop_;
    std::int32_t after_;
    std::int32_t done_ = 0;
};

// Wall clock and iteration rate depend on real time and differ between any two runs, so they are
// left out. The others are compared over 10 bytes, the part of an x87 long double that holds its
// value; the padding after it is unspecified. Unlike ==, memcmp also tells the two zeros apart and
// accepts a NaN with identical bits.
bool SameBits(const MolvexMain::TReadoutValues& a, const MolvexMain::TReadoutValues& b)
{
    for (std::size_t k = 0; k < a.Value.size(); ++k)
        if (k != static_cast<std::size_t>(MolvexMain::TReadout::WallClock) &&
            k != static_cast<std::size_t>(MolvexMain::TReadout::IterationRate) &&
            std::memcmp(&a.Value[k], &b.Value[k], 10) != 0)
            return false;
    return true;
}

struct TStopCase {
    const char* name;
    MolvexMain::TModelParameters parameters;
    std::int32_t iterations;
    MolvexCore::Real average;
    std::int32_t stopAfter;
    // States whether molecules must have left before the stop. The default lets rows without
    // losses omit it.
    bool losesMolecules = false;
};

MolvexMain::TModelParameters LosingMolecules()
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.StepKind = 0;
    parameters.BaseTimeStep = 1e-13L; // with seed 4, molecules leave from iteration 2874
    return parameters;
}

class StoppedRunContinued : public testing::TestWithParam<TStopCase> {};

TEST_P(StoppedRunContinued, GivesTheWholeRunsResult)
{
    const TStopCase& row = GetParam();
    // The uninterrupted run is the reference. The run continued below must get the same seed,
    // parameters and average, or the comparison means nothing.
    const auto whole = RunOnce(row.parameters, {4, nullptr}, row.iterations, row.average);
    ASSERT_TRUE(whole);
    // Guards the row itself: if a change to the model moved the first escape past iteration 3000,
    // the last case would no longer stop after a loss, and this line would say so.
    EXPECT_EQ(whole->Escaped > 0 && whole->EscapeIteration < row.stopAfter, row.losesMolecules);

    std::stop_source stop;
    TStopAfter stopper(stop, row.stopAfter);
    // Stays empty unless the Stopped callback is called, so a run that ended without handing over
    // its state is caught by the assertion below.
    std::optional<TRunContinuation> at;
    TRunOutputs first;
    first.Recorder = &stopper;
    first.Stopped = [&](const TRunContinuation& where) { at = where; };
    // A stopped run returns no result; its state leaves only through the callback.
    EXPECT_FALSE(RunOnce(row.parameters, {4, nullptr}, row.iterations, row.average, stop.get_token(), first));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->Done, row.stopAfter);
    // Through its file's text, as a requeued task reads it.
    const TRunCheckpoint read = ParseRunCheckpoint(RunCheckpointText({"0123456789abcdef", *at, 17}));
    EXPECT_EQ(read.Run, "0123456789abcdef");
    EXPECT_EQ(read.Recorded, 17);

    TRunOutputs second;
    // Only a pointer is passed, so the checkpoint read above must live until RunOnce has returned.
    second.Continued = &read.At;
    // The number of iterations is that of the whole run, not what remains after the stop. The
    // empty stop token can never ask for a stop.
    const auto continued = RunOnce(row.parameters, {4, nullptr}, row.iterations, row.average, {}, second);
    ASSERT_TRUE(continued);
    EXPECT_TRUE(SameBits(continued->Readouts, whole->Readouts));
    EXPECT_EQ(continued->Averaged, whole->Averaged);
    EXPECT_EQ(continued->Fault, whole->Fault);
    EXPECT_EQ(continued->Escaped, whole->Escaped);
    EXPECT_EQ(continued->EscapeIteration, whole->EscapeIteration);
}

// The runs of 60 iterations with an average of 0.5 stop at 10 and at 45, on either side of the
// middle, and an average of 0 covers readouts without means. The last row stops at 3000, after the
// first escape at 2874.
INSTANTIATE_TEST_SUITE_P(Cases, StoppedRunContinued,
                         testing::Values(TStopCase{"BeforeTheMeansBegin", MolvexMain::DefaultParameters(), 60, 0.5L,
                                                   10},
                                         TStopCase{"InsideTheMeans", MolvexMain::DefaultParameters(), 60, 0.5L, 45},
                                         TStopCase{"FinalReadouts", MolvexMain::DefaultParameters(), 60, 0, 30},
                                         TStopCase{"AfterMoleculesLeft", LosingMolecules(), 3200, 1, 3000, true}),
                         TestRows::RowName);

// Stops at iteration 5 of 20 and keeps only what the callback delivers; the empty result of
// RunOnce is dropped. The stop must come before the last iteration, or the continuation would stay
// at its defaults. One damage case relies on the text containing "Done 5".
std::string GoodText()
{
    std::stop_source stop;
    TStopAfter stopper(stop, 5);
    TRunContinuation at;
    TRunOutputs outputs;
    outputs.Recorder = &stopper;
    outputs.Stopped = [&](const TRunContinuation& where) { at = where; };
    RunOnce(MolvexMain::DefaultParameters(), {4, nullptr}, 20, 0.5L, stop.get_token(), outputs);
    return RunCheckpointText({"0123456789abcdef", at, -1});
}

// Replaces the first match. If there is none, replace() throws std::out_of_range, which the damage
// test does not catch, so a case that no longer damages anything fails instead of passing.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct TDamageCase {
    const char* name;
    std::string (*damage)(const std::string&);
    const char* message;
};

class DamagedCheckpoint : public testing::TestWithParam<TDamageCase> {};

TEST_P(DamagedCheckpoint, IsRefusedWithItsProblem)
{
    try {
        ParseRunCheckpoint(GetParam().damage(GoodText()));
        FAIL() << "read";
    } catch (const TSweepError& error) {
        // Looks for the message inside the error text, so wording around it may change without
        // breaking the case.
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// The checkpoint contains the text of a saved run, so cutting away what stands before it leaves
// something that starts like a saved run and must be named as one. The 40 characters of CutShort
// keep the heading, so that case gets as far as the missing checksum.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCheckpoint,
    testing::Values(
        TDamageCase{"ChangedAfterSaving", [](const std::string& t) { return Replaced(t, "Done 5", "Done 6"); },
                    "changed after it was saved"},
        TDamageCase{"WithoutItsChecksum", [](const std::string& t) { return t.substr(0, t.rfind("TaskChecksum ")); },
                    "no checksum line"},
        TDamageCase{"CutShort", [](const std::string& t) { return t.substr(0, 40); }, "no checksum line"},
        TDamageCase{"ASavedRun", [](const std::string& t) { return t.substr(t.find("Molvex saved run")); },
                    "a saved run, not a task's checkpoint"},
        TDamageCase{"SomethingElse", [](const std::string&) { return std::string("hello\n"); },
                    "not a Molvex task checkpoint"},
        TDamageCase{"Empty", [](const std::string&) { return std::string(); }, "not a Molvex task checkpoint"}),
    TestRows::RowName);

} // namespace
