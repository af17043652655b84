#pragma once

#include "WindowPort.hpp"

#include <array>
#include <string>

namespace MolvexMain {

// The window as text, for the controller's text semantics without a toolkit: readouts are kept
// as strings, the fields are empty, and there is nothing to draw or pump.
class TextPort : public WindowPort {
public:
    TextPort();

    const std::string& ReadoutText(TReadout readout) const;

    void SetPanelVisible(TPanel, bool) override {}
    void SetButton(TButton, TBitBtnKind, const std::string&) override {}
    std::string EditText(TEditField) const override { return {}; }
    bool IsChecked(TCheckBox) const override { return false; }
    int SelectedIndex(TChoice) const override { return -1; }
    void SetEditText(TEditField, const std::string&) override {}
    void SetChecked(TCheckBox, bool) override {}
    void SetSelectedIndex(TChoice, int) override {}
    void SetReadoutText(TReadout readout, const std::string& text) override;
    void RepaintScene() override {}
    void ClearScene(const TDisplaySettings&) override {}
    void DrawScene(const MolvexCore::Model&, const TDisplaySettings&) override {}
    void ProcessMessages() override {}
    void WaitForMessages() override {}
    void FlushScreen() override {}
    MolvexCore::Real Now() override;
    std::uint32_t ClockSeed() override;
    void ReportError(const std::string&) override {}
    void EndProgram() override {}

private:
    std::array<std::string, ReadoutCount> readouts_;
};

} // namespace MolvexMain
