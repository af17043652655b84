/*
 * Drives a run from the window's buttons: Start reads the panel, begins the run in the engine and
 * stays in Loop until Running is cleared. Other handlers run nested inside the message pumping of
 * RunIteration, so they steer the loop only through Running and Paused, which it looks at once
 * they have returned. loopDepth_ tells Dispatch and RequestClose whether a loop is still on the
 * stack, and thus whether the program may end.
 */
#include "RunControl.hpp"

#include "Conversions.hpp"
#include "Defaults.hpp"
#include "Readouts.hpp"
#include "StartPanel.hpp"

namespace MolvexMain {

namespace {

// Counts the run loops in progress; a loop that ends by an error must be counted out too.
class TLoopScope {
public:
    explicit TLoopScope(int& depth) : depth_(depth) { ++depth_; }
    ~TLoopScope() { --depth_; }
    // A copy would count the same loop out twice.
    TLoopScope(const TLoopScope&) = delete;
    TLoopScope& operator=(const TLoopScope&) = delete;

private:
    int& depth_;
};

} // namespace

// Tells the observers that the loop has ended, however it ends.
class TRunControl::StopNotice {
public:
    explicit StopNotice(TRunEngine& engine) : engine_(engine) {}
    // It runs during unwinding as well, and a destructor is noexcept by default: an observer that
    // throws from RunStopped ends the program.
    ~StopNotice() { engine_.NotifyStopped(); }
    StopNotice(const StopNotice&) = delete;
    StopNotice& operator=(const StopNotice&) = delete;

private:
    TRunEngine& engine_;
};

TRunControl::TRunControl(TRunEngine& engine, TWindowPort& port, char decimalSeparator)
    : engine_(engine), port_(port), decimalSeparator_(decimalSeparator)
{
}

void TRunControl::ViewStartButtonClick()
{
    if (Running) {
        port_.SetPanelVisible(TPanel::ViewMainPanel, false);
        port_.SetPanelVisible(TPanel::ViewStartPanel, true);
        // The interrupted loop still finishes its iteration, CountIteration included, before it
        // sees this.
        Running = false;
        port_.SetButton(TButton::ViewStartButton, TBitBtnKind::bkYes, "Старт");
        // Releases a run stopped while paused: RunIteration waits on Paused alone and would not
        // get back to the test of Running.
        Paused = false;
        port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");
        return;
    }

    ShowRunning();
    // An error from here on ends the handler with Running still set: the stalled state, left by
    // one click on "Стоп".
    BeginRun();
    Loop();
}

void TRunControl::ContinueRun()
{
    // Keeps a call made from inside the pumping from starting a second loop within the first. In
    // the stalled state after a failed start it does nothing either.
    if (Running) return;
    ShowRunning();
    engine_.Continue();
    Loop();
}

void TRunControl::ShowRunning()
{
    port_.SetPanelVisible(TPanel::ViewMainPanel, true);
    port_.SetPanelVisible(TPanel::ViewStartPanel, false);
    Running = true;
    port_.SetButton(TButton::ViewStartButton, TBitBtnKind::bkCancel, "Стоп");
    Paused = false;
    port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");
}

void TRunControl::Loop()
{
    port_.RepaintScene();
    // Declared before the notice and so destroyed after it: observers hear of the stop while this
    // loop is still counted, and a RequestClose made from there is put off.
    const TLoopScope loop(loopDepth_);
    const StopNotice notice(engine_);
    while (Running) RunIteration();
    port_.FlushScreen();
}

void TRunControl::ViewPauseButtonClick()
{
    if (Paused) {
        Paused = false;
        port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");
    } else {
        // The wait itself begins in RunIteration, after the pumping that delivered this click. Set
        // with no run active, the flag is cleared again by ShowRunning.
        Paused = true;
        port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkRetry, "Продолжить");
    }
}

void TRunControl::ViewConstDefaultButtonClick()
{
    for (const TDefaultText& entry : ConstDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    // With the box clear gravity is read as 0, whatever default text its field has just been
    // given.
    port_.SetChecked(TCheckBox::ViewConstGravityCheckBox, false);
}

void TRunControl::ViewStartDefaultButtonClick()
{
    for (const TDefaultText& entry : StartDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    for (const TDefaultSelection& entry : StartDefaultSelections) port_.SetSelectedIndex(entry.choice, entry.index);
    port_.SetChecked(TCheckBox::StartDeltaTimeCheckBox, false);
}

void TRunControl::ViewSystemDefaultButtonClick()
{
    for (const TDefaultText& entry : SystemDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    for (const TChoice field : ColorFields) port_.SetSelectedIndex(field, 0);
}

void TRunControl::Dispatch(void (TRunControl::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        port_.FlushScreen();
        port_.ReportError(ErrorReportText(error.what()));
    }
    // A handler nested in the loop finds the depth above 0 and leaves the ending to the outer
    // Dispatch, whose loop has been counted out by then, even after an error.
    if (closeRequested_ && loopDepth_ == 0) port_.EndProgram();
}

bool TRunControl::RequestClose()
{
    if (loopDepth_ == 0) return true;
    // Running is left as it is, so the run goes on until it is stopped.
    closeRequested_ = true;
    return false;
}

void TRunControl::ReadRunParameters()
{
    // The engine's own values stand for the fields not read yet, and whatever was read reaches
    // the engine even when a later field fails.
    TModelParameters read = engine_.Parameters();
    try {
        ReadStartPanel(port_, decimalSeparator_, read, Display);
    } catch (...) {
        engine_.SetParameters(read);
        throw;
    }
    engine_.SetParameters(read);
}

void TRunControl::BeginRun()
{
    // Comes first because Begin sets up the molecules on the model that receives these parameters;
    // a field that fails to convert ends the start here.
    ReadRunParameters();
    // The changes of the last run are not this one's.
    engine_.SetEvents({});
    engine_.Begin(port_.ClockSeed());
}

void TRunControl::RunIteration()
{
    engine_.Advance();
    port_.ClearScene(Display);
    port_.DrawScene(engine_.Model(), Display);
    TReadoutTexts labels(port_, decimalSeparator_);
    engine_.PublishReadouts(&labels);
    // Clicks are handled in here, so Running and Paused may have changed on return.
    port_.ProcessMessages();
    // Brings the finished picture to the screen before the wait, during which nothing is drawn by
    // this loop.
    if (Paused) port_.FlushScreen();
    while (Paused) port_.WaitForMessages();
    // Counted last, so that the scene, the labels and the observers see the number of the
    // iteration just computed: 1 for the first after Begin.
    engine_.CountIteration();
}

std::string ErrorReportText(const std::string& message)
{
    // "d" (100) gets a full stop and so does "?" (63), while "!" (33) and "." (46) do not. The
    // casts make bytes above 127, as in UTF-8 Cyrillic, compare as large even where char is
    // signed.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace MolvexMain
