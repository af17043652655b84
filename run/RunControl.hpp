#pragma once

#include "Model.hpp"
#include "Parameters.hpp"
#include "Readouts.hpp"
#include "RunEngine.hpp"
#include "WindowPort.hpp"

#include <cstdint>
#include <exception>
#include <string>

namespace MolvexMain {

// The demonstration's controller behind the Start/Stop and Pause buttons: it reads the start
// panel at Start, hands the parameters to the engine and drives it. The loop lives inside
// ViewStartButtonClick and pumps the window's messages once per iteration; the Pause handler and
// the stop branch run nested inside that pumping and change only the flags, the buttons and the
// panels. Errors are not caught here: they end the handler where they arise and reach Dispatch,
// which is the application's one error report.
class TRunControl {
public:
    TRunControl(TRunEngine& engine, TWindowPort& port, char decimalSeparator);

    // Event handlers, as bound to the buttons.
    void ViewStartButtonClick();
    void ViewPauseButtonClick();
    void ViewConstDefaultButtonClick();
    void ViewStartDefaultButtonClick();
    void ViewSystemDefaultButtonClick();

    // Runs a handler as the application dispatches an event: an error it raises is reported,
    // and a close requested during a run takes effect once no run loop is active any more.
    void Dispatch(void (TRunControl::*handler)());

    // The window's close request. Returns true when the window may close now; during a run the
    // request is recorded and the program ends when the run has stopped and its handler returned.
    bool RequestClose();

    // The start panel into the engine and Display, field by field in the window's order: a field
    // that does not convert leaves the fields before it in effect and the later ones as they were.
    void ReadRunParameters();

    // A run from the start panel: its parameters, a clock seed, set-up, accumulators reset.
    void BeginRun();
    // The demonstration loop on a whole saved state that the engine already holds, parameters
    // included; Display is the caller's. Nothing is set up or reset.
    void ContinueRun();

    // One iteration of the window's loop: Advance, scene, readouts, pump, pause wait, count.
    void RunIteration();

    bool Running = false;
    bool Paused = false;
    TDisplaySettings Display;

    TRunEngine& Engine() { return engine_; }
    const TRunEngine& Engine() const { return engine_; }
    const MolvexCore::TModel& Model() const { return engine_.Model(); }
    const TReadoutValues& Readouts() const { return engine_.Readouts(); }
    char DecimalSeparator() const { return decimalSeparator_; }
    bool CloseRequested() const { return closeRequested_; }
    // The window stays after all: the next stop does not end the program.
    void CancelClose() { closeRequested_ = false; }
    // Number of run loops active, nested ones included.
    int LoopDepth() const { return loopDepth_; }

private:
    class StopNotice;
    void ShowRunning();
    void Loop();

    TRunEngine& engine_;
    TWindowPort& port_;
    char decimalSeparator_;
    bool closeRequested_ = false;
    int loopDepth_ = 0;
};

// The text of the error report: the message, with a full stop appended when its last
// character's code is greater than that of ".".
std::string ErrorReportText(const std::string& message);

} // namespace MolvexMain
