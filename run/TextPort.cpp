#include "TextPort.hpp"

#include "Clock.hpp"
#include "NumberFormat.hpp"

namespace MolvexMain {

TextPort::TextPort(int methodIndex, bool limitStep) : methodIndex_(methodIndex), limitStep_(limitStep)
{
    for (std::string& text : readouts_) {
        // Room for any readout's text from the start: setting one allocates nothing.
        text.reserve(TNumberText::Capacity);
        text = "0"; // as the window's value labels start
    }
}

const std::string& TextPort::ReadoutText(TReadout readout) const
{
    return readouts_.at(static_cast<std::size_t>(readout));
}

bool TextPort::IsChecked(TCheckBox box) const { return box == TCheckBox::StartDeltaTimeCheckBox && limitStep_; }

int TextPort::SelectedIndex(TChoice choice) const
{
    return choice == TChoice::ViewStartMethodKindGroup ? methodIndex_ : -1;
}

void TextPort::SetReadoutText(TReadout readout, std::string_view text)
{
    readouts_.at(static_cast<std::size_t>(readout)).assign(text);
}

MolvexCore::Real TextPort::Now() { return LocalDayCount(); }

std::uint32_t TextPort::ClockSeed() { return HighResolutionSeed(); }

} // namespace MolvexMain
