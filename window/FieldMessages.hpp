#pragma once

#include "Parameters.hpp"
#include "WindowPort.hpp"

#include <QString>

namespace MolvexMain {

// A real from a tab's own field; a text that is not a number is refused in the window's
// language, naming the field.
MolvexCore::Real ReadTabField(const QString& text, char separator, const QString& caption);

// The start panel read for another tab: a bad field is refused in the window's language,
// naming the field and the tab it is on.
void ReadStartPanelForTab(const TWindowPort& port, char separator, TModelParameters& parameters,
                          TDisplaySettings& display);

} // namespace MolvexMain
