/*
 * Runs the passes of a molecular model: pair forces, energies, three integrators and the walls.
 * The force, energy and integrator passes work in plain Real into scratch or locals, test the
 * floating point flags once at the end and then either store everything or repeat the work in Ext,
 * one operation after another. Step takes positions and velocities from Cur to Next, while
 * MeasureSystem and ApplyWalls work on Cur, so the caller has to make Next current between them.
 * Verlet and Runge-Kutta also need the Cur forces in place beforehand.
 */
#include "BaselinePasses.hpp"

#include "FloatFault.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace BaselinePasses {

using namespace MolvexCore;

namespace {

constexpr Real UntrackedDistance = 2147483647;

// Slot 0 is unused, so molecule numbers from 1 index directly.
template <class T>
using Table = std::array<T, MoleculeCount + 1>;

// Static, as the model's own scratch is per model: the benchmark runs one pass at a time.
struct Scratch {
    Table<Real> forceX, forceY, termX, termY, distance, phaseX, phaseY;
    // Holds each pair once, under the higher number first: the pair 2 and 5 is at [5][2].
    std::array<Table<Real>, MoleculeCount + 1> lowerPotential;
    Table<bool> liquid;
};
// Shared by the force, energy and integrator passes, so two of them must not run at the same time,
// not even on different models.
Scratch scratch;

TMoleculeState& StateOf(TMolecule& molecule, TStateKind state)
{
    return state == TStateKind::Cur ? molecule.Cur : molecule.Next;
}

// Works out each pair twice, once for either partner, and writes the model as it goes.
// AccumulateForces adds the same terms in the same order, so a change to one belongs in the other.
void AccumulateForcesLiteral(TModel& model, TStateKind state, bool track)
{
    if (track) model.MinDistance = UntrackedDistance;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& si = StateOf(model.Molecules[i], state);
        si.Fx = 0;
        si.Fy = 0;
        const auto addPartner = [&](int j) {
            const TMoleculeState& sj = StateOf(model.Molecules[j], state);
            const Ext dy = Ext{sj.Y} - Ext{si.Y};
            const Ext dy2 = dy * dy;
            const Ext dx = Ext{sj.X} - Ext{si.X};
            const Ext dx2 = dx * dx;
            const Ext r = Sqrt(dy2 + dx2);
            if (track && model.MinDistance > r.v) model.MinDistance = r.v;
            const Ext forceForX{model.PairForce(r.v)};
            si.Fx = (Ext{si.Fx} + (forceForX * (Ext{si.X} - Ext{sj.X})) / r).v;
            const Ext forceForY{model.PairForce(r.v)};
            si.Fy = (Ext{si.Fy} + (forceForY * (Ext{si.Y} - Ext{sj.Y})) / r).v;
        };
        for (int j = 1; j < i; ++j) addPartner(j);
        for (int j = i + 1; j <= MoleculeCount; ++j) addPartner(j);
        const Ext weight{model.Weight(model.Mass)};
        si.Fy = (Ext{si.Fy} + weight).v;
    }
}

void MeasureSystemLiteral(TModel& model)
{
    model.TotalEk = model.TotalEp = model.LiquidEk = model.GasEk = 0;
    model.LiquidCount = model.GasCount = 0;
    model.SumSpeed = model.SumSpeedSqr = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mi = model.Molecules[i];
        const TMoleculeState& si = mi.Cur;
        const Ext vx2 = Ext{si.Vx} * Ext{si.Vx};
        const Ext vy2 = Ext{si.Vy} * Ext{si.Vy};
        model.SumSpeed = (Ext{model.SumSpeed} + Sqrt(vx2 + vy2)).v;
        model.SumSpeedSqr = ((Ext{model.SumSpeedSqr} + vx2) + vy2).v;
        const Ext ek = (vx2 + vy2) * Ext{model.Mass} / Ext{2};

        const auto potentialWith = [&](int j) {
            const TMoleculeState& sj = model.Molecules[j].Cur;
            const Ext dx = Ext{sj.X} - Ext{si.X};
            const Ext dx2 = dx * dx;
            const Ext dy = Ext{sj.Y} - Ext{si.Y};
            const Ext dy2 = dy * dy;
            return Ext{model.PairPotential(Sqrt(dx2 + dy2).v)};
        };
        // TotalEp takes ep while it holds only the higher partners, so each pair enters the total
        // once. The lower ones are added afterwards for the molecule's own energy: of three
        // molecules, 2 gives the total its pair with 3 and then adds its pair with 1.
        Ext ep{0};
        for (int j = i + 1; j <= MoleculeCount; ++j) ep = ep + potentialWith(j);
        model.TotalEk = (Ext{model.TotalEk} + ek).v;
        model.TotalEp = (Ext{model.TotalEp} + ep).v;
        for (int j = 1; j < i; ++j) ep = ep + potentialWith(j);

        // Liquid means the kinetic energy is too small to overcome the binding: ek 1 with ep -3 is
        // liquid, as 1 < 3. Equality and NaN count as gas.
        if (ek.v < -ep.v) {
            ++model.LiquidCount;
            model.LiquidEk = (Ext{model.LiquidEk} + ek).v;
            mi.Liquid = true;
        } else {
            ++model.GasCount;
            model.GasEk = (Ext{model.GasEk} + ek).v;
            mi.Liquid = false;
        }
    }
}

