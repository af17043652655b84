#include "FloatFault.hpp"
#include "Model.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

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

// The four walls in their order, for a molecule inside the escape bound. `hit` turns the velocity
// at a wall: hit(state, normal component, tangential component, inward direction of the normal).
template <class THit, class TTop>
void Reflect(TMoleculeState& s, TExt size, const THit& hit, const TTop& top)
{
    if (s.X >= size.v) {
        const TExt excess = TExt{s.X} - size;
        s.X = (TExt{s.X} - TExt{2} * excess).v;
        hit(s, &TMoleculeState::Vx, &TMoleculeState::Vy, Real{-1});
    }
    if (s.X <= 0) {
        s.X = -s.X;
        hit(s, &TMoleculeState::Vx, &TMoleculeState::Vy, Real{1});
    }
    if (s.Y >= size.v) {
        const TExt excess = TExt{s.Y} - size;
        s.Y = (TExt{s.Y} - TExt{2} * excess).v;
        hit(s, &TMoleculeState::Vy, &TMoleculeState::Vx, Real{-1});
    }
    top(s);
}

// The top wall where the vessel has it.
template <class THit>
void ReflectAtTop(TMoleculeState& s, const THit& hit)
{
    if (s.Y <= 0) {
        s.Y = -s.Y;
        hit(s, &TMoleculeState::Vy, &TMoleculeState::Vx, Real{1});
    }
}

void Reflect(TModel& model, TMoleculeState& s, TExt size)
{
    const auto hit = [&](TMoleculeState& state, Real TMoleculeState::*reversed, Real TMoleculeState::*other, Real) {
        Hit(model, state, reversed, other);
    };
    Reflect(s, size, hit, [&](TMoleculeState& state) { ReflectAtTop(state, hit); });
}

// A number in (0, 1) from one 32-bit draw, exact in the extended type, so that its logarithm
// is finite.
TExt OpenUniform(std::mt19937& random)
{
    const auto draw = static_cast<std::uint32_t>(random());
    return TExt{(Real(draw) + Real{0.5}) * 0x1p-32L};
}

TExt Log(TExt x) { return TExt{Checked(std::log(x.v))}; }
TExt Cos(TExt x) { return TExt{Checked(std::cos(x.v))}; }

// A wall at WallTemperature absorbs the molecule and sends it back with a velocity drawn from its
// own temperature: the normal component from the flux-weighted p(v) ~ v exp(-m v^2 / 2kT), which
// is Rayleigh's, sigma sqrt(-2 ln U); the tangential one from the Gaussian of variance kT/m by
// Box and Muller's cosine. Both from the model's generator, so a saved run continues the draws.
// The kinetic energy gained or lost is booked as the supplied energy is.
void ThermalHit(TModel& model, std::mt19937& random, TMoleculeState& s, Real TMoleculeState::*normal,
                Real TMoleculeState::*tangential, Real inward)
{
    const TExt vx2 = TExt{s.Vx} * TExt{s.Vx};
    const TExt vy2 = TExt{s.Vy} * TExt{s.Vy};
    const TExt before = vx2 + vy2;
    const TExt variance = TExt{model.Boltzmann} * TExt{model.WallTemperature} / TExt{model.Mass};
    const TExt sigma = Sqrt(variance);
    const TExt normalSpeed = sigma * Sqrt(TExt{-2} * Log(OpenUniform(random)));
    const TExt radius = Sqrt(TExt{-2} * Log(OpenUniform(random)));
    const TExt angle = TExt{2 * std::numbers::pi_v<Real>} * OpenUniform(random);
    s.*normal = (TExt{inward} * normalSpeed).v;
    s.*tangential = (sigma * radius * Cos(angle)).v;
    const TExt newVx2 = TExt{s.Vx} * TExt{s.Vx};
    const TExt newVy2 = TExt{s.Vy} * TExt{s.Vy};
    const TExt after = newVx2 + newVy2;
    const TExt exchanged = TExt{model.Mass} * (after - before) / TExt{2};
    model.SuppliedEnergy = (TExt{model.SuppliedEnergy} + exchanged).v;
    model.WallHits = Incremented(model.WallHits);
}

// The piston as a mirror moving at PistonSpeed: in its frame the normal velocity reverses, so
// v' = 2u - v, and the work it does is the kinetic energy gained, booked as the supply is.
void PistonHit(TModel& model, TMoleculeState& s)
{
    const TExt before = TExt{s.Vy} * TExt{s.Vy};
    const TExt twice = TExt{2} * TExt{model.PistonSpeed};
    s.Vy = (twice - TExt{s.Vy}).v;
    const TExt after = TExt{s.Vy} * TExt{s.Vy};
    const TExt work = TExt{model.Mass} * (after - before) / TExt{2};
    model.SuppliedEnergy = (TExt{model.SuppliedEnergy} + work).v;
    model.WallHits = Incremented(model.WallHits);
}

} // namespace

// Mirror reflection at the four walls; every hit multiplies the molecule's kinetic energy by
// 1 + DeltaEk and books the difference in SuppliedEnergy.
// The escape bound and the cap depend on no molecule, so they are formed once and tested once;
// only if that faults is the loop run in the literal order, which raises it at the exact place.
// Walls at a set temperature and a moved piston take a path of their own.
void TModel::ApplyWalls()
{
    if (WallTemperature > 0 || PistonY != 0 || PistonSpeed != 0) {
        ApplyChangedWalls();
        return;
    }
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

// The walls as a run has changed them: at a set temperature or with the supply rule, and the top
// one as a piston once it has moved. Every operation is checked as it goes, since hits are few and
// a fault must arise at its molecule. The supply's cap applies as on the vessel's own walls, to
// the total booked; thermal walls know no cap.
void TModel::ApplyChangedWalls()
{
    ClearFloatFaults();
    const TExt size{VesselSize};
    const TExt twice = TExt{2} * size;
    const TExt below = -size;
    const bool thermal = WallTemperature > 0;
    const bool piston = PistonY != 0 || PistonSpeed != 0;
    const auto hit = [this, thermal](TMoleculeState& s, Real TMoleculeState::*normal, Real TMoleculeState::*tangential,
                                     Real inward) {
        if (thermal)
            ThermalHit(*this, random_, s, normal, tangential, inward);
        else
            Hit(*this, s, normal, tangential);
    };
    const auto top = [this, piston, &hit](TMoleculeState& s) {
        if (!piston) {
            ReflectAtTop(s, hit);
        } else if (s.Y <= PistonY) {
            s.Y = (TExt{2} * TExt{PistonY} - TExt{s.Y}).v;
            PistonHit(*this, s);
        }
    };
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = Molecules[i].Cur;
        const bool escaped = s.X > twice.v || s.Y > twice.v || s.X < below.v || s.Y < below.v;
        if (escaped)
            RunError = 1;
        else
            Reflect(s, size, hit, top);
        if (thermal) continue;
        const TExt cap = TExt{MaxEl} * TExt{U0} * TExt{100};
        if (std::fabs(cap.v) <= std::fabs(SuppliedEnergy)) DeltaEk = 0;
    }
}

void TModel::ReverseVelocities()
{
    for (int i = 1; i <= MoleculeCount; ++i) {
        Molecules[i].Cur.Vx = -Molecules[i].Cur.Vx;
        Molecules[i].Cur.Vy = -Molecules[i].Cur.Vy;
    }
}

} // namespace MolvexCore
