#pragma once

#include "Controls.hpp"
#include "ModelParameters.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace MolvexMain {

using MolvexCore::ApplyParameters;
using MolvexCore::DefaultParameters;
using MolvexCore::ParametersOf;
using MolvexCore::TModelParameters;

// One parameter: its name (molvex-sim, presets and saved runs use it), where it lives, the
// control that gives it on the start panel, its default text there, its caption and meaning.
struct TParameterField {
    std::string_view Name;
    MolvexCore::Real TModelParameters::*RealMember; // null for an integer choice
    std::int32_t TModelParameters::*IntegerMember;  // null for a real
    std::int32_t Low, High;                         // the integer choice's values
    // The start panel's control: a real's edit field, a choice's radio group, or a switch's
    // check box. A real with a check box too is 0 while the box is clear, and its field is
    // read only when the box is set.
    std::optional<TEditField> Field;
    std::optional<TChoice> Group;
    std::optional<TCheckBox> Box;
    // What the control shows when the window is created: the field's text, with "," for the
    // locale's separator as in Defaults.hpp, or the index chosen or checked.
    std::string_view DefaultText;
    // UTF-8, as the start panel names it: the label beside the field, the group's title, the
    // box's text. The heuristic rule's parameter, beside its rule's radio item, has no label.
    std::string_view Caption;
    std::string_view Meaning; // one English line for --help
    std::string_view Unit;    // CGS, English; empty for a pure number or a choice
};

namespace ParameterTable {

using P = TModelParameters;

constexpr TParameterField RealRow(std::string_view name, MolvexCore::Real P::*member, TEditField field,
                                  std::string_view defaultText, std::string_view caption, std::string_view meaning,
                                  std::string_view unit = {}, std::optional<TCheckBox> box = std::nullopt)
{
    return {name, member, nullptr, 0, 0, field, std::nullopt, box, defaultText, caption, meaning, unit};
}

constexpr TParameterField ChoiceRow(std::string_view name, std::int32_t P::*member, std::int32_t high, TChoice group,
                                    std::string_view defaultText, std::string_view caption, std::string_view meaning)
{
    return {name, nullptr, member, 0, high, std::nullopt, group, std::nullopt, defaultText, caption, meaning, {}};
}

constexpr TParameterField SwitchRow(std::string_view name, std::int32_t P::*member, TCheckBox box,
                                    std::string_view defaultText, std::string_view caption, std::string_view meaning)
{
    return {name, nullptr, member, 0, 1, std::nullopt, std::nullopt, box, defaultText, caption, meaning, {}};
}

// In the order a Start reads them: each is stored before the next is read, so the order decides
// what a field that does not convert leaves behind. The display settings are read between the
// model's parameters and the loop's own (ModelParameterCount).
inline constexpr TParameterField Rows[] = {
    RealRow("VesselSize", &P::VesselSize, TEditField::ViewConstLEdit, "1e-6", "Линейный размер сосуда",
            "side of the square vessel", "cm"),
    RealRow("R0", &P::R0, TEditField::ViewConstR0Edit, "4e-8", "Равновесное расстояние",
            "distance at which the pair potential is zero", "cm"),
    RealRow("U0", &P::U0, TEditField::ViewConstU0Edit, "2,7613e-14", "Потенциал взаимодействия",
            "energy parameter of the potential, 4 epsilon", "erg"),
    RealRow("Mass", &P::Mass, TEditField::ViewConstMEdit, "2,1587e-22", "Масса одной молекулы", "mass of one molecule",
            "g"),
    RealRow("Boltzmann", &P::Boltzmann, TEditField::ViewConstKEdit, "1,3806e-16", "Постоянная Больцмана",
            "Boltzmann's constant: turns energies into temperatures", "erg/K"),
    RealRow("Gravity", &P::Gravity, TEditField::ViewConstGEdit, "9,80665e2", "Ускорение свободного падения",
            "acceleration of the uniform field along +Y; 0 switches the field off", "cm/s^2",
            TCheckBox::ViewConstGravityCheckBox),
    RealRow("StepParam", &P::StepParam, TEditField::ViewStartStepKindEdit, "1", "Параметр эвристического шага",
            "parameter of the heuristic time-step rule"),
    RealRow("BaseTimeStep", &P::BaseTimeStep, TEditField::ViewStartDeltaTimeEdit, "1e-15", "Шаг по времени",
            "the time step: the base rule's step and the cap of LimitStep", "s"),
    RealRow("StartEk", &P::StartEk, TEditField::ViewStartFullEkEdit, "1", "Начальная Ек",
            "start kinetic energy per molecule", "in units of U0"),
    RealRow("DeltaEk", &P::DeltaEk, TEditField::ViewStartDeltaEkEdit, "0", "Изменение Ек",
            "relative gain of kinetic energy at each wall hit"),
    RealRow("MaxEl", &P::MaxEl, TEditField::ViewStartMaxElEdit, "0", "Подведенная Ек",
            "cap on the energy fed through the walls, per molecule", "in units of U0"),
    ChoiceRow("FormKind", &P::FormKind, 1, TChoice::ViewStartFormKindGroup, "0", "Форма расположения",
              "the start: 0 square grid, 1 hexagonal packing"),
    ChoiceRow("StepKind", &P::StepKind, 2, TChoice::ViewStartStepKindGroup, "1", "Шаг по времени",
              "the time-step rule: 0 base, 1 adaptive, 2 heuristic"),
    ChoiceRow("Method", &P::Method, 2, TChoice::ViewStartMethodKindGroup, "0", "Алгоритм решения уравнений",
              "the integrator: 0 Verlet, 1 second-order Runge-Kutta, 2 Euler"),
    SwitchRow("LimitStep", &P::LimitStep, TCheckBox::StartDeltaTimeCheckBox, "0",
              "Ограничить максимальный шаг базовым шагом", "1 caps the time step at BaseTimeStep"),
};

} // namespace ParameterTable

inline constexpr auto& ParameterFields = ParameterTable::Rows;

// Every row names one way to give its value on the panel: a real its field (and perhaps a box
// that switches it), a choice its group or its box, never both.
constexpr bool WellFormed(const TParameterField& field)
{
    if (field.RealMember != nullptr) return field.IntegerMember == nullptr && field.Field && !field.Group;
    return field.IntegerMember != nullptr && !field.Field && field.Group.has_value() != field.Box.has_value() &&
           field.Low <= field.High;
}
static_assert([] {
    for (const TParameterField& field : ParameterFields)
        if (!WellFormed(field)) return false;
    return true;
}());

// The loop's own parameters, Method and LimitStep, are the last rows; the model holds the others
// (ApplyParameters).
inline constexpr std::size_t LoopParameterCount = 2;
inline constexpr std::size_t ModelParameterCount = std::size(ParameterFields) - LoopParameterCount;

const TParameterField* FindParameter(std::string_view name);

// The row whose edit field or radio group is `control`; null when none is.
constexpr const TParameterField* ParameterOf(TEditField control)
{
    for (const TParameterField& field : ParameterFields)
        if (field.Field == control) return &field;
    return nullptr;
}

constexpr const TParameterField* ParameterOf(TChoice control)
{
    for (const TParameterField& field : ParameterFields)
        if (field.Group == control) return &field;
    return nullptr;
}

} // namespace MolvexMain
