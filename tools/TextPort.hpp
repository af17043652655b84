#pragma once

#include "WindowPort.hpp"

#include <array>
#include <string>

namespace MolvexTools {

// The window as text: readouts are kept as strings, the method and the step limit are fixed at
// construction, and there is nothing to draw or pump.
class TextPort : public MolvexMain::WindowPort {
public:
    TextPort(int methodIndex, bool limitStep);

    const std::string& ReadoutText(MolvexMain::TReadout readout) const;

    void SetPanelVisible(MolvexMain::TPanel, bool) override {}
    void SetButton(MolvexMain::TButton, MolvexMain::TBitBtnKind, const std::string&) override {}
    std::string EditText(MolvexMain::TEditField) const override { return {}; }
    bool IsChecked(MolvexMain::TCheckBox box) const override;
    int SelectedIndex(MolvexMain::TChoice choice) const override;
    void SetEditText(MolvexMain::TEditField, const std::string&) override {}
    void SetChecked(MolvexMain::TCheckBox, bool) override {}
    void SetSelectedIndex(MolvexMain::TChoice, int) override {}
    void SetReadoutText(MolvexMain::TReadout readout, const std::string& text) override;
    void RepaintScene() override {}
    void ClearScene(const MolvexMain::TDisplaySettings&) override {}
    void DrawScene(const MolvexCore::Model&, const MolvexMain::TDisplaySettings&) override {}
    void ProcessMessages() override {}
    MolvexCore::Real Now() override;
    std::uint32_t ClockSeed() override;
    void ReportError(const std::string&) override {}
    void EndProgram() override {}

private:
    int methodIndex_;
    bool limitStep_;
    std::array<std::string, MolvexMain::ReadoutCount> readouts_;
};

} // namespace MolvexTools
