#pragma once

#include "Parameters.hpp"
#include "WindowPort.hpp"

namespace MolvexMain {

// Reads the start panel's fields into `parameters` and `display` in the order of a Start, each
// stored before the next is read; throws the conversion's error at the first bad field. The
// method and the step limit come last.
void ReadStartPanel(const TWindowPort& port, char separator, TModelParameters& parameters, TDisplaySettings& display);

// The display settings alone, as ReadStartPanel reads them.
void ReadDisplaySettings(const TWindowPort& port, TDisplaySettings& display);

} // namespace MolvexMain