// The integrators' formulas and phases, as in the model.
template <class T>
T TaylorPosition(T x, T v, T f, T dt, T m)
{
    // x + v dt + f dt^2 / (2 m), with the grouping kept because another one can round differently.
    // x 1, v 2, f 6, dt 1, m 3 give 6 / 6 + 3 = 4.
    const T product = dt * dt * f;
    const T quotient = product / (m * T{2});
    const T bracket = v * dt + x;
    return quotient + bracket;
}

template <class T>
T VerletVelocity(T v, T oldForce, T newForce, T dt, T m)
{
    // Takes the mean of the old and the new acceleration: v 1, forces 2 and 4, m 2, dt 1 give (1 +
    // 2) / 2 + 1 = 2.5.
    const T oldAcceleration = oldForce / m;
    const T newAcceleration = newForce / m;
    return (oldAcceleration + newAcceleration) * dt / T{2} + v;
}

template <class T>
T RungeKuttaVelocity(T v, T oldForce, T newForce, T dt, T m)
{
    // Equal to the Verlet formula on paper, yet rounded along another path: the same numbers give
    // 2 + 2 / 4 = 2.5.
    const T firstOrder = v + oldForce * dt / m;
    const T change = (newForce - oldForce) * dt;
    return firstOrder + change / (m * T{2});
}

template <class T>
T EulerVelocity(T v, T f, T dt, T m)
{
    return f * dt / m + v;
}

template <class T>
T EulerPosition(T x, T newVelocity, T dt)
{
    return newVelocity * dt + x;
}

struct Axis {
    Real TMoleculeState::*position;
    Real TMoleculeState::*velocity;
    Real TMoleculeState::*force;
};
constexpr Axis AxisX{&TMoleculeState::X, &TMoleculeState::Vx, &TMoleculeState::Fx};
constexpr Axis AxisY{&TMoleculeState::Y, &TMoleculeState::Vy, &TMoleculeState::Fy};

template <class Formula>
void RunPhase(TModel& model, Real TMoleculeState::*Axis::*field, const Formula& formula)
{
    auto& molecules = model.Molecules;
    // Flags left by earlier work would send this pass down the slow path for nothing.
    ClearFloatFaults();
    for (int i = 1; i <= MoleculeCount; ++i) {
        // The type of the first argument picks the arithmetic, its value is not used. Next stays
        // untouched until the flags are known.
        scratch.phaseX[i] = formula(Real{}, molecules[i], AxisX);
        scratch.phaseY[i] = formula(Real{}, molecules[i], AxisY);
    }
    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        // Stores at once, so a fault raised on the way leaves the molecules before it written.
        for (int i = 1; i <= MoleculeCount; ++i) {
            molecules[i].Next.*(AxisX.*field) = formula(Ext{}, molecules[i], AxisX).v;
            molecules[i].Next.*(AxisY.*field) = formula(Ext{}, molecules[i], AxisY).v;
        }
        return;
    }
    for (int i = 1; i <= MoleculeCount; ++i) {
        molecules[i].Next.*(AxisX.*field) = scratch.phaseX[i];
        molecules[i].Next.*(AxisY.*field) = scratch.phaseY[i];
    }
}

void TaylorPositionsAndNewForces(TModel& model)
{
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    RunPhase(model, &Axis::position, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return TaylorPosition(T{mol.Cur.*a.position}, T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{dt}, T{m});
    });
    // Has to follow the positions, as it reads those of Next.
    AccumulateForces(model, TStateKind::Next, true);
}

} // namespace

