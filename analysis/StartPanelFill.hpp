#pragma once

#include "Parameters.hpp"
#include "WindowPort.hpp"

#include <array>
#include <string>

namespace MolvexAnalysis {

// The parameters as texts in ParameterFields order, with "." as the decimal point, as
// `molvex-sim --set` takes them.
using TParameterTexts = std::array<std::string, std::size(MolvexMain::ParameterFields)>;

// The shortest texts that convert back to exactly these values.
TParameterTexts TextsOf(const MolvexMain::TModelParameters& parameters);

// Writes the start panel as a user would type and click it, in ParameterFields order: each real's
// text with the window's separator, a switched real's box set with its text or cleared at 0, the
// choices, the switches. `values` are the texts' own values; a real cleared at 0 leaves its
// field's text alone.
void FillStartPanel(MolvexMain::TWindowPort& port, const MolvexMain::TModelParameters& values,
                    const TParameterTexts& texts, char separator);

} // namespace MolvexAnalysis
