// The steps of a run shared by the window's loop and the engine run alone, and what observers see.
#include "FakePort.hpp"
#include "ModelTesting.hpp"
#include "RunControl.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace MolvexMain;

// Records what a run shows its observers.
class Recorder : public TRunObserver {
public:
    explicit Recorder(const TFakePort& port) : port_(port) {}

    void RunStarted(const MolvexCore::TModel& model) override
    {
        ++starts;
        startIteration = model.Iteration;
    }
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        iterations.push_back(model.Iteration);
        // The values are those the labels show, readout by readout.
        for (int k = 0; k < ReadoutCount; ++k) {
            const auto readout = static_cast<TReadout>(k);
            if (ReadoutText(readout, readouts[readout], ',') != port_.readouts[k]) ++textMismatches;
        }
    }
    void RunStopped(const MolvexCore::TModel&) override { ++stops; }

    int starts = 0;
    int stops = 0;
    std::int32_t startIteration = 0;
    int textMismatches = 0;
    std::vector<std::int32_t> iterations;

private:
    const TFakePort& port_;
};

TEST(RunObserver, SeesEveryIterationWithTheShownValues)
{
    TFakePort port(',');
    TRunEngine engine(port);
    TRunControl control(engine, port, ',');
    Recorder recorder(port);
    engine.AddObserver(recorder);
    port.AfterIterations(5, [&] { control.Dispatch(&TRunControl::ViewStartButtonClick); });
    control.Dispatch(&TRunControl::ViewStartButtonClick);

    EXPECT_EQ(recorder.starts, 1);
    EXPECT_EQ(recorder.startIteration, 1);
    EXPECT_EQ(recorder.iterations, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(recorder.textMismatches, 0);
    EXPECT_EQ(recorder.stops, 1);
}

TEST(RunObserver, StalledRunStopsWithoutTheFaultingIteration)
{
    TFakePort port(',');
    TRunEngine engine(port);
    TRunControl control(engine, port, ',');
    Recorder recorder(port);
    engine.AddObserver(recorder);
    // A zero base step keeps ModelTime at 0: the collision frequency faults in the first readouts.
    port.edits[TEditField::ViewStartDeltaTimeEdit] = "0";
    control.Dispatch(&TRunControl::ViewStartButtonClick);

    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_TRUE(recorder.iterations.empty());
    EXPECT_EQ(recorder.stops, 1);
}

// The window's loop and the engine run alone run the same model steps: with the same seed and
// fields they reach the same state bit for bit.
TEST(RunSteps, WindowLoopAndHeadlessRunnerAgreeBitForBit)
{
    constexpr int Iterations = 40;
    for (const int method : {0, 1, 2}) {
        SCOPED_TRACE("method " + std::to_string(method));
        TFakePort port(',');
        port.choices[TChoice::ViewStartMethodKindGroup] = method;
        TRunEngine windowEngine(port);
        TRunControl window(windowEngine, port, ',');
        const MolvexCore::TModel& windowModel = windowEngine.Model();
        port.AfterIterations(Iterations, [&] { window.Dispatch(&TRunControl::ViewStartButtonClick); });
        window.Dispatch(&TRunControl::ViewStartButtonClick);
        ASSERT_TRUE(port.errors.empty());

        MolvexCore::TModelParameters parameters = MolvexCore::DefaultParameters();
        parameters.Method = method;
        TRunEngine headless;
        headless.SetParameters(parameters);
        headless.Begin(port.seed);
        for (int k = 0; k < Iterations; ++k) headless.RunIteration();
        const MolvexCore::TModel& headlessModel = headless.Model();

        ModelTesting::ExpectSameModel(windowModel, headlessModel);
        EXPECT_EQ(windowModel.Iteration, headlessModel.Iteration);
        EXPECT_PRED_FORMAT2(ModelTesting::BitEqual, windowModel.ModelTime, headlessModel.ModelTime);
    }
}

} // namespace
