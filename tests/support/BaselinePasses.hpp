#pragma once

// The force pass, the measurement and the three integrators as the model had them before the
// pair work was fused and its scratch kept as pairs of doubles: the benchmark's yardstick for the
// current passes. Works on a model through its public members, with scratch of its own.

#include "Model.hpp"

namespace BaselinePasses {

using MolvexCore::TModel;
using MolvexCore::TStateKind;

void AccumulateForces(TModel& model, TStateKind state, bool track);
void MeasureSystem(TModel& model);

void StepVerlet(TModel& model);
void StepRungeKutta2(TModel& model);
void StepEuler(TModel& model);
void Step(TModel& model, MolvexCore::TMethod method);

void ApplyWalls(TModel& model);

} // namespace BaselinePasses
