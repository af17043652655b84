// A paused run sleeps in the window's event wait instead of pumping in a loop, so that it costs
// no processor time; what the pause shows and when the run goes on stay as they were.
#include "FakePort.hpp"
#include "RunControl.hpp"

#include <gtest/gtest.h>

namespace {

using namespace MolvexMain;

TEST(PauseWait, WaitsForEventsUntilContinuedAndPumpsOnceOtherwise)
{
    TFakePort port(',');
    TRunEngine engine(port);
    TRunControl control(engine, port, ',');
    MolvexCore::TModel& model = engine.Model();
    int waitsWhenContinued = -1;
    std::int32_t iterationWhenPaused = 0;
    port.onPump = [&](int pump) {
        if (pump == 2) {
            control.Dispatch(&TRunControl::ViewPauseButtonClick);
            iterationWhenPaused = model.Iteration;
        }
        if (control.Paused) {
            EXPECT_EQ(model.Iteration, iterationWhenPaused) << "no iteration runs while paused";
            if (port.waits == 3) {
                control.Dispatch(&TRunControl::ViewPauseButtonClick);
                waitsWhenContinued = port.waits;
            }
        }
        if (pump == 8) control.Dispatch(&TRunControl::ViewStartButtonClick);
    };
    control.Dispatch(&TRunControl::ViewStartButtonClick);
    EXPECT_TRUE(port.errors.empty());
    // Every pump while paused was a wait, and the run went on at once after the continue.
    EXPECT_EQ(waitsWhenContinued, 3);
    EXPECT_EQ(port.waits, 3);
    EXPECT_EQ(port.pumps, 8);
    // The paused iteration, then three more, the last one stopped.
    EXPECT_EQ(model.Iteration, iterationWhenPaused + 4);
}

} // namespace
