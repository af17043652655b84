#include "RunControl.hpp"

#include "Conversions.hpp"
#include "Defaults.hpp"
#include "FloatFault.hpp"
#include "Readouts.hpp"
#include "StartPanel.hpp"
#include "TimeStep.hpp"

namespace MolvexMain {

using MolvexCore::Ext;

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

constexpr MolvexCore::Real SecondsPerDay = 86400;

} // namespace

// Tells the observers that the loop has ended, however it ends.
class RunControl::StopNotice {
public:
    explicit StopNotice(RunControl& control) : control_(control) {}
    ~StopNotice() { control_.NotifyStopped(); }
    StopNotice(const StopNotice&) = delete;
    StopNotice& operator=(const StopNotice&) = delete;

private:
    RunControl& control_;
};

RunControl::RunControl(MolvexCore::Model& model, WindowPort& port, char decimalSeparator)
    : model_(model), port_(port), decimalSeparator_(decimalSeparator)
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

    port_.SetPanelVisible(TPanel::ViewMainPanel, true);
    port_.SetPanelVisible(TPanel::ViewStartPanel, false);
    Running = true;
    port_.SetButton(TButton::ViewStartButton, TBitBtnKind::bkCancel, "Стоп");
    Paused = false;
    port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");

    // An error from here on ends the handler with Running still set: the stalled state, left by
    // one click on "Стоп".
    BeginRun();
    port_.RepaintScene();

    const LoopScope loop(loopDepth_);
    const StopNotice notice(*this);
    while (Running) RunIteration();
    port_.FlushScreen();
}

void RunControl::ContinueRun()
{
    if (Running) return;
    TModelParameters unused;
    ReadStartPanel(port_, decimalSeparator_, unused, Display);
    port_.SetPanelVisible(TPanel::ViewMainPanel, true);
    port_.SetPanelVisible(TPanel::ViewStartPanel, false);
    Running = true;
    port_.SetButton(TButton::ViewStartButton, TBitBtnKind::bkCancel, "Стоп");
    Paused = false;
    port_.SetButton(TButton::ViewPauseButton, TBitBtnKind::bkNo, "Пауза");
    for (TRunObserver* observer : observers_) observer->RunStarted(model_);
    port_.RepaintScene();

    const LoopScope loop(loopDepth_);
    const StopNotice notice(*this);
    while (Running) RunIteration();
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
    // The model's own values stand for the fields not read yet, and whatever was read reaches
    // the model even when a later field fails.
    TModelParameters read = ParametersOf(model_, 0, 0);
    struct Store {
        const TModelParameters& read;
        MolvexCore::Model& model;
        ~Store() { ApplyParameters(read, model); }
    } const store{read, model_};
    ReadStartPanel(port_, decimalSeparator_, read, Display);
}

void RunControl::BeginRun()
{
    ReadRunParameters();
    BeginRun(port_.ClockSeed());
}

void RunControl::BeginRun(std::uint32_t seed)
{
    model_.Seed(seed);
    model_.SetupMolecules();
    ResetRunAccumulators();
    for (TRunObserver* observer : observers_) observer->RunStarted(model_);
}

void RunControl::ResumeRun()
{
    model_.AccumulateForces(MolvexCore::TStateKind::Cur, false);
    ResetRunAccumulators();
    for (TRunObserver* observer : observers_) observer->RunStarted(model_);
}

void RunControl::ContinueSavedRun()
{
    for (TRunObserver* observer : observers_) observer->RunStarted(model_);
}

void RunControl::ResetRunAccumulators()
{
    for (const auto& field : MolvexCore::RealAccumulators)
        if (field.ResetAtStart) model_.*field.Member = 0;
    for (const auto& field : MolvexCore::CountAccumulators)
        if (field.ResetAtStart) model_.*field.Member = 0;
    model_.Iteration = 1;
    model_.StartMoment = port_.Now();
}

// The step chosen here is integrated in the next iteration, while ModelTime counts it already;
// the phases and sums are measured before the commit, on the state the iteration began with.
void RunControl::Advance()
{
    model_.Step(static_cast<MolvexCore::TMethod>(port_.SelectedIndex(TChoice::ViewStartMethodKindGroup)));
    ChooseTimeStep(model_);
    ApplyStepLimit(model_, port_.IsChecked(TCheckBox::StartDeltaTimeCheckBox));
    MolvexCore::ClearFloatFaults();
    model_.ModelTime = (Ext{model_.ModelTime} + Ext{model_.TimeStep}).v;
    model_.MeasureSystem();
    model_.CommitStep();
    model_.ApplyWalls();
    const MolvexCore::Real now = port_.Now();
    MolvexCore::ClearFloatFaults();
    model_.WallClock = ((Ext{now} - Ext{model_.StartMoment}) * Ext{SecondsPerDay}).v;
}

void RunControl::PublishReadouts()
{
    TReadoutTexts texts(port_, decimalSeparator_, Readouts);
    ComputeReadouts(model_, texts);
    for (TRunObserver* observer : observers_) observer->IterationDone(model_, Readouts);
}

void RunControl::CountIteration()
{
    model_.Iteration = static_cast<std::int32_t>(static_cast<std::uint32_t>(model_.Iteration) + 1u);
}

void RunControl::RunIteration()
{
    Advance();
    port_.ClearScene(Display);
    port_.DrawScene(model_, Display);
    PublishReadouts();
    port_.ProcessMessages();
    if (Paused) port_.FlushScreen();
    while (Paused) port_.WaitForMessages();
    CountIteration();
}

void RunControl::RunHeadlessIteration()
{
    Advance();
    PublishReadouts();
    CountIteration();
}

void RunControl::NotifyStopped()
{
    for (TRunObserver* observer : observers_) observer->RunStopped(model_);
}

std::string ErrorReportText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace MolvexMain
