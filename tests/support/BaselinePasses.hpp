#pragma once

// The force pass, the measurement and the three integrators as the model had them before the
// pair work was fused and its scratch kept as pairs of doubles: the benchmark's yardstick for the
// current passes. Works on a model through its public members, with scratch of its own.

#include "Model.hpp"

namespace BaselinePasses {

using MolvexCore::Model;
using MolvexCore::TStateKind;

void AccumulateForces(Model& model, TStateKind state, bool track);
void MeasureSystem(Model& model);

void StepVerlet(Model& model);
void StepRungeKutta2(Model& model);
void StepEuler(Model& model);
void Step(Model& model, MolvexCore::TMethod method);

void ApplyWalls(Model& model);

} // namespace BaselinePasses
