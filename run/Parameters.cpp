#include "Parameters.hpp"

namespace MolvexMain {

namespace {

using P = TModelParameters;

constexpr TParameterField Real(std::string_view name, MolvexCore::Real P::*member, std::optional<TEditField> field)
{
    return {name, member, nullptr, 0, 0, field};
}

constexpr TParameterField Choice(std::string_view name, std::int32_t P::*member, std::int32_t low, std::int32_t high)
{
    return {name, nullptr, member, low, high, std::nullopt};
}

} // namespace

const TParameterField ParameterFields[15] = {
    Real("VesselSize", &P::VesselSize, TEditField::ViewConstLEdit),
    Real("R0", &P::R0, TEditField::ViewConstR0Edit),
    Real("U0", &P::U0, TEditField::ViewConstU0Edit),
    Real("Mass", &P::Mass, TEditField::ViewConstMEdit),
    Real("Boltzmann", &P::Boltzmann, TEditField::ViewConstKEdit),
    Real("Gravity", &P::Gravity, TEditField::ViewConstGEdit),
    Real("StepParam", &P::StepParam, TEditField::ViewStartStepKindEdit),
    Real("BaseTimeStep", &P::BaseTimeStep, TEditField::ViewStartDeltaTimeEdit),
    Real("StartEk", &P::StartEk, TEditField::ViewStartFullEkEdit),
    Real("DeltaEk", &P::DeltaEk, TEditField::ViewStartDeltaEkEdit),
    Real("MaxEl", &P::MaxEl, TEditField::ViewStartMaxElEdit),
    Choice("FormKind", &P::FormKind, 0, 1),
    Choice("StepKind", &P::StepKind, 0, 2),
    Choice("Method", &P::Method, 0, 2),
    Choice("LimitStep", &P::LimitStep, 0, 1),
};

const TParameterField* FindParameter(std::string_view name)
{
    for (const TParameterField& field : ParameterFields)
        if (field.Name == name) return &field;
    return nullptr;
}

} // namespace MolvexMain
