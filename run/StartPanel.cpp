/*
 * Fills the model parameters and display settings from the window by walking the ParameterFields
 * table, whose member pointers say where each value goes. The table is split at
 * ModelParameterCount so that the display settings are read between its two parts. A field that
 * fails to convert leaves its own target and all later ones as they were.
 */
#include "StartPanel.hpp"

#include "Conversions.hpp"
#include "Defaults.hpp"

#include <span>

namespace MolvexMain {

namespace {

void ReadParameter(const TWindowPort& port, char separator, const TParameterField& field, TModelParameters& parameters)
{
    if (field.RealMember != nullptr) {
        MolvexCore::Real& value = parameters.*field.RealMember;
        // An unchecked box gives 0 without converting the edit's text, so bad text there raises no
        // error.
        if (field.Box && !port.IsChecked(*field.Box))
            value = 0;
        else
            value = StrToFloat(port.EditText(*field.Field), separator);
    } else if (field.Group) {
        parameters.*field.IntegerMember = port.SelectedIndex(*field.Group);
    } else {
        parameters.*field.IntegerMember = port.IsChecked(*field.Box) ? 1 : 0;
    }
}

} // namespace

void ReadStartPanel(const TWindowPort& port, char separator, TModelParameters& parameters, TDisplaySettings& display)
{
    const std::span<const TParameterField> fields(ParameterFields);
    for (const TParameterField& field : fields.first(ModelParameterCount))
        ReadParameter(port, separator, field, parameters);
    ReadDisplaySettings(port, display);
    for (const TParameterField& field : fields.subspan(ModelParameterCount))
        ReadParameter(port, separator, field, parameters);
}

void ReadDisplaySettings(const TWindowPort& port, TDisplaySettings& display)
{
    display.DotRadius = StrToInt(port.EditText(TEditField::ViewSystemRdEdit));
    const auto color = [&](TChoice field, std::uint32_t& target) {
        // A selection with no colour, such as -1 for no item, keeps the colour already in display.
        if (const auto value = ColorOfItem(field, port.SelectedIndex(field))) target = *value;
    };
    color(TChoice::ViewSystemBackColorEdit, display.BackColor);
    color(TChoice::ViewSystemPhase1ColorEdit, display.LiquidColor);
    color(TChoice::ViewSystemPhase2ColorEdit, display.GasColor);
}

} // namespace MolvexMain
