#include "StartPanelFill.hpp"

#include <charconv>

namespace MolvexAnalysis {

using MolvexMain::TCheckBox;
using MolvexMain::TChoice;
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
        const auto result = std::to_chars(text, text + sizeof text, parameters.*field.RealMember);
        texts[k].assign(text, result.ptr);
    }
    return texts;
}

void FillStartPanel(MolvexMain::WindowPort& port, const TModelParameters& values, const TParameterTexts& texts,
                    char separator)
{
    const auto localized = [separator](std::string text) {
        for (char& c : text)
            if (c == '.') c = separator;
        return text;
    };
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const TParameterField& field = MolvexMain::ParameterFields[k];
        if (field.Name == "Gravity") {
            port.SetChecked(TCheckBox::ViewConstGravityCheckBox, values.Gravity != 0);
            if (values.Gravity != 0) port.SetEditText(*field.Field, localized(texts[k]));
        } else if (field.Field) {
            port.SetEditText(*field.Field, localized(texts[k]));
        }
    }
    port.SetSelectedIndex(TChoice::ViewStartFormKindGroup, values.FormKind);
    port.SetSelectedIndex(TChoice::ViewStartStepKindGroup, values.StepKind);
    port.SetSelectedIndex(TChoice::ViewStartMethodKindGroup, values.Method);
    port.SetChecked(TCheckBox::StartDeltaTimeCheckBox, values.LimitStep != 0);
}

} // namespace MolvexAnalysis
