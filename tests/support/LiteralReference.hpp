#pragma once

// The model's passes written the plain way: every ordered pair from both sides, PairForce
// evaluated afresh for the x and for the y term, integer powers by binary exponentiation. Slow
// on purpose; the fast passes of the model must agree with it bit for bit.
//
// Works on a model through its public members only. It checks nothing, unless asked to test the
// floating-point flags once at the end of each pass, which is what the benchmark compares against.

#include "Model.hpp"

namespace LiteralReference {

using MolvexCore::Real;
using MolvexCore::TModel;
using MolvexCore::TStateKind;

enum class Checking {
    None,        // no flag is looked at: a fault just leaves infinities and NaNs behind
    OncePerPass, // flags cleared at the start of a pass, tested at its end, TFloatFault if set
};

Real IntPower(Real base, unsigned exponent);
Real PairPotential(const TModel& model, Real r);
Real PairForce(const TModel& model, Real r);
Real Weight(const TModel& model, Real m);

// The weight enters once per molecule, after its last partner.
void AccumulateForces(TModel& model, TStateKind state, bool track, Checking checking = Checking::None);
void MeasureSystem(TModel& model, Checking checking = Checking::None);

// What the pass has summed for molecule i when it reaches partner `stop`: the pair terms of the
// partners before it, in the pass's order, and no weight yet.
struct Force {
    Real x = 0;
    Real y = 0;
};
Force PartialForce(TModel& model, TStateKind state, int i, int stop);

// The integrators around the literal force pass, for trajectories that never touch the fast one.
void StepVerlet(TModel& model, Checking checking = Checking::None);
void StepRungeKutta2(TModel& model, Checking checking = Checking::None);
void StepEuler(TModel& model, Checking checking = Checking::None);
// The three under the model's own dispatch: an index outside them integrates nothing.
void Step(TModel& model, MolvexCore::TMethod method, Checking checking = Checking::None);

} // namespace LiteralReference