void AccumulateForces(TModel& model, TStateKind state, bool track)
{
    auto& forceX = scratch.forceX;
    auto& forceY = scratch.forceY;
    auto& termX = scratch.termX;
    auto& termY = scratch.termY;
    auto& distance = scratch.distance;
    ClearFloatFaults();

    const Real a2 = model.R0 * model.R0;
    const Real a4 = a2 * a2;
    const Real a8 = a4 * a4;
    // The force is (c13 / r^13 + c7 / r^7) times U0: with R0, U0 and r at 1 it is 12 - 6 = 6, a
    // repulsion.
    const Real c7 = -6 * (a2 * a4);
    const Real c13 = 12 * (a4 * a8);
    const Real u0 = model.U0;
    const Real weight = model.Mass * model.Gravity;

    for (int i = 1; i <= MoleculeCount; ++i) {
        forceX[i] = 0;
        forceY[i] = 0;
    }
    Real minDistance = UntrackedDistance;

    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& si = StateOf(model.Molecules[i], state);
        const Real xi = si.X;
        const Real yi = si.Y;
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const TMoleculeState& sj = StateOf(model.Molecules[j], state);
            const Real dy = sj.Y - yi;
            const Real dx = sj.X - xi;
            const Real r = std::sqrt(dy * dy + dx * dx);
            const Real r2 = r * r;
            const Real r4 = r2 * r2;
            const Real r8 = r4 * r4;
            const Real b7 = c7 / ((r * r2) * r4);
            const Real b13 = c13 / ((r * r4) * r8);
            const Real force = (b13 + b7) * u0;
            distance[j] = r;
            termX[j] = (force * (xi - sj.X)) / r;
            termY[j] = (force * (yi - sj.Y)) / r;
        }
        // Starts from what the earlier turns left for i, so the partners add up in the order 1 to
        // i - 1, then i + 1 onwards, as in the literal pass.
        Real fx = forceX[i];
        Real fy = forceY[i];
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            if (minDistance > distance[j]) minDistance = distance[j];
            fx += termX[j];
            fy += termY[j];
            forceX[j] -= termX[j];
            forceY[j] -= termY[j];
        }
        forceX[i] = fx;
        forceY[i] = fy + weight;
    }

    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        // The model has not been written yet, so the literal pass starts from the same input.
        AccumulateForcesLiteral(model, state, track);
        return;
    }

    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = StateOf(model.Molecules[i], state);
        s.Fx = forceX[i];
        s.Fy = forceY[i];
    }
    if (track) model.MinDistance = minDistance;
}

void MeasureSystem(TModel& model)
{
    auto& lowerPotential = scratch.lowerPotential;
    ClearFloatFaults();

    const Real a2 = model.R0 * model.R0;
    const Real a4 = a2 * a2;
    const Real a8 = a4 * a4;
    const Real a6 = a2 * a4;
    const Real a12 = a4 * a8;
    const Real minusU0 = -model.U0;
    const Real mass = model.Mass;

    Real sumSpeed = 0, sumSpeedSqr = 0, totalEk = 0, totalEp = 0, liquidEk = 0, gasEk = 0;
    std::int32_t liquidCount = 0, gasCount = 0;

    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& si = model.Molecules[i].Cur;
        const Real vx2 = si.Vx * si.Vx;
        const Real vy2 = si.Vy * si.Vy;
        sumSpeed += std::sqrt(vx2 + vy2);
        sumSpeedSqr = (sumSpeedSqr + vx2) + vy2;
        const Real ek = ((vx2 + vy2) * mass) / 2;

        const Real xi = si.X;
        const Real yi = si.Y;
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const TMoleculeState& sj = model.Molecules[j].Cur;
            const Real dx = sj.X - xi;
            const Real dy = sj.Y - yi;
            const Real r = std::sqrt(dx * dx + dy * dy);
            const Real r2 = r * r;
            const Real r4 = r2 * r2;
            const Real r8 = r4 * r4;
            // This is U0 (a12 / r^12 - a6 / r^6): with R0 and U0 at 1 and r^6 at 2 it gives (0.5 -
            // 0.25) * -1 = -0.25, the bottom of the well.
            lowerPotential[j][i] = (a6 / (r2 * r4) - a12 / (r4 * r8)) * minusU0;
        }
        Real ep = 0;
        for (int j = i + 1; j <= MoleculeCount; ++j) ep += lowerPotential[j][i];
        totalEk += ek;
        totalEp += ep;
        // Row i was filled by the turns of the lower molecules, so the outer loop must run
        // upwards.
        for (int j = 1; j < i; ++j) ep += lowerPotential[i][j];

        const bool liquid = ek < -ep;
        scratch.liquid[i] = liquid;
        if (liquid) {
            ++liquidCount;
            liquidEk += ek;
        } else {
            ++gasCount;
            gasEk += ek;
        }
    }

    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        MeasureSystemLiteral(model);
        return;
    }

    model.SumSpeed = sumSpeed;
    model.SumSpeedSqr = sumSpeedSqr;
    model.TotalEk = totalEk;
    model.TotalEp = totalEp;
    model.LiquidEk = liquidEk;
    model.GasEk = gasEk;
    model.LiquidCount = liquidCount;
    model.GasCount = gasCount;
    for (int i = 1; i <= MoleculeCount; ++i) model.Molecules[i].Liquid = scratch.liquid[i];
}

