/*
 * Computes pair forces, energies and three time steps by direct summation over all pairs of
 * molecules, as a reference for exact comparison. Each step reads the Cur states and writes Next;
 * nothing here copies Next back to Cur. Verlet and Runge-Kutta share one position update and then
 * evaluate forces at the new positions, while Euler evaluates them at the old ones. Molecules are
 * numbered from 1 to MoleculeCount. Operand order and grouping are part of the result, because
 * regrouping a floating-point sum can change its last bits.
 */
#include "LiteralReference.hpp"

#include "FloatFault.hpp"

#include <cfenv>
#include <cmath>

namespace LiteralReference {

using MolvexCore::MoleculeCount;
using MolvexCore::TMoleculeState;

namespace {

// Starting value for the minimum search: the first smaller pair distance replaces it, and a NaN
// distance never does.
constexpr Real UntrackedDistance = 2147483647;

TMoleculeState& StateOf(TModel& model, int i, TStateKind state)
{
    return state == TStateKind::Cur ? model.Molecules[i].Cur : model.Molecules[i].Next;
}

// Hides a value from the optimiser, so that a second PairForce of the same pair is really
// evaluated instead of being merged with the first.
Real Opaque(Real x)
{
    // The empty instruction claims to read and rewrite x on top of the x87 stack, so the compiler
    // must treat the result as a new value although no bit changes.
    asm volatile("" : "+t"(x));
    return x;
}

// The flags are sticky, so a fault left by earlier arithmetic would otherwise be reported by this
// pass.
void Begin(Checking checking)
{
    if (checking == Checking::OncePerPass) MolvexCore::ClearFloatFaults();
}

void End(Checking checking)
{
    if (checking == Checking::OncePerPass) MolvexCore::CheckFloatFaults();
}

Real Square(Real x) { return x * x; }

} // namespace

// Takes the exponent's bits from the lowest up. For 13 (binary 1101) the result goes base, base^5,
// base^13 while factor goes base, base^2, base^4, base^8. Returning before the next squaring
// avoids an unused power that could overflow and raise a flag. Exponent 0 gives 1.
Real IntPower(Real base, unsigned exponent)
{
    Real result = 1;
    Real factor = base;
    for (;;) {
        if (exponent % 2 == 1) result = result * factor;
        exponent /= 2;
        if (exponent == 0) return result;
        factor = factor * factor;
    }
}

// Equals U0 * ((R0/r)^12 - (R0/r)^6): zero at r = R0, positive closer in, and lowest at -U0/4,
// where (R0/r)^6 is 1/2.
Real PairPotential(const TModel& model, Real r)
{
    const Real a6 = IntPower(model.R0, 6) / IntPower(r, 6);
    const Real a12 = IntPower(model.R0, 12) / IntPower(r, 12);
    return (a6 - a12) * (-model.U0);
}

// The negative slope of PairPotential, so a positive value is repulsion; at r = R0 it is 6 * U0 /
// R0.
Real PairForce(const TModel& model, Real r)
{
    const Real b7 = (-6 * IntPower(model.R0, 6)) / IntPower(r, 7);
    const Real b13 = (12 * IntPower(model.R0, 12)) / IntPower(r, 13);
    return (b13 + b7) * model.U0;
}

Real Weight(const TModel& model, Real m) { return m * model.Gravity; }

void AccumulateForces(TModel& model, TStateKind state, bool track, Checking checking)
{
    Begin(checking);
    if (track) model.MinDistance = UntrackedDistance;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& si = StateOf(model, i, state);
        si.Fx = 0;
        si.Fy = 0;
        for (int j = 1; j <= MoleculeCount; ++j) {
            if (j == i) continue;
            const TMoleculeState& sj = StateOf(model, j, state);
            const Real r = std::sqrt(Square(sj.Y - si.Y) + Square(sj.X - si.X));
            if (track && model.MinDistance > r) model.MinDistance = r;
            // (si.X - sj.X) / r is the x part of the unit vector from j to i, so a positive force
            // pushes i away from j.
            si.Fx = si.Fx + (PairForce(model, r) * (si.X - sj.X)) / r;
            si.Fy = si.Fy + (PairForce(model, Opaque(r)) * (si.Y - sj.Y)) / r;
        }
        si.Fy = si.Fy + Weight(model, model.Mass);
    }
    End(checking);
}

// `stop` is exclusive and i itself is skipped: i = 3 with stop = 5 sums partners 1, 2 and 4. The
// model's stored forces are left alone.
Force PartialForce(TModel& model, TStateKind state, int i, int stop)
{
    const TMoleculeState& si = StateOf(model, i, state);
    Force force;
    for (int j = 1; j < stop; ++j) {
        if (j == i) continue;
        const TMoleculeState& sj = StateOf(model, j, state);
        const Real r = std::sqrt(Square(sj.Y - si.Y) + Square(sj.X - si.X));
        force.x = force.x + (PairForce(model, r) * (si.X - sj.X)) / r;
        force.y = force.y + (PairForce(model, r) * (si.Y - sj.Y)) / r;
    }
    return force;
}

