#pragma once

#include "WindowPort.hpp"

#include <array>
#include <string>
#include <string_view>

namespace MolvexMain {

// The window as text: readouts are kept as strings, the method and the step limit are fixed at
// construction, and there is nothing to draw or pump.
class TextPort : public WindowPort {
public:
    TextPort(int methodIndex, bool limitStep);

    const std::string& ReadoutText(TReadout readout) const;

    void SetPanelVisible(TPanel, bool) override {}
    void SetButton(TButton, TBitBtnKind, const std::string&) override {}
    std::string EditText(TEditField) const override { return {}; }
    bool IsChecked(TCheckBox box) const override;
    int SelectedIndex(TChoice choice) const override;
    void SetEditText(TEditField, const std::string&) override {}
    void SetChecked(TCheckBox, bool) override {}
    void SetSelectedIndex(TChoice, int) override {}
    void SetReadoutText(TReadout readout, std::string_view text) override;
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
    int methodIndex_;
    bool limitStep_;
    std::array<std::string, ReadoutCount> readouts_;
};

} // namespace MolvexMain