void StepVerlet(TModel& model)
{
    TaylorPositionsAndNewForces(model);
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    RunPhase(model, &Axis::velocity, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return VerletVelocity(T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{mol.Next.*a.force}, T{dt}, T{m});
    });
}

void StepRungeKutta2(TModel& model)
{
    TaylorPositionsAndNewForces(model);
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    RunPhase(model, &Axis::velocity, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return RungeKuttaVelocity(T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{mol.Next.*a.force}, T{dt}, T{m});
    });
}

void StepEuler(TModel& model)
{
    // Forces are taken at the current positions, so MinDistance refers to Cur here and to Next in
    // the other two methods.
    AccumulateForces(model, TStateKind::Cur, true);
    const Real dt = model.TimeStep;
    const Real m = model.Mass;
    RunPhase(model, &Axis::velocity, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return EulerVelocity(T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{dt}, T{m});
    });
    // Must come after the velocities, since it reads those of Next.
    RunPhase(model, &Axis::position, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return EulerPosition(T{mol.Cur.*a.position}, T{mol.Next.*a.velocity}, T{dt});
    });
}

namespace {

std::int32_t Incremented(std::int32_t count)
{
    // Unsigned arithmetic wraps at the top, where a signed increment would be undefined:
    // 2147483647 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

} // namespace

void ApplyWalls(TModel& model)
{
    ClearFloatFaults();
    const Ext size{model.VesselSize};

    const auto hit = [&](TMoleculeState& s, Real TMoleculeState::*reversed, Real TMoleculeState::*other) {
        // The gain is worked out from the speed before the hit, so it must precede the scaling.
        // With DeltaEk 0.21 the molecule gains 0.21 of its kinetic energy and k is 1.1, whose
        // square is 1.21.
        const Ext vx2 = Ext{s.Vx} * Ext{s.Vx};
        const Ext vy2 = Ext{s.Vy} * Ext{s.Vy};
        const Ext gainFactor = Ext{model.DeltaEk} * Ext{model.Mass};
        model.SuppliedEnergy = (Ext{model.SuppliedEnergy} + (vx2 + vy2) * gainFactor / Ext{2}).v;
        const Ext k = Sqrt(Ext{model.DeltaEk} + Ext{1});
        s.*reversed = (-k * Ext{s.*reversed}).v;
        s.*other = (k * Ext{s.*other}).v;
        model.WallHits = Incremented(model.WallHits);
    };

    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = model.Molecules[i].Cur;
        const Ext twice = Ext{2} * size;
        const Ext below = -size;
        // Further out than one vessel width, a single reflection would not bring the molecule back
        // inside: with size 10, 21 would land at -1.
        const bool escaped = s.X > twice.v || s.Y > twice.v || s.X < below.v || s.Y < below.v;
        if (escaped) {
            model.RunError = 1;
        } else {
            // Mirrors at the wall: with size 10, 12 becomes 8. Exactly 20 becomes 0, which the
            // next test takes as a hit on the opposite wall too.
            if (s.X >= size.v) {
                const Ext excess = Ext{s.X} - size;
                s.X = (Ext{s.X} - Ext{2} * excess).v;
                hit(s, &TMoleculeState::Vx, &TMoleculeState::Vy);
            }
            if (s.X <= 0) {
                s.X = -s.X;
                hit(s, &TMoleculeState::Vx, &TMoleculeState::Vy);
            }
            if (s.Y >= size.v) {
                const Ext excess = Ext{s.Y} - size;
                s.Y = (Ext{s.Y} - Ext{2} * excess).v;
                hit(s, &TMoleculeState::Vy, &TMoleculeState::Vx);
            }
            if (s.Y <= 0) {
                s.Y = -s.Y;
                hit(s, &TMoleculeState::Vy, &TMoleculeState::Vx);
            }
        }
        // Checked after each molecule, so the cap takes effect within the pass: from the next
        // molecule on DeltaEk is 0, k is 1 and hits only reflect. A cap of 0 ends the heating
        // after the first molecule.
        const Ext cap = Ext{model.MaxEl} * Ext{model.U0} * Ext{100};
        if (std::fabs(cap.v) <= std::fabs(model.SuppliedEnergy)) model.DeltaEk = 0;
    }
}

void Step(TModel& model, MolvexCore::TMethod method)
{
    switch (method) {
    case MolvexCore::TMethod::Verlet: StepVerlet(model); break;
    case MolvexCore::TMethod::RungeKutta2: StepRungeKutta2(model); break;
    case MolvexCore::TMethod::Euler: StepEuler(model); break;
    default: break;
    }
}

} // namespace BaselinePasses
