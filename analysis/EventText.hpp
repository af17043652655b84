#pragma once

#include "RunEvents.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

// An event line or file that cannot be applied; the message names the problem and its line.
class TEventError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `ITERATION NAME=VALUE`: "1200 WallTemperature=300", "1 WallRamp=20:120:5000", "4000 Reverse",
// "500 PistonHeight=6e-7" or with the speed, "500 PistonHeight=6e-7:200". Temperatures in kelvin
// from 0 to HighestWallTemperature, iterations and spans 1 to 2147483647, heights in cm above 0
// (the engine keeps them within the vessel), speeds in cm/s up to HighestPistonSpeed.
MolvexMain::TRunEvent ParseEvent(std::string_view line);
// The line ParseEvent reads back to the same event, reals as hexadecimal floats.
std::string EventText(const MolvexMain::TRunEvent& event);

// One event a line, in any order of iterations; blank lines and lines starting with '#' are
// skipped. The message of a bad line begins with "line N: ".
std::vector<MolvexMain::TRunEvent> ParseEvents(const std::string& text);
// The same from a file; the messages begin with the path, quoted.
std::vector<MolvexMain::TRunEvent> ReadEventsFile(const std::string& path);

} // namespace MolvexAnalysis
