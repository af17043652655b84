#include "TextPort.hpp"

#include "Clock.hpp"

namespace MolvexMain {

TextPort::TextPort()
{
    readouts_.fill("0"); // as the window's value labels start
}

const std::string& TextPort::ReadoutText(TReadout readout) const
{
    return readouts_.at(static_cast<std::size_t>(readout));
}

void TextPort::SetReadoutText(TReadout readout, const std::string& text)
{
    readouts_.at(static_cast<std::size_t>(readout)) = text;
}

MolvexCore::Real TextPort::Now() { return LocalDayCount(); }

std::uint32_t TextPort::ClockSeed() { return HighResolutionSeed(); }

} // namespace MolvexMain
