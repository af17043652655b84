#pragma once

#include "Parameters.hpp"
#include "WindowPort.hpp"

#include <array>
#include <string>

namespace MolvexAnalysis {

// The fifteen parameters as texts in ParameterFields order, with "." as the decimal point, as
// `molvex-sim --set` takes them.
using TParameterTexts = std::array<std::string, 15>;

// The shortest texts that convert back to exactly these values.
TParameterTexts TextsOf(const MolvexMain::TModelParameters& parameters);

// Writes the start panel as a user would type and click it: each real's text with the window's
// separator, the field switched on with its strength or off at 0, the choices, the step limit.
// `values` are the texts' own values; a zero Gravity leaves its field's text alone.
void FillStartPanel(MolvexMain::WindowPort& port, const MolvexMain::TModelParameters& values,
                    const TParameterTexts& texts, char separator);

} // namespace MolvexAnalysis
