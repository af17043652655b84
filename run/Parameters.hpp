#pragma once

#include "Controls.hpp"
#include "Model.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace MolvexMain {

// The fifteen inputs of a run, CGS units. The start panel gives them to a Start, `molvex-sim`
// takes them as `--set NAME=VALUE`, presets and saved runs store them under the same names.
struct TModelParameters {
    MolvexCore::Real VesselSize = 0;
    MolvexCore::Real R0 = 0;
    MolvexCore::Real U0 = 0;
    MolvexCore::Real Mass = 0;
    MolvexCore::Real Boltzmann = 0;
    MolvexCore::Real Gravity = 0; // 0 while the field is switched off
    MolvexCore::Real StepParam = 0;
    MolvexCore::Real BaseTimeStep = 0;
    MolvexCore::Real StartEk = 0;
    MolvexCore::Real DeltaEk = 0;
    MolvexCore::Real MaxEl = 0;
    std::int32_t FormKind = 0;  // 0 square grid, 1 hexagonal packing
    std::int32_t StepKind = 0;  // 0 base, 1 adaptive, 2 heuristic
    std::int32_t Method = 0;    // a TMethod
    std::int32_t LimitStep = 0; // 1: the step is capped at BaseTimeStep
};

// What a start with the window's default fields runs with.
TModelParameters DefaultParameters();

// One parameter: its name, where it lives, and for the integer choices their allowed range.
struct TParameterField {
    std::string_view Name;
    MolvexCore::Real TModelParameters::*RealMember; // null for an integer choice
    std::int32_t TModelParameters::*IntegerMember;  // null for a real
    std::int32_t Low, High;                         // the integer choice's values
    std::optional<TEditField> Field;                // the start panel's field of a real, if any
};

// In the runner's order.
extern const TParameterField ParameterFields[15];

const TParameterField* FindParameter(std::string_view name);

// The thirteen that the model holds; Method and LimitStep are read by the loop.
void ApplyParameters(const TModelParameters& parameters, MolvexCore::Model& model);
TModelParameters ParametersOf(const MolvexCore::Model& model, std::int32_t method, std::int32_t limitStep);

} // namespace MolvexMain
