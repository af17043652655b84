#include "RunControl.hpp"

#include "Conversions.hpp"
#include "Defaults.hpp"
#include "Readouts.hpp"
#include "StartPanel.hpp"

namespace MolvexMain {

namespace {

// Counts the run loops in progress; a loop that ends by an error must be counted out too.
class LoopScope {
public:
    explicit LoopScope(int& depth) : depth_(depth) { ++depth_; }
    ~LoopScope() { --depth_; }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    int& depth_;
};

} // namespace

// Tells the observers that the loop has ended, however it ends.
class RunControl::StopNotice {
public:
    explicit StopNotice(TRunEngine& engine) : engine_(engine) {}
    ~StopNotice() { engine_.NotifyStopped(); }
    StopNotice(const StopNotice&) = delete;
    StopNotice& operator=(const StopNotice&) = delete;

private:
    TRunEngine& engine_;
};

RunControl::RunControl(TRunEngine& engine, WindowPort& port, char decimalSeparator)
    : engine_(engine), port_(port), decimalSeparator_(decimalSeparator)
{
}

void RunControl::ViewStartButtonClick()
{
    if (Running) {
        port_.SetPanelVisible(TPanel::ViewMainPanel, false);
        port_.SetPanelVisible(TPanel::ViewStartPanel, true);
        Running = false;
        port_.SetButton(TButton::ViewStartButton, TBitBtnKind::bkYes, "Старт");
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

void RunControl::ContinueRun()
{
    if (Running) return;
    ShowRunning();
    engine_.Continue();
    Loop();
}

void RunControl::ShowRunning()
{
    port_.SetPanelVisible(TPanel::ViewMainPanel, true);
    port_.SetPanelVisible(TPanel::ViewStartPanel, false);
    Running = true;
    port_.SetButton(TButton::ViewStartButton, TBitBtnKind::bkCancel, "Стоп");
    Paused = false;
    port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");
}

void RunControl::Loop()
{
    port_.RepaintScene();
    const LoopScope loop(loopDepth_);
    const StopNotice notice(engine_);
    while (Running) RunIteration();
    port_.FlushScreen();
}

void RunControl::ViewPauseButtonClick()
{
    if (Paused) {
        Paused = false;
        port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");
    } else {
        Paused = true;
        port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkRetry, "Продолжить");
    }
}

void RunControl::ViewConstDefaultButtonClick()
{
    for (const TDefaultText& entry : ConstDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    port_.SetChecked(TCheckBox::ViewConstGravityCheckBox, false);
}

void RunControl::ViewStartDefaultButtonClick()
{
    for (const TDefaultText& entry : StartDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    for (const TDefaultSelection& entry : StartDefaultSelections) port_.SetSelectedIndex(entry.choice, entry.index);
    port_.SetChecked(TCheckBox::StartDeltaTimeCheckBox, false);
}

void RunControl::ViewSystemDefaultButtonClick()
{
    for (const TDefaultText& entry : SystemDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    for (const TChoice field : ColorFields) port_.SetSelectedIndex(field, 0);
}

void RunControl::Dispatch(void (RunControl::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        port_.FlushScreen();
        port_.ReportError(ErrorReportText(error.what()));
    }
    if (closeRequested_ && loopDepth_ == 0) port_.EndProgram();
}

bool RunControl::RequestClose()
{
    if (loopDepth_ == 0) return true;
    closeRequested_ = true;
    return false;
}

void RunControl::ReadRunParameters()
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

void RunControl::BeginRun()
{
    ReadRunParameters();
    engine_.Begin(port_.ClockSeed());
}

void RunControl::RunIteration()
{
    engine_.Advance();
    port_.ClearScene(Display);
    port_.DrawScene(engine_.Model(), Display);
    TReadoutTexts labels(port_, decimalSeparator_);
    engine_.PublishReadouts(&labels);
    port_.ProcessMessages();
    if (Paused) port_.FlushScreen();
    while (Paused) port_.WaitForMessages();
    engine_.CountIteration();
}

std::string ErrorReportText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace MolvexMain
