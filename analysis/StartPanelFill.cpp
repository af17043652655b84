/*
 * Carries model parameters to the start panel in two steps, values to texts and texts to controls,
 * both walking ParameterFields so that text k belongs to field k. A field is a real when
 * RealMember is set; otherwise its integer is a choice if it has a Group and a switch if not.
 */
#include "StartPanelFill.hpp"

#include <charconv>

namespace MolvexAnalysis {

using MolvexMain::TModelParameters;
using MolvexMain::TParameterField;

TParameterTexts TextsOf(const TModelParameters& parameters)
{
    TParameterTexts texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const TParameterField& field = MolvexMain::ParameterFields[k];
        if (field.RealMember == nullptr) {
            texts[k] = std::to_string(parameters.*field.IntegerMember);
            continue;
        }
        char text[64];
        // Without a precision argument to_chars gives the shortest exact text, in any locale with
        // ".", and no terminator, so result.ptr marks the end.
        const auto result = std::to_chars(text, text + sizeof text, parameters.*field.RealMember);
        texts[k].assign(text, result.ptr);
    }
    return texts;
}

void FillStartPanel(MolvexMain::TWindowPort& port, const TModelParameters& values, const TParameterTexts& texts,
                    char separator)
{
    const auto localized = [separator](std::string text) {
        for (char& c : text)
            if (c == '.') c = separator;
        return text;
    };
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const TParameterField& field = MolvexMain::ParameterFields[k];
        if (field.RealMember != nullptr) {
            const bool on = values.*field.RealMember != 0;
            if (field.Box) port.SetChecked(*field.Box, on);
            // A real without a box is written even at 0, as nothing else would show it.
            if (on || !field.Box) port.SetEditText(*field.Field, localized(texts[k]));
        } else if (field.Group) {
            port.SetSelectedIndex(*field.Group, values.*field.IntegerMember);
        } else {
            port.SetChecked(*field.Box, values.*field.IntegerMember != 0);
        }
    }
}

} // namespace MolvexAnalysis
