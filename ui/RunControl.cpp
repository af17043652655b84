/*
 * Drives a simulation run from the window's buttons: a start click copies the fields into the
 * model, sets up the molecules and then loops inside its own handler. Each pass advances the
 * model, draws it, refreshes the readouts and pumps messages, and that pumping is how later clicks
 * get in. Those clicks steer the loop through Running and Paused alone, which it tests again after
 * pumping. Handlers need to go through Dispatch, since it reports their errors and carries out a
 * close that RequestClose could only record while loopDepth_ was above zero.
 */
#include "RunControl.hpp"

#include "Conversions.hpp"
#include "Defaults.hpp"
#include "FloatFault.hpp"
#include "Readouts.hpp"
#include "TimeStep.hpp"

namespace MolvexMain {

using MolvexCore::Ext;

namespace {

// Counts the run loops in progress; a loop that ends by an error must be counted out too.
class LoopScope {
public:
    explicit LoopScope(int& depth) : depth_(depth) { ++depth_; }
    ~LoopScope() { --depth_; }
    // A copy would decrement the same counter a second time on destruction, so copying is ruled
    // out.
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    int& depth_;
};

// Turns a difference of two Now() values, counted in days, into seconds: 0.25 becomes 21600.
constexpr MolvexCore::Real SecondsPerDay = 86400;

} // namespace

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
        // Needed when the stop comes during a pause: RunIteration waits for as long as Paused is
        // set and would never get back to the test of Running.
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
    ReadRunParameters();
    model_.Seed(port_.ClockSeed());
    model_.SetupMolecules();
    port_.RepaintScene();
    // Comes after the set-up, so the time spent placing and painting the molecules is not counted
    // in WallClock.
    ResetRunAccumulators();

    // Counted only from here: an error during the set-up leaves the depth as it was.
    const LoopScope loop(loopDepth_);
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
    // The texts are written with the same separator that ReadRunParameters parses with. Only the
    // window changes here; the model takes the values when the parameters are next read.
    for (const TDefaultText& entry : ConstDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    port_.SetChecked(TCheckBox::ViewConstGravityCheckBox, false);
}

void RunControl::ViewStartDefaultButtonClick()
{
    for (const TDefaultText& entry : StartDefaultTexts)
        port_.SetEditText(entry.field, Localized(entry.text, decimalSeparator_));
    for (const TDefaultSelection& entry : StartDefaultSelections) port_.SetSelectedIndex(entry.choice, entry.index);
    // RunIteration reads this box on every pass, so clearing it also affects a run in progress,
    // unlike the edit fields.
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
        port_.ReportError(ErrorReportText(error.what()));
    }
    // Reached after an error too. A handler dispatched from inside the message pumping still sees
    // a depth above zero, so the close is left to the outer Dispatch, whose loop has ended by
    // then.
    if (closeRequested_ && loopDepth_ == 0) port_.EndProgram();
}

bool RunControl::RequestClose()
{
    if (loopDepth_ == 0) return true;
    // Running and Paused stay untouched, so the request by itself does not end the loop.
    closeRequested_ = true;
    return false;
}

