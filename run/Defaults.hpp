#pragma once

#include "Controls.hpp"
#include "Parameters.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace MolvexMain {

// The default texts of the fields, one table per group, in the order the defaults buttons write
// them. A "," in a text stands for the locale's decimal separator: the defaults must start a run
// under every locale. A parameter's text is its row's in ParameterFields.
struct TDefaultText {
    TEditField field;
    std::string_view text;
};

struct TDefaultSelection {
    TChoice choice;
    int index;
};

namespace DefaultsOf {

// The rows are searched by value, not through ParameterOf's pointer: the sanitizer builds do not
// take a pointer compared with null as a constant expression.
constexpr TDefaultText Parameter(TEditField field)
{
    for (const TParameterField& parameter : ParameterFields)
        if (parameter.Field == field) return {field, parameter.DefaultText};
    throw "no parameter has this field";
}

constexpr TDefaultSelection Parameter(TChoice choice)
{
    for (const TParameterField& parameter : ParameterFields) {
        if (parameter.Group != choice) continue;
        int index = 0;
        for (const char digit : parameter.DefaultText) {
            if (digit < '0' || digit > '9') throw "a choice's default text is its index";
            index = index * 10 + (digit - '0');
        }
        return {choice, index};
    }
    throw "no parameter has this group";
}

} // namespace DefaultsOf

inline constexpr std::array<TDefaultText, 7> ConstDefaultTexts{{
    DefaultsOf::Parameter(TEditField::ViewConstLEdit),
    DefaultsOf::Parameter(TEditField::ViewConstR0Edit),
    DefaultsOf::Parameter(TEditField::ViewConstMEdit),
    DefaultsOf::Parameter(TEditField::ViewConstU0Edit),
    DefaultsOf::Parameter(TEditField::ViewConstKEdit),
    DefaultsOf::Parameter(TEditField::ViewConstGEdit),
    {TEditField::ViewConstNEdit, "100"},
}};

inline constexpr std::array<TDefaultText, 4> StartDefaultTexts{{
    DefaultsOf::Parameter(TEditField::ViewStartFullEkEdit),
    DefaultsOf::Parameter(TEditField::ViewStartDeltaEkEdit),
    DefaultsOf::Parameter(TEditField::ViewStartMaxElEdit),
    DefaultsOf::Parameter(TEditField::ViewStartDeltaTimeEdit),
}};

inline constexpr std::array<TDefaultSelection, 3> StartDefaultSelections{{
    DefaultsOf::Parameter(TChoice::ViewStartFormKindGroup),
    DefaultsOf::Parameter(TChoice::ViewStartStepKindGroup),
    DefaultsOf::Parameter(TChoice::ViewStartMethodKindGroup),
}};

inline constexpr std::array<TDefaultText, 1> SystemDefaultTexts{{
    {TEditField::ViewSystemRdEdit, "5"},
}};

inline constexpr std::array<TChoice, 3> ColorFields{
    TChoice::ViewSystemBackColorEdit, TChoice::ViewSystemPhase1ColorEdit, TChoice::ViewSystemPhase2ColorEdit};

// The heuristic rule's parameter: set when the window is created, untouched by any defaults button.
inline constexpr std::string_view StepParamInitialText = DefaultsOf::Parameter(TEditField::ViewStartStepKindEdit).text;

// `text` with every "," written as `separator`.
std::string Localized(std::string_view text, char separator);

// The system button-face colour, resolved only when painting.
inline constexpr std::uint32_t SystemButtonFace = 0xFF00000F;

inline constexpr int ColorItemCount = 22;

// The captions of the colour fields' items, in list order.
extern const std::array<std::string_view, ColorItemCount> ColorItemCaptions;

// The colour of item `index` of `field`, or nothing when `index`, compared unsigned, is 22 or
// more (no item selected): the field's colour then stays as it was.
std::optional<std::uint32_t> ColorOfItem(TChoice field, std::int32_t index);

} // namespace MolvexMain
