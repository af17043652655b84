#pragma once

#include "Model.hpp"
#include "Parameters.hpp"
#include "Readouts.hpp"
#include "RunObserver.hpp"
#include "WindowPort.hpp"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace MolvexMain {

// The run behind the Start/Stop and Pause buttons. The loop lives inside ViewStartButtonClick
// and pumps the window's messages once per iteration; the Pause handler and the stop branch run
// nested inside that pumping and change only the flags, the buttons and the panels.
// Errors are not caught here: they end the handler where they arise and reach Dispatch, which
// is the application's one error report.
class RunControl {
public:
    RunControl(MolvexCore::Model& model, WindowPort& port, char decimalSeparator);

    // Event handlers, as bound to the buttons.
    void ViewStartButtonClick();
    void ViewPauseButtonClick();
    void ViewConstDefaultButtonClick();
    void ViewStartDefaultButtonClick();
    void ViewSystemDefaultButtonClick();

    // Runs a handler as the application dispatches an event: an error it raises is reported,
    // and a close requested during a run takes effect once no run loop is active any more.
    void Dispatch(void (RunControl::*handler)());

    // The window's close request. Returns true when the window may close now; during a run the
    // request is recorded and the program ends when the run has stopped and its handler returned.
    bool RequestClose();

    // The start panel into the model and Display, field by field in the window's order: a field
    // that does not convert leaves the fields before it in effect and the later ones as they were.
    void ReadRunParameters();

    // A run from the start panel: its parameters, a clock seed, set-up, accumulators reset.
    void BeginRun();
    // A run from the parameters already in the model.
    void BeginRun(std::uint32_t seed);
    // A run from the molecules' positions and velocities already in Cur: forces, then reset.
    void ResumeRun();
    // A run from a whole saved state already in the model: nothing is set up or reset.
    void ContinueSavedRun();
    void ResetRunAccumulators();
    // The demonstration loop on the state already in the model, as a saved run restores it:
    // nothing is set up or reset, the start panel gives only the display settings.
    void ContinueRun();

    // One model iteration: integrator, time step, model time, measurements, commit, walls and
    // wall clock. Nothing is drawn or pumped, and Iteration is not counted yet.
    void Advance();
    // The readouts of the iteration into their labels and Readouts, then to the observers.
    void PublishReadouts();
    // The loop's last step; the readouts showed the iteration before it.
    void CountIteration();
    // One iteration of the window's loop: Advance, scene, readouts, pump, pause wait, count.
    void RunIteration();
    // One iteration without a window: Advance, readouts, count.
    void RunHeadlessIteration();

    // Observers follow every run from the next start on; they must outlive the run control.
    void AddObserver(TRunObserver& observer) { observers_.push_back(&observer); }

    bool Running = false;
    bool Paused = false;
    TDisplaySettings Display;
    // The values of the last readouts set (all 0 before the first).
    TReadoutValues Readouts;

    const MolvexCore::Model& Model() const { return model_; }
    char DecimalSeparator() const { return decimalSeparator_; }
    bool CloseRequested() const { return closeRequested_; }
    // Number of run loops active, nested ones included.
    int LoopDepth() const { return loopDepth_; }

private:
    class StopNotice;
    void NotifyStopped();

    MolvexCore::Model& model_;
    WindowPort& port_;
    char decimalSeparator_;
    bool closeRequested_ = false;
    int loopDepth_ = 0;
    std::vector<TRunObserver*> observers_;
};

// The text of the error report: the message, with a full stop appended when its last
// character's code is greater than that of ".".
std::string ErrorReportText(const std::string& message);

} // namespace MolvexMain
