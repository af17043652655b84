#pragma once

#include "Model.hpp"
#include "WindowPort.hpp"

#include <exception>
#include <string>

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

    // The steps of a start and of one iteration, shared with the headless runner.
    void ReadRunParameters();
    void ResetRunAccumulators();
    void RunIteration();

    bool Running = false;
    bool Paused = false;
    TDisplaySettings Display;

    char DecimalSeparator() const { return decimalSeparator_; }
    bool CloseRequested() const { return closeRequested_; }
    // Number of run loops active, nested ones included.
    int LoopDepth() const { return loopDepth_; }

private:
    MolvexCore::Model& model_;
    WindowPort& port_;
    char decimalSeparator_;
    bool closeRequested_ = false;
    int loopDepth_ = 0;
};

// The text of the error report: the message, with a full stop appended when its last
// character's code is greater than that of ".".
std::string ErrorReportText(const std::string& message);

} // namespace MolvexMain
