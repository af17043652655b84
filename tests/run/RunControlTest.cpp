#include "RunControl.hpp"
#include "FakePort.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace MolvexMain;

namespace {

// The clicks are scripted by what the run has reached (TFakePort::AfterIterations, InPauseWait),
// not by pump number.
class RunControlTest : public ::testing::Test {
protected:
    void Click(void (TRunControl::*handler)()) { control.Dispatch(handler); }
    void ClickStart() { Click(&TRunControl::ViewStartButtonClick); }
    void ClickPause() { Click(&TRunControl::ViewPauseButtonClick); }
    // "Стоп" once `count` more iterations have been drawn.
    void StopAfter(int count)
    {
        port.AfterIterations(count, [this] { ClickStart(); });
    }

    void ExpectIdle()
    {
        EXPECT_FALSE(control.Running);
        EXPECT_FALSE(control.Paused);
        EXPECT_TRUE(port.panels[TPanel::ViewStartPanel]);
        EXPECT_FALSE(port.panels[TPanel::ViewMainPanel]);
        EXPECT_EQ(port.buttons[TButton::ViewStartButton].kind, TBitBtnKind::bkYes);
        EXPECT_EQ(port.buttons[TButton::ViewStartButton].caption, "Старт");
        EXPECT_EQ(port.buttons[TButton::ViewPauseButton].caption, "Пауза");
    }

    void ExpectRunScreen()
    {
        EXPECT_TRUE(control.Running);
        EXPECT_TRUE(port.panels[TPanel::ViewMainPanel]);
        EXPECT_FALSE(port.panels[TPanel::ViewStartPanel]);
        EXPECT_EQ(port.buttons[TButton::ViewStartButton].kind, TBitBtnKind::bkCancel);
        EXPECT_EQ(port.buttons[TButton::ViewStartButton].caption, "Стоп");
    }