// Each value is stored before the next field is read, so that a bad field leaves the earlier
// parameters changed and the later ones as they were.
void RunControl::ReadRunParameters()
{
    const auto real = [this](TEditField field) { return StrToFloat(port_.EditText(field), decimalSeparator_); };
    model_.VesselSize = real(TEditField::ViewConstLEdit);
    model_.R0 = real(TEditField::ViewConstR0Edit);
    model_.U0 = real(TEditField::ViewConstU0Edit);
    model_.Mass = real(TEditField::ViewConstMEdit);
    model_.Boltzmann = real(TEditField::ViewConstKEdit);
    // With the box cleared the field is not read at all, so unusable text in it cannot stop a
    // start.
    if (port_.IsChecked(TCheckBox::ViewConstGravityCheckBox))
        model_.Gravity = real(TEditField::ViewConstGEdit);
    else
        model_.Gravity = 0;
    model_.StepParam = real(TEditField::ViewStartStepKindEdit);
    model_.BaseTimeStep = real(TEditField::ViewStartDeltaTimeEdit);
    model_.StartEk = real(TEditField::ViewStartFullEkEdit);
    model_.DeltaEk = real(TEditField::ViewStartDeltaEkEdit);
    model_.MaxEl = real(TEditField::ViewStartMaxElEdit);
    model_.FormKind = port_.SelectedIndex(TChoice::ViewStartFormKindGroup);
    model_.StepKind = port_.SelectedIndex(TChoice::ViewStartStepKindGroup);
    Display.DotRadius = StrToInt(port_.EditText(TEditField::ViewSystemRdEdit));
    // A selection that has no colour keeps the one set before.
    const auto color = [this](TChoice field, std::uint32_t& target) {
        if (const auto value = ColorOfItem(field, port_.SelectedIndex(field))) target = *value;
    };
    color(TChoice::ViewSystemBackColorEdit, Display.BackColor);
    color(TChoice::ViewSystemPhase1ColorEdit, Display.LiquidColor);
    color(TChoice::ViewSystemPhase2ColorEdit, Display.GasColor);
}

void RunControl::ResetRunAccumulators()
{
    model_.SuppliedEnergy = 0;
    model_.ModelTime = 0;
    model_.TimeStep = 0;
    model_.Iteration = 1;
    model_.WallHits = 0;
    model_.RunError = 0;
    model_.WallClock = 0;
    model_.StartMoment = port_.Now();
}

// The step chosen here is integrated in the next iteration, while ModelTime counts it already;
// the phases and sums are measured before the commit, on the state the iteration began with.
void RunControl::RunIteration()
{
    // The method is read on every pass, so it can be switched during a run. An index outside 0 to
    // 2 skips the integration, but the rest of the pass still runs.
    switch (port_.SelectedIndex(TChoice::ViewStartMethodKindGroup)) {
    case 0: model_.StepVerlet(); break;
    case 1: model_.StepRungeKutta2(); break;
    case 2: model_.StepEuler(); break;
    default: break;
    }
    ChooseTimeStep(model_);
    ApplyStepLimit(model_, port_.IsChecked(TCheckBox::StartDeltaTimeCheckBox));
    MolvexCore::ClearFloatFaults();
    model_.ModelTime = (Ext{model_.ModelTime} + Ext{model_.TimeStep}).v;
    model_.MeasureSystem();
    port_.ClearScene(Display);
    model_.CommitStep();
    model_.ApplyWalls();
    const MolvexCore::Real now = port_.Now();
    MolvexCore::ClearFloatFaults();
    // Paused time is included, because StartMoment is not moved when a pause ends.
    model_.WallClock = ((Ext{now} - Ext{model_.StartMoment}) * Ext{SecondsPerDay}).v;
    port_.DrawScene(model_, Display);
    UpdateReadouts(model_, port_, decimalSeparator_);
    // Click handlers run inside this call and may change the flags. A pause holds the pass here,
    // before Iteration advances; a stop still lets the pass finish its count.
    port_.ProcessMessages();
    while (Paused) port_.ProcessMessages();
    // Adding as unsigned makes the counter wrap from 2147483647 to -2147483648, where a signed
    // addition would be undefined behaviour.
    model_.Iteration = static_cast<std::int32_t>(static_cast<std::uint32_t>(model_.Iteration) + 1u);
}

std::string ErrorReportText(const std::string& message)
{
    // Compared as unsigned because bytes from 0x80 up, as in Cyrillic text, would be negative in a
    // signed char and get no full stop. A final "r" (114) gets one, as does "?" (63); "!" (33) and
    // "." (46) do not. The emptiness test must come first, as back() needs a character.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace MolvexMain
