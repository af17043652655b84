#pragma once

#include "Model.hpp"

namespace MolvexMain {

// The reference distance of the adaptive and heuristic rules: at this smallest pair distance the
// adaptive step equals the base step. A fixed length in model units.
inline constexpr MolvexCore::Real StepRefDistance = 3e-8L;

// Sets TimeStep by the rule of StepKind from the MinDistance of the step just integrated.
void ChooseTimeStep(MolvexCore::TModel& model);

// The cap at BaseTimeStep: the copy is made unless BaseTimeStep >= TimeStep, so an unordered
// comparison caps too.
void ApplyStepLimit(MolvexCore::TModel& model, bool limit);

} // namespace MolvexMain