    TFakePort port{','};
    TRunEngine engine{port};
    TRunControl control{engine, port, ','};
    MolvexCore::TModel& model = engine.Model();
};

TEST_F(RunControlTest, StartPauseContinueStop)
{
    std::int32_t pausedAt = 0;
    std::string timeWhenPaused;
    int drawsAtStop = 0;
    // The wait pumps without iterating: nothing moves on the screen.
    const auto nothingMoves = [&] {
        EXPECT_EQ(model.Iteration, pausedAt);
        EXPECT_EQ(port.Readout(TReadout::ModelTime), timeWhenPaused);
        EXPECT_EQ(port.draws, pausedAt);
    };
    port.AfterIterations(1, [&] {
        ExpectRunScreen();
        EXPECT_EQ(port.buttons[TButton::ViewPauseButton].kind, TBitBtnKind::bkNo);
        EXPECT_EQ(model.Iteration, 1);
        EXPECT_EQ(port.Readout(TReadout::Iteration), "1");
    });
    port.AfterIterations(2, [&] { // the third
        ClickPause();
        EXPECT_TRUE(control.Paused);
        EXPECT_EQ(port.buttons[TButton::ViewPauseButton].kind, TBitBtnKind::bkRetry);
        EXPECT_EQ(port.buttons[TButton::ViewPauseButton].caption, "Продолжить");
        pausedAt = model.Iteration;
        timeWhenPaused = port.Readout(TReadout::ModelTime);
    });
    port.InPauseWait(nothingMoves);
    port.InPauseWait(nothingMoves);
    port.InPauseWait([&] {
        ClickPause();
        EXPECT_FALSE(control.Paused);
        EXPECT_EQ(port.buttons[TButton::ViewPauseButton].kind, TBitBtnKind::bkNo);
        EXPECT_EQ(port.buttons[TButton::ViewPauseButton].caption, "Пауза");
    });
    port.AfterIterations(2, [&] { // two after the pause
        EXPECT_EQ(model.Iteration, pausedAt + 2);
        ClickStart();
        ExpectIdle();
        drawsAtStop = port.draws;
    });
    ClickStart();
    ExpectIdle();
    EXPECT_TRUE(port.errors.empty());
    // The stopped iteration completes: Iteration rises once more after the stop.
    EXPECT_EQ(model.Iteration, pausedAt + 3);
    EXPECT_EQ(port.Readout(TReadout::Iteration), std::to_string(pausedAt + 2));
    // The pause waited through three events, and nothing was drawn after the stop.
    EXPECT_EQ(port.waits, 3);
    EXPECT_EQ(port.draws, drawsAtStop);
}

TEST_F(RunControlTest, StopWhilePausedEndsAfterOneMoreIncrement)
{
    std::int32_t pausedAt = 0;
    port.AfterIterations(2, [&] {
        ClickPause();
        pausedAt = model.Iteration;
    });
    port.InPauseWait([&] { ClickStart(); });
    ClickStart();
    ExpectIdle();
    EXPECT_EQ(model.Iteration, pausedAt + 1);
    EXPECT_EQ(port.buttons[TButton::ViewPauseButton].kind, TBitBtnKind::bkNo);

    // The next start begins unpaused.
    port.AfterIterations(1, [&] {
        EXPECT_FALSE(control.Paused);
        ClickStart();
    });
    ClickStart();
    EXPECT_EQ(model.Iteration, 2);
}

TEST_F(RunControlTest, StartStepsRunInOrder)
{
    StopAfter(1);
    ClickStart();
    const std::vector<std::string> expected{
        "show ViewMainPanel", "hide ViewStartPanel", "ViewStartButton Стоп",  "ViewPauseButton Пауза", "repaint",
        "hide ViewMainPanel", "show ViewStartPanel", "ViewStartButton Старт", "ViewPauseButton Пауза"};
    EXPECT_EQ(port.log, expected);
    // The seventeen reads, in their order; the gravity field is not read while its box is clear.
    const std::vector<std::string> reads{"ViewConstLEdit",         "ViewConstR0Edit",     "ViewConstU0Edit",
                                         "ViewConstMEdit",         "ViewConstKEdit",      "ViewStartStepKindEdit",
                                         "ViewStartDeltaTimeEdit", "ViewStartFullEkEdit", "ViewStartDeltaEkEdit",
                                         "ViewStartMaxElEdit",     "ViewSystemRdEdit"};
    EXPECT_EQ(port.reads, reads);
    EXPECT_EQ(model.Gravity, 0);
    EXPECT_EQ(model.StepKind, 1);
    EXPECT_EQ(control.Display.DotRadius, 5);
    EXPECT_EQ(control.Display.BackColor, 0xFF00000Fu);
    EXPECT_EQ(control.Display.LiquidColor, 0xFF0000u);
    EXPECT_EQ(control.Display.GasColor, 0x0000FFu);
    EXPECT_EQ(port.drawnWith.LiquidColor, 0xFF0000u);
    EXPECT_EQ(port.clears, 1);
    EXPECT_EQ(port.draws, 1);
}

TEST_F(RunControlTest, FirstIterationIntegratesAZeroStep)
{
    StopAfter(1);
    ClickStart();
    EXPECT_EQ(model.Iteration, 2);
    EXPECT_EQ(port.Readout(TReadout::Iteration), "1");
    // ModelTime counts the step chosen in this iteration, which is integrated only in the next.
    EXPECT_EQ(port.Readout(TReadout::ModelTime), port.Readout(TReadout::TimeStep));
    EXPECT_EQ(model.ModelTime, model.TimeStep);
    // One step of 1 ms on the fake clock, shown with the locale's separator.
    EXPECT_NEAR(static_cast<double>(model.WallClock), 0.001, 1e-9);
    EXPECT_EQ(port.Readout(TReadout::WallClock).substr(0, 5), "0,000");
}

struct BadField {
    const char* name;
    TEditField field;
    const char* text;
    const char* message;
};

using TestRows::PrintTo;

class BadFieldTest : public RunControlTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadFieldTest, StallsWithTheMessageAndLeavesTheLaterParameters)
{
    const BadField& bad = GetParam();
    model.VesselSize = model.R0 = model.U0 = model.Mass = model.Boltzmann = -7;
    model.StepParam = model.BaseTimeStep = model.StartEk = model.DeltaEk = model.MaxEl = -7;
    control.Display.DotRadius = -7;
    port.edits[bad.field] = bad.text;
    port.onPump = [&](int) { ADD_FAILURE() << "no iteration may run"; };

