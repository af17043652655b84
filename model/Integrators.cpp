// The three integrators. Each phase runs over all molecules before the next begins, and every
// formula keeps its written order: dt = TimeStep, m = Mass.
#include "FloatFault.hpp"
#include "Model.hpp"

#include <cfenv>

namespace MolvexCore {

namespace {

// Each formula once, for plain reals (a phase's fast run) and for checked ones (its replay).

// (dt dt F) / (m 2) + (V dt + X): quotient and bracket first, then their sum.
template <class T>
T TaylorPosition(T x, T v, T f, T dt, T m)
{
    const T product = dt * dt * f;
    const T quotient = product / (m * T{2});
    const T bracket = v * dt + x;
    return quotient + bracket;
}

// From the mean of the old and new accelerations.
template <class T>
T VerletVelocity(T v, T oldForce, T newForce, T dt, T m)
{
    const T oldAcceleration = oldForce / m;
    const T newAcceleration = newForce / m;
    return (oldAcceleration + newAcceleration) * dt / T{2} + v;
}

// First order from the old force, then the change of force over the step as the second-order
// part: (V + (F dt) / m) + ((F' - F) dt) / (m 2).
template <class T>
T RungeKuttaVelocity(T v, T oldForce, T newForce, T dt, T m)
{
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

// One phase: for every molecule in index order, the x and then the y value of one field of Next,
// from formula(zero of the number type, molecule, axis). It runs unchecked into scratch with one
// test of the flags at its end, because a test per operation would cost more than the phase.
// Only on a fault is it replayed checked straight into Next, which raises at the exact molecule
// and operation, with the molecules before it written and the later ones untouched.
template <class Formula>
void RunPhase(std::array<TMolecule, MoleculeCount + 1>& molecules, std::array<Real, MoleculeCount + 1>& scratchX,
              std::array<Real, MoleculeCount + 1>& scratchY, Real TMoleculeState::*Axis::*field, const Formula& formula)
{
    ClearFloatFaults();
    for (int i = 1; i <= MoleculeCount; ++i) {
        scratchX[i] = formula(Real{}, molecules[i], AxisX);
        scratchY[i] = formula(Real{}, molecules[i], AxisY);
    }
    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        for (int i = 1; i <= MoleculeCount; ++i) {
            molecules[i].Next.*(AxisX.*field) = formula(TExt{}, molecules[i], AxisX).v;
            molecules[i].Next.*(AxisY.*field) = formula(TExt{}, molecules[i], AxisY).v;
        }
        return;
    }
    for (int i = 1; i <= MoleculeCount; ++i) {
        molecules[i].Next.*(AxisX.*field) = scratchX[i];
        molecules[i].Next.*(AxisY.*field) = scratchY[i];
    }
}

} // namespace

// The first half of both second-order methods: positions from the old forces, then the forces
// at the new positions with MinDistance tracked.
void TModel::TaylorPositionsAndNewForces()
{
    const Real dt = TimeStep;
    const Real m = Mass;
    RunPhase(Molecules, phaseX_, phaseY_, &Axis::position, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return TaylorPosition(T{mol.Cur.*a.position}, T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{dt}, T{m});
    });
    AccumulateForces(TStateKind::Next, true);
}

void TModel::StepVerlet()
{
    TaylorPositionsAndNewForces();
    const Real dt = TimeStep;
    const Real m = Mass;
    RunPhase(Molecules, phaseX_, phaseY_, &Axis::velocity, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return VerletVelocity(T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{mol.Next.*a.force}, T{dt}, T{m});
    });
}

void TModel::StepRungeKutta2()
{
    TaylorPositionsAndNewForces();
    const Real dt = TimeStep;
    const Real m = Mass;
    RunPhase(Molecules, phaseX_, phaseY_, &Axis::velocity, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return RungeKuttaVelocity(T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{mol.Next.*a.force}, T{dt}, T{m});
    });
}

// Semi-implicit Euler: forces at the current positions, the new velocity, then the position
// with the new velocity. Next.Fx and Next.Fy are left as they were.
void TModel::StepEuler()
{
    AccumulateForces(TStateKind::Cur, true);
    const Real dt = TimeStep;
    const Real m = Mass;
    RunPhase(Molecules, phaseX_, phaseY_, &Axis::velocity, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return EulerVelocity(T{mol.Cur.*a.velocity}, T{mol.Cur.*a.force}, T{dt}, T{m});
    });
    RunPhase(Molecules, phaseX_, phaseY_, &Axis::position, [&](auto zero, const TMolecule& mol, const Axis& a) {
        using T = decltype(zero);
        return EulerPosition(T{mol.Cur.*a.position}, T{mol.Next.*a.velocity}, T{dt});
    });
}

void TModel::CommitStep()
{
    for (int i = 1; i <= MoleculeCount; ++i) Molecules[i].Cur = Molecules[i].Next;
}

void TModel::Step(TMethod method)
{
    switch (method) {
    case TMethod::Verlet: StepVerlet(); break;
    case TMethod::RungeKutta2: StepRungeKutta2(); break;
    case TMethod::Euler: StepEuler(); break;
    default: break;
    }
}

} // namespace MolvexCore
