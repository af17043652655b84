#pragma once

#include "Model.hpp"

#include <cstdint>

namespace MolvexCore {

// The fifteen inputs of a run, CGS units. The start panel gives them to a Start, `molvex-sim`
// takes them as `--set NAME=VALUE`, presets and saved runs store them under the same names.
struct TModelParameters {
    Real VesselSize = 0;
    Real R0 = 0;
    Real U0 = 0;
    Real Mass = 0;
    Real Boltzmann = 0;
    Real Gravity = 0; // 0 while the field is switched off
    Real StepParam = 0;
    Real BaseTimeStep = 0;
    Real StartEk = 0;
    Real DeltaEk = 0;
    Real MaxEl = 0;
    std::int32_t FormKind = 0;  // 0 square grid, 1 hexagonal packing
    std::int32_t StepKind = 0;  // 0 base, 1 adaptive, 2 heuristic
    std::int32_t Method = 0;    // a TMethod index
    std::int32_t LimitStep = 0; // 1: the step is capped at BaseTimeStep
};

// What a start with the window's default fields runs with.
TModelParameters DefaultParameters();

// The thirteen that the model holds; Method and LimitStep are read by the loop.
void ApplyParameters(const TModelParameters& parameters, TModel& model);
TModelParameters ParametersOf(const TModel& model, std::int32_t method, std::int32_t limitStep);

} // namespace MolvexCore