    ClickStart();

    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(port.errors[0], bad.message);
    ExpectRunScreen(); // stalled: Running stays set and the button reads "Стоп"
    EXPECT_EQ(control.LoopDepth(), 0);
    // The fields before the bad one took effect, the later ones did not.
    const std::vector<std::pair<TEditField, MolvexCore::Real*>> order{
        {TEditField::ViewConstLEdit, &model.VesselSize},
        {TEditField::ViewConstR0Edit, &model.R0},
        {TEditField::ViewConstU0Edit, &model.U0},
        {TEditField::ViewConstMEdit, &model.Mass},
        {TEditField::ViewConstKEdit, &model.Boltzmann},
        {TEditField::ViewStartStepKindEdit, &model.StepParam},
        {TEditField::ViewStartDeltaTimeEdit, &model.BaseTimeStep},
        {TEditField::ViewStartFullEkEdit, &model.StartEk},
        {TEditField::ViewStartDeltaEkEdit, &model.DeltaEk},
        {TEditField::ViewStartMaxElEdit, &model.MaxEl}};
    bool before = true;
    for (const auto& [field, variable] : order) {
        if (field == bad.field) before = false;
        EXPECT_EQ(*variable == -7, !before) << NameOf(field);
    }
    EXPECT_EQ(control.Display.DotRadius, -7);
    // The model was not set up.
    EXPECT_EQ(model.Molecules[1].Cur.X, 0);
    EXPECT_EQ(model.Iteration, 0);

    // One click on "Стоп" returns to the start panel.
    ClickStart();
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(BadField{"R0", TEditField::ViewConstR0Edit, "abc", "'abc' is not a valid floating point value."},
                      BadField{"MaxEl", TEditField::ViewStartMaxElEdit, "", "'' is not a valid floating point value."},
                      BadField{"PointUnderComma", TEditField::ViewConstMEdit, "2.1587e-22",
                               "'2.1587e-22' is not a valid floating point value."},
                      BadField{"Radius", TEditField::ViewSystemRdEdit, "5 ", "'5 ' is not a valid integer value."}),
    TestRows::RowName);

TEST_F(RunControlTest, GravityFieldIsReadOnlyWhenChecked)
{
    port.edits[TEditField::ViewConstGEdit] = "not a number";
    StopAfter(1);
    ClickStart();
    EXPECT_TRUE(port.errors.empty());
    EXPECT_EQ(model.Gravity, 0);

    port.checks[TCheckBox::ViewConstGravityCheckBox] = true;
    port.edits[TEditField::ViewConstGEdit] = "9,80665e2";
    StopAfter(1);
    ClickStart();
    EXPECT_TRUE(port.errors.empty());
    EXPECT_EQ(model.Gravity, 980.665L);
}

TEST(RunControlLocale, DefaultsStartUnderBothSeparators)
{
    for (const char separator : {',', '.'}) {
        TFakePort port(separator);
        TRunEngine engine(port);
        TRunControl control(engine, port, separator);
        MolvexCore::TModel& model = engine.Model();
        port.AfterIterations(3, [&] { control.Dispatch(&TRunControl::ViewStartButtonClick); });
        control.Dispatch(&TRunControl::ViewStartButtonClick);
        EXPECT_TRUE(port.errors.empty()) << separator << ": " << (port.errors.empty() ? "" : port.errors[0]);
        EXPECT_EQ(model.Mass, 2.1587e-22L);
        EXPECT_EQ(model.U0, 2.7613e-14L);
        EXPECT_EQ(model.Boltzmann, 1.3806e-16L);
        EXPECT_EQ(model.Iteration, 4);
    }
}

