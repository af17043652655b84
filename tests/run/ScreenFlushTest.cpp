// Where a run halts, the window is told to bring its screen up to date: before the pause wait,
// when the loop ends and before an error's report, each time with the last iteration's frame and
// texts already handed over.

#include "FakePort.hpp"
#include "RunControl.hpp"

#include <gtest/gtest.h>

using namespace MolvexMain;

namespace {

class ScreenFlushTest : public ::testing::Test {
protected:
    void Click(void (TRunControl::*handler)()) { control.Dispatch(handler); }

    // The last flush saw every frame drawn and the texts as they stand.
    void ExpectLastFlushCurrent()
    {
        ASSERT_FALSE(port.flushes.empty());
        EXPECT_EQ(port.flushes.back().draws, port.draws);
        EXPECT_EQ(port.flushes.back().readouts, port.readouts);
    }

    TFakePort port{','};
    TRunEngine engine{port};
    TRunControl control{engine, port, ','};
    MolvexCore::TModel& model = engine.Model();
};

TEST_F(ScreenFlushTest, BeforeThePauseWaitAndAtTheStop)
{
    port.onPump = [&](int pump) {
        if (pump == 2) Click(&TRunControl::ViewPauseButtonClick);
        if (pump == 3) {
            // Inside the wait: flushed once, after the second iteration.
            EXPECT_EQ(port.flushes.size(), 1u);
            EXPECT_EQ(port.draws, 2);
            ExpectLastFlushCurrent();
            Click(&TRunControl::ViewPauseButtonClick);
        }
        // Pausing again and stopping inside that wait.
        if (pump == 5) Click(&TRunControl::ViewPauseButtonClick);
        if (pump == 6) Click(&TRunControl::ViewStartButtonClick);
    };
    Click(&TRunControl::ViewStartButtonClick);
    ASSERT_EQ(port.flushes.size(), 3u);
    ExpectLastFlushCurrent();
    EXPECT_EQ(port.flushes[1].draws, 4);
}

// A saved run continued shares the loop of a start, its flush at the stop included.
TEST_F(ScreenFlushTest, AtTheStopOfAContinuedRun)
{
    port.AfterIterations(3, [&] { Click(&TRunControl::ViewStartButtonClick); });
    Click(&TRunControl::ViewStartButtonClick);
    const std::size_t afterStart = port.flushes.size();
    port.AfterIterations(2, [&] { Click(&TRunControl::ViewStartButtonClick); });
    Click(&TRunControl::ContinueRun);
    ASSERT_EQ(port.flushes.size(), afterStart + 1);
    EXPECT_EQ(port.draws, 5);
    ExpectLastFlushCurrent();
}

TEST_F(ScreenFlushTest, BeforeAnErrorsReport)
{
    port.onPump = [&](int pump) {
        // Far too fast for the next step's positions: the force pass overflows.
        if (pump == 3) model.Molecules[40].Cur.Vx = 1e4900L;
    };
    Click(&TRunControl::ViewStartButtonClick);
    ASSERT_EQ(port.errors, std::vector<std::string>{"Floating point overflow."});
    ASSERT_EQ(port.flushes.size(), 1u);
    EXPECT_EQ(port.flushes[0].errors, 0u);
    EXPECT_EQ(port.draws, 3);
    ExpectLastFlushCurrent();
}

} // namespace
