#include "FloatFault.hpp"
#include "Model.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace MolvexCore {

namespace {

std::int32_t Incremented(std::int32_t count)
{
    // A 32-bit counter that wraps like the integer it is, without signed overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

// A hit that reverses the component `reversed`, `other` being the other one.
void Hit(TModel& model, TMoleculeState& s, Real TMoleculeState::*reversed, Real TMoleculeState::*other)
{
    const TExt vx2 = TExt{s.Vx} * TExt{s.Vx};
    const TExt vy2 = TExt{s.Vy} * TExt{s.Vy};
    const TExt gainFactor = TExt{model.DeltaEk} * TExt{model.Mass};
    model.SuppliedEnergy = (TExt{model.SuppliedEnergy} + (vx2 + vy2) * gainFactor / TExt{2}).v;
    const TExt k = Sqrt(TExt{model.DeltaEk} + TExt{1});
    s.*reversed = (-k * TExt{s.*reversed}).v;
    s.*other = (k * TExt{s.*other}).v;
    model.WallHits = Incremented(model.WallHits);
}

// The four walls in their order, for a molecule inside the escape bound.
void Reflect(TModel& model, TMoleculeState& s, TExt size)
{
    if (s.X >= size.v) {
        const TExt excess = TExt{s.X} - size;
        s.X = (TExt{s.X} - TExt{2} * excess).v;
        Hit(model, s, &TMoleculeState::Vx, &TMoleculeState::Vy);
    }
    if (s.X <= 0) {
        s.X = -s.X;
        Hit(model, s, &TMoleculeState::Vx, &TMoleculeState::Vy);
    }
    if (s.Y >= size.v) {
        const TExt excess = TExt{s.Y} - size;
        s.Y = (TExt{s.Y} - TExt{2} * excess).v;
        Hit(model, s, &TMoleculeState::Vy, &TMoleculeState::Vx);
    }
    if (s.Y <= 0) {
        s.Y = -s.Y;
        Hit(model, s, &TMoleculeState::Vy, &TMoleculeState::Vx);
    }
}

} // namespace

// Mirror reflection at the four walls; every hit multiplies the molecule's kinetic energy by
// 1 + DeltaEk and books the difference in SuppliedEnergy.
// The escape bound and the cap depend on no molecule, so they are formed once and tested once;
// only if that faults is the loop run in the literal order, which raises it at the exact place.
void TModel::ApplyWalls()
{
    ClearFloatFaults();
    const Real twice = 2 * VesselSize;
    const Real cap = MaxEl * U0 * 100;
    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        ApplyWallsLiteral();
        return;
    }
    const TExt size{VesselSize};
    const Real below = -VesselSize;

    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = Molecules[i].Cur;
        // A molecule far outside is only flagged: reflecting it would not bring it back, and the
        // molecules after it still deserve their walls.
        const bool escaped = s.X > twice || s.Y > twice || s.X < below || s.Y < below;
        if (escaped) {
            RunError = 1;
        } else {
            Reflect(*this, s, size);
        }
        // The cap bounds the magnitude of the total, withdrawal included.
        if (std::fabs(cap) <= std::fabs(SuppliedEnergy)) DeltaEk = 0;
    }
}

// The same with the bounds formed afresh and checked for every molecule, as written: run only
// when forming them faults, so that the fault arises at molecule 1 with its walls applied as far
// as the literal order gets.
void TModel::ApplyWallsLiteral()
{
    const TExt size{VesselSize};

    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = Molecules[i].Cur;
        const TExt twice = TExt{2} * size;
        const TExt below = -size;
        // A molecule far outside is only flagged: reflecting it would not bring it back, and the
        // molecules after it still deserve their walls.
        const bool escaped = s.X > twice.v || s.Y > twice.v || s.X < below.v || s.Y < below.v;
        if (escaped) {
            RunError = 1;
        } else {
            Reflect(*this, s, size);
        }
        // The cap bounds the magnitude of the total, withdrawal included.
        const TExt cap = TExt{MaxEl} * TExt{U0} * TExt{100};
        if (std::fabs(cap.v) <= std::fabs(SuppliedEnergy)) DeltaEk = 0;
    }
}

} // namespace MolvexCore