TEST_F(RunControlTest, FaultInAnIterationStallsTheRun)
{
    // A zero base step keeps ModelTime at 0; the collision frequency is then 0 / 0.
    port.edits[TEditField::ViewStartDeltaTimeEdit] = "0";
    port.onPump = [&](int) { ADD_FAILURE() << "the first iteration faults before its pump"; };
    ClickStart();
    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(port.errors[0], "Invalid floating point operation.");
    ExpectRunScreen();
    // The readouts before the faulting one in the update order are new, the later ones old.
    EXPECT_EQ(port.Readout(TReadout::Iteration), "1");
    EXPECT_NE(port.Readout(TReadout::MeanSpeed), "0");
    EXPECT_EQ(port.Readout(TReadout::Temperature), "0");
    EXPECT_EQ(model.Iteration, 1);

    // Pause in the stalled state toggles without anything waiting on it.
    ClickPause();
    EXPECT_TRUE(control.Paused);
    ClickStart();
    ExpectIdle();
}

TEST_F(RunControlTest, StopAndStartInOnePumpNestTheNewRun)
{
    std::int32_t outerIteration = 0;
    port.AfterIterations(2, [&] {
        outerIteration = model.Iteration;
        port.Post([&] { ClickStart(); }); // stop
        port.Post([&] {
            for (int inner = 1; inner <= 3; ++inner) {
                port.AfterIterations(1, [&, inner] {
                    EXPECT_EQ(control.LoopDepth(), 2) << "inner iteration " << inner;
                    if (inner == 3) ClickStart();
                });
            }
            ClickStart(); // a new run inside the stopped one's pump
        });
    });
    ClickStart();
    ExpectIdle();
    // Two outer iterations and three inner ones, and nothing drawn after the inner stop.
    EXPECT_EQ(port.draws, 5);
    EXPECT_EQ(control.LoopDepth(), 0);
    // The new run began at 1 and stopped after three iterations; the stopped outer iteration
    // then completes and raises Iteration once more.
    EXPECT_EQ(model.Iteration, 5);
    EXPECT_NE(outerIteration, 0);
}

TEST_F(RunControlTest, CloseDuringARunEndsTheProgramAfterTheStop)
{
    port.AfterIterations(1, [&] {
        EXPECT_FALSE(control.RequestClose());
        EXPECT_TRUE(control.CloseRequested());
    });
    port.AfterIterations(1, [&] { EXPECT_EQ(port.endRequests, 0) << "the run goes on"; });
    StopAfter(1);
    ClickStart();
    EXPECT_EQ(port.endRequests, 1);
    EXPECT_TRUE(control.RequestClose()) << "no run: the window may close at once";
}

TEST_F(RunControlTest, MethodOutsideTheGroupSkipsTheIntegration)
{
    port.choices[TChoice::ViewStartMethodKindGroup] = -1;
    port.choices[TChoice::ViewStartStepKindGroup] = 0; // the base step: MinDistance stays 0 here
    StopAfter(1);
    ClickStart();
    EXPECT_TRUE(port.errors.empty());
    // The rest of the iteration still ran: the commit copied the untouched Next onto Cur.
    EXPECT_EQ(port.draws, 1);
    EXPECT_EQ(model.Molecules[1].Cur.X, 0);
    EXPECT_EQ(port.Readout(TReadout::TimeStep), "1E-15");
    EXPECT_EQ(model.Iteration, 2);
}

TEST(ErrorReport, FullStopFollowsTheLastCharacterCode)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"ends with a stop.", "ends with a stop."},
        {"ends with a comma,", "ends with a comma,"}, // ',' sorts below '.'
        {"ends with a slash/", "ends with a slash/."},
        {"'' is not a valid integer value", "'' is not a valid integer value."},
        {"", ""},
    };
    for (const auto& [message, text] : cases) EXPECT_EQ(ErrorReportText(message), text) << message;
}

} // namespace
