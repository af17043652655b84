#pragma once

#include "Clock.hpp"
#include "Controls.hpp"
#include "Model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace MolvexMain {

// What the scene needs besides the molecule table; read from the window at every Start.
struct TDisplaySettings {
    std::int32_t DotRadius = 0;  // disc radius, pixels
    std::uint32_t BackColor = 0; // 0x00BBGGRR, or 0xFF000000 + a system colour index
    std::uint32_t LiquidColor = 0;
    std::uint32_t GasColor = 0;
};

// Everything the demonstration's controller needs of the window and the platform, the clock
// included. The Qt window implements it; tests use a fake. Texts are UTF-8.
class TWindowPort : public TClock {
public:
    virtual ~TWindowPort() = default;

    virtual void SetPanelVisible(TPanel panel, bool visible) = 0;
    // Sets the stock kind (glyph and keyboard role), then the caption.
    virtual void SetButton(TButton button, TBitBtnKind kind, const std::string& caption) = 0;

    virtual std::string EditText(TEditField field) const = 0;
    virtual bool IsChecked(TCheckBox box) const = 0;
    // -1 when no item is selected.
    virtual int SelectedIndex(TChoice choice) const = 0;

    // Written only by the defaults buttons.
    virtual void SetEditText(TEditField field, const std::string& text) = 0;
    virtual void SetChecked(TCheckBox box, bool checked) = 0;
    virtual void SetSelectedIndex(TChoice choice, int index) = 0;

    virtual void SetReadoutText(TReadout readout, std::string_view text) = 0;
    // A readout's new value, its text as ReadoutText writes it with `separator`: set at once
    // unless overridden. A window may write the text later, once it can be seen or read (at a
    // refresh, a flush, or before any message it dispatches).
    virtual void SetReadoutValue(TReadout readout, MolvexCore::Real value, char separator);

    // Repaints the visible scene image at once.
    virtual void RepaintScene() = 0;
    // Fills the back image with the background colour.
    virtual void ClearScene(const TDisplaySettings& display) = 0;
    // Draws the discs of Cur into the back image and copies the frame to the visible image.
    virtual void DrawScene(const MolvexCore::TModel& model, const TDisplaySettings& display) = 0;

    // Processes every pending message, dispatching each to its handler; never waits.
    virtual void ProcessMessages() = 0;
    // The pause wait: sleeps until a message arrives, then processes the pending ones, so that
    // a paused run costs no processor time.
    virtual void WaitForMessages() = 0;
    // Shows the latest frame and readout texts on the screen at once. Between flushes a window
    // may show them at the display's pace rather than at every iteration.
    virtual void FlushScreen() = 0;

    // Now(): the local date and time as a day count whose fraction is the time of day, to the ms.
    // A fresh seed: the low 32 bits of a high-resolution counter.
    virtual std::uint32_t ClockSeed() = 0;

    // The application's error report (a message box titled "Molvex" in the window).
    virtual void ReportError(const std::string& text) = 0;
    // Ends the program once the handler in progress has returned.
    virtual void EndProgram() = 0;
};

} // namespace MolvexMain
