#pragma once

#include "Controls.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace MolvexMain {

// The default texts of the fields, one table per group, in the order the defaults buttons write
// them. A "," in a text stands for the locale's decimal separator: the defaults must start a run
// under every locale.
struct TDefaultText {
    TEditField field;
    std::string_view text;
};

inline constexpr std::array<TDefaultText, 7> ConstDefaultTexts{{
    {TEditField::ViewConstLEdit, "1e-6"},
    {TEditField::ViewConstR0Edit, "4e-8"},
    {TEditField::ViewConstMEdit, "2,1587e-22"},
    {TEditField::ViewConstU0Edit, "2,7613e-14"},
    {TEditField::ViewConstKEdit, "1,3806e-16"},
    {TEditField::ViewConstGEdit, "9,80665e2"},
    {TEditField::ViewConstNEdit, "100"},
}};

inline constexpr std::array<TDefaultText, 4> StartDefaultTexts{{
    {TEditField::ViewStartFullEkEdit, "1"},
    {TEditField::ViewStartDeltaEkEdit, "0"},
    {TEditField::ViewStartMaxElEdit, "0"},
    {TEditField::ViewStartDeltaTimeEdit, "1e-15"},
}};

struct TDefaultSelection {
    TChoice choice;
    int index;
};

inline constexpr std::array<TDefaultSelection, 3> StartDefaultSelections{{
    {TChoice::ViewStartFormKindGroup, 0},
    {TChoice::ViewStartStepKindGroup, 1},
    {TChoice::ViewStartMethodKindGroup, 0},
}};

inline constexpr std::array<TDefaultText, 1> SystemDefaultTexts{{
    {TEditField::ViewSystemRdEdit, "5"},
}};

inline constexpr std::array<TChoice, 3> ColorFields{
    TChoice::ViewSystemBackColorEdit, TChoice::ViewSystemPhase1ColorEdit, TChoice::ViewSystemPhase2ColorEdit};

// The heuristic rule's parameter: set when the window is created, untouched by any defaults button.
inline constexpr std::string_view StepParamInitialText = "1";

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
