// The three integrators. Each phase runs over all molecules before the next begins, and every
// formula keeps its written order: dt = TimeStep, m = Mass.
#include "FloatFault.hpp"
#include "Model.hpp"

namespace MolvexCore {

namespace {

// Next position from the old force: (dt dt F) / (m 2) + (V dt + X), quotient and bracket first.
Real TaylorPosition(Real x, Real v, Real f, Real dt, Real m)
{
    const Ext quotient = Ext{dt} * Ext{dt} * Ext{f} / (Ext{m} * Ext{2});
    const Ext bracket = Ext{v} * Ext{dt} + Ext{x};
    return (quotient + bracket).v;
}

} // namespace

void Model::StepVerlet()
{
    ClearFloatFaults();
    const Real dt = TimeStep;
    const Real m = Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mol = Molecules[i];
        mol.Next.X = TaylorPosition(mol.Cur.X, mol.Cur.Vx, mol.Cur.Fx, dt, m);
        mol.Next.Y = TaylorPosition(mol.Cur.Y, mol.Cur.Vy, mol.Cur.Fy, dt, m);
    }
    AccumulateForces(TStateKind::Next, true);
    ClearFloatFaults();
    // The velocity from the mean of the old and new accelerations.
    const auto velocity = [&](Real v, Real oldForce, Real newForce) {
        const Ext oldAcceleration = Ext{oldForce} / Ext{m};
        const Ext newAcceleration = Ext{newForce} / Ext{m};
        return ((oldAcceleration + newAcceleration) * Ext{dt} / Ext{2} + Ext{v}).v;
    };
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mol = Molecules[i];
        mol.Next.Vx = velocity(mol.Cur.Vx, mol.Cur.Fx, mol.Next.Fx);
        mol.Next.Vy = velocity(mol.Cur.Vy, mol.Cur.Fy, mol.Next.Fy);
    }
}

void Model::StepRungeKutta2()
{
    ClearFloatFaults();
    const Real dt = TimeStep;
    const Real m = Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mol = Molecules[i];
        mol.Next.X = TaylorPosition(mol.Cur.X, mol.Cur.Vx, mol.Cur.Fx, dt, m);
        mol.Next.Y = TaylorPosition(mol.Cur.Y, mol.Cur.Vy, mol.Cur.Fy, dt, m);
    }
    AccumulateForces(TStateKind::Next, true);
    ClearFloatFaults();
    // First order from the old force, then the change of force over the step as the second-order
    // part: (V + (F dt) / m) + ((F' - F) dt) / (m 2).
    const auto velocity = [&](Real v, Real oldForce, Real newForce) {
        const Ext firstOrder = Ext{v} + Ext{oldForce} * Ext{dt} / Ext{m};
        const Ext change = (Ext{newForce} - Ext{oldForce}) * Ext{dt};
        const Ext secondOrder = change / (Ext{m} * Ext{2});
        return (firstOrder + secondOrder).v;
    };
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mol = Molecules[i];
        mol.Next.Vx = velocity(mol.Cur.Vx, mol.Cur.Fx, mol.Next.Fx);
        mol.Next.Vy = velocity(mol.Cur.Vy, mol.Cur.Fy, mol.Next.Fy);
    }
}

// Semi-implicit Euler: forces at the current positions, the new velocity, then the position
// with the new velocity. Next.Fx and Next.Fy are left as they were.
void Model::StepEuler()
{
    AccumulateForces(TStateKind::Cur, true);
    ClearFloatFaults();
    const Real dt = TimeStep;
    const Real m = Mass;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mol = Molecules[i];
        mol.Next.Vx = (Ext{mol.Cur.Fx} * Ext{dt} / Ext{m} + Ext{mol.Cur.Vx}).v;
        mol.Next.Vy = (Ext{mol.Cur.Fy} * Ext{dt} / Ext{m} + Ext{mol.Cur.Vy}).v;
    }
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mol = Molecules[i];
        mol.Next.X = (Ext{mol.Next.Vx} * Ext{dt} + Ext{mol.Cur.X}).v;
        mol.Next.Y = (Ext{mol.Next.Vy} * Ext{dt} + Ext{mol.Cur.Y}).v;
    }
}

void Model::CommitStep()
{
    for (int i = 1; i <= MoleculeCount; ++i) Molecules[i].Cur = Molecules[i].Next;
}

} // namespace MolvexCore