void MeasureSystem(TModel& model, Checking checking)
{
    Begin(checking);
    model.TotalEk = 0;
    model.TotalEp = 0;
    model.LiquidEk = 0;
    model.GasEk = 0;
    model.LiquidCount = 0;
    model.GasCount = 0;
    model.SumSpeed = 0;
    model.SumSpeedSqr = 0;
    const auto potential = [&](const TMoleculeState& si, int j) {
        const TMoleculeState& sj = model.Molecules[j].Cur;
        return PairPotential(model, std::sqrt(Square(sj.X - si.X) + Square(sj.Y - si.Y)));
    };
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& si = model.Molecules[i].Cur;
        model.SumSpeed = model.SumSpeed + std::sqrt(Square(si.Vx) + Square(si.Vy));
        model.SumSpeedSqr = (model.SumSpeedSqr + Square(si.Vx)) + Square(si.Vy);
        const Real ek = ((Square(si.Vx) + Square(si.Vy)) * model.Mass) / 2;
        Real ep = 0;
        for (int j = i + 1; j <= MoleculeCount; ++j) ep = ep + potential(si, j);
        model.TotalEk = model.TotalEk + ek;
        // At this point ep holds only partners above i, so each pair enters TotalEp once. The loop
        // below adds the remaining partners for the liquid test alone.
        model.TotalEp = model.TotalEp + ep;
        for (int j = 1; j < i; ++j) ep = ep + potential(si, j);
        // Liquid means the kinetic energy is too small to overcome the molecule's binding to all
        // others; equality, or a NaN, counts as gas.
        if (ek < -ep) {
            model.LiquidCount = model.LiquidCount + 1;
            model.LiquidEk = model.LiquidEk + ek;
            model.Molecules[i].Liquid = true;
        } else {
            model.GasCount = model.GasCount + 1;
            model.GasEk = model.GasEk + ek;
            model.Molecules[i].Liquid = false;
        }
    }
    End(checking);
}

namespace {

// Both second-order methods move the positions the same way, from the old forces.
void TaylorPositions(TModel& model)
{
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& cur = model.Molecules[i].Cur;
        TMoleculeState& next = model.Molecules[i].Next;
        // Needs Cur's forces to match Cur's positions already, since nothing here recomputes them.
        next.X = (dt * dt * cur.Fx) / (m * 2) + (cur.Vx * dt + cur.X);
        next.Y = (dt * dt * cur.Fy) / (m * 2) + (cur.Vy * dt + cur.Y);
    }
}

} // namespace

void StepVerlet(TModel& model, Checking checking)
{
    Begin(checking);
    TaylorPositions(model);
    // Must come before the force pass, whose own Begin would clear any fault raised by the
    // position update.
    End(checking);
    AccumulateForces(model, TStateKind::Next, true, checking);
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& cur = model.Molecules[i].Cur;
        TMoleculeState& next = model.Molecules[i].Next;
        next.Vx = ((cur.Fx / m + next.Fx / m) * dt) / 2 + cur.Vx;
        next.Vy = ((cur.Fy / m + next.Fy / m) * dt) / 2 + cur.Vy;
    }
    End(checking);
}

void StepRungeKutta2(TModel& model, Checking checking)
{
    Begin(checking);
    TaylorPositions(model);
    End(checking);
    AccumulateForces(model, TStateKind::Next, true, checking);
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& cur = model.Molecules[i].Cur;
        TMoleculeState& next = model.Molecules[i].Next;
        // An Euler step plus half the force change, algebraically equal to StepVerlet's mean of
        // old and new forces but rounded differently.
        next.Vx = (cur.Vx + (cur.Fx * dt) / m) + ((next.Fx - cur.Fx) * dt) / (m * 2);
        next.Vy = (cur.Vy + (cur.Fy * dt) / m) + ((next.Fy - cur.Fy) * dt) / (m * 2);
    }
    End(checking);
}

void StepEuler(TModel& model, Checking checking)
{
    // Refreshes Cur's forces itself, so MinDistance describes the positions before the move, and
    // Next's forces are not written.
    AccumulateForces(model, TStateKind::Cur, true, checking);
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& cur = model.Molecules[i].Cur;
        TMoleculeState& next = model.Molecules[i].Next;
        next.Vx = (cur.Fx * dt) / m + cur.Vx;
        next.Vy = (cur.Fy * dt) / m + cur.Vy;
    }
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& cur = model.Molecules[i].Cur;
        TMoleculeState& next = model.Molecules[i].Next;
        // Uses the new velocity, not the old one, so the velocities have to be finished first.
        next.X = next.Vx * dt + cur.X;
        next.Y = next.Vy * dt + cur.Y;
    }
    End(checking);
}

void Step(TModel& model, MolvexCore::TMethod method, Checking checking)
{
    switch (method) {
    case MolvexCore::TMethod::Verlet: StepVerlet(model, checking); break;
    case MolvexCore::TMethod::RungeKutta2: StepRungeKutta2(model, checking); break;
    case MolvexCore::TMethod::Euler: StepEuler(model, checking); break;
    default: break;
    }
}

} // namespace LiteralReference
