#pragma once

#include "Real.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

namespace MolvexCore {

// Kinematic state of one molecule at one instant.
struct TMoleculeState {
    Real X = 0; // x coordinate, to the right
    Real Y = 0; // y coordinate, downward on the scene; the field pulls towards +Y
    Real Vx = 0;
    Real Vy = 0;
    Real Fx = 0; // total force: pair forces plus field
    Real Fy = 0;
};

struct TMolecule {
    TMoleculeState Cur;
    // Scratch: meaningful only between an integrator and the CommitStep of the same iteration.
    TMoleculeState Next;
    bool Liquid = false; // phase of the state the iteration began with
};

// Which state of the molecules a force pass works on.
enum class TStateKind { Cur, Next };

// The integration methods, numbered as the method group's items.
enum class TMethod : std::int32_t { Verlet = 0, RungeKutta2 = 1, Euler = 2 };

// What a run accumulates; BeginRun resets part of it, the measurements overwrite the rest.
struct TRunAccumulators {
    Real StartMoment = 0;    // local date and time of the start, in days
    Real ModelTime = 0;      // model time run so far
    Real TimeStep = 0;       // the step the integrators use
    Real WallClock = 0;      // seconds since StartMoment
    Real SumSpeed = 0;       // sum of the speeds
    Real SumSpeedSqr = 0;    // sum of the squared speeds
    Real MinDistance = 0;    // smallest pair distance of the last tracked force pass
    Real SuppliedEnergy = 0; // energy added through the walls since the start
    Real TotalEk = 0;
    Real TotalEp = 0; // every pair counted once
    Real LiquidEk = 0;
    Real GasEk = 0;
    std::int32_t LiquidCount = 0;
    std::int32_t GasCount = 0;
    std::int32_t Iteration = 0;
    std::int32_t WallHits = 0;
    std::int32_t RunError = 0; // 1 once a molecule was found far outside the vessel
};

// How a field of the accumulators is treated by the code that walks them all.
enum class TAccumulatorKind {
    Trajectory, // follows from the start state and the steps alone: hashed and compared
    Time,       // model time, step and iteration: depend on the step rule and the loop
    Clock,      // the wall clock: never the same twice
};

template <class T>
struct TAccumulatorField {
    const char* Name;
    T TRunAccumulators::*Member;
    TAccumulatorKind Kind;
    bool ResetAtStart; // set to zero by BeginRun (Iteration to 1, StartMoment to the clock)
};

// The one list of the accumulators: reset, dumps, saved runs, hashes and comparisons walk it,
// reals before counts, each in this order.
inline constexpr TAccumulatorField<Real> RealAccumulators[] = {
    {"ModelTime", &TRunAccumulators::ModelTime, TAccumulatorKind::Time, true},
    {"TimeStep", &TRunAccumulators::TimeStep, TAccumulatorKind::Time, true},
    {"MinDistance", &TRunAccumulators::MinDistance, TAccumulatorKind::Trajectory, false},
    {"SumSpeed", &TRunAccumulators::SumSpeed, TAccumulatorKind::Trajectory, false},
    {"SumSpeedSqr", &TRunAccumulators::SumSpeedSqr, TAccumulatorKind::Trajectory, false},
    {"TotalEk", &TRunAccumulators::TotalEk, TAccumulatorKind::Trajectory, false},
    {"TotalEp", &TRunAccumulators::TotalEp, TAccumulatorKind::Trajectory, false},
    {"LiquidEk", &TRunAccumulators::LiquidEk, TAccumulatorKind::Trajectory, false},
    {"GasEk", &TRunAccumulators::GasEk, TAccumulatorKind::Trajectory, false},
    {"SuppliedEnergy", &TRunAccumulators::SuppliedEnergy, TAccumulatorKind::Trajectory, true},
    {"StartMoment", &TRunAccumulators::StartMoment, TAccumulatorKind::Clock, true},
    {"WallClock", &TRunAccumulators::WallClock, TAccumulatorKind::Clock, true},
};
inline constexpr TAccumulatorField<std::int32_t> CountAccumulators[] = {
    {"LiquidCount", &TRunAccumulators::LiquidCount, TAccumulatorKind::Trajectory, false},
    {"GasCount", &TRunAccumulators::GasCount, TAccumulatorKind::Trajectory, false},
    {"WallHits", &TRunAccumulators::WallHits, TAccumulatorKind::Trajectory, true},
    {"RunError", &TRunAccumulators::RunError, TAccumulatorKind::Trajectory, true},
    {"Iteration", &TRunAccumulators::Iteration, TAccumulatorKind::Time, true},
};

// The whole simulation: parameters, molecule table and run accumulators. The window has one,
// each sweep worker its own; everything starts at zero. Nothing static is written during a run.
class TModel : public TRunAccumulators {
public:
    // Indices 1..MoleculeCount; element 0 exists only so that indices read as in the formulas.
    std::array<TMolecule, MoleculeCount + 1> Molecules{};

    // Parameters, set from the start panel at every Start.
    Real VesselSize = 0;       // side of the square vessel
    Real R0 = 0;               // distance at which the pair potential is zero
    Real U0 = 0;               // energy parameter of the potential (4 epsilon)
    Real Mass = 0;             // mass of one molecule
    Real Boltzmann = 0;        // turns energies into temperatures
    Real Gravity = 0;          // acceleration of the uniform field along +Y, 0 when switched off
    Real StepParam = 0;        // parameter of the heuristic time-step rule
    Real BaseTimeStep = 0;     // time step entered by the user
    Real StartEk = 0;          // start kinetic energy per molecule, in units of U0
    Real DeltaEk = 0;          // relative kinetic energy gain per wall hit; 0 once the cap is reached
    Real MaxEl = 0;            // cap on the supplied energy, per molecule, in units of U0
    std::int32_t FormKind = 0; // 0 square grid, 1 hexagonal packing
    std::int32_t StepKind = 0; // 0 base, 1 adaptive, 2 heuristic

    // Temperature of the walls, in kelvin, set between iterations by the run's changes; 0 keeps
    // the multiplicative supply rule of DeltaEk.
    Real WallTemperature = 0;
    // The top wall as a piston: where it is along Y (0 at the vessel's own top) and its velocity
    // along +Y over the step being integrated; both 0 unless a run moves it.
    Real PistonY = 0;
    Real PistonSpeed = 0;

    // The interaction law: see InteractionLaw.cpp.
    Real PairPotential(Real r) const;
    Real PairForce(Real r) const;
    Real Weight(Real m) const;
    void AccumulateForces(TStateKind state, bool track);

    void Seed(std::uint32_t seed) { random_.seed(seed); }
    // The generator as it stands, for saved runs to carry it.
    const std::mt19937& RandomEngine() const { return random_; }
    void SetRandomEngine(const std::mt19937& engine) { random_ = engine; }
    std::int32_t RandomBetween(std::int32_t a, std::int32_t b);
    void SetupMolecules();

    // The one dispatch on the method; an index outside the three integrates nothing.
    void Step(TMethod method);
    void StepVerlet();
    void StepRungeKutta2();
    void StepEuler();
    void CommitStep();

    void ApplyWalls();
    void MeasureSystem();
    // Every velocity of Cur changes sign: with a time-reversible integrator the run retraces.
    void ReverseVelocities();

private:
    void TaylorPositionsAndNewForces();
    bool AccumulateForcesPaired(TStateKind state, bool track);
    void AccumulateForcesExtended(TStateKind state, bool track);
    void AccumulateForcesLiteral(TStateKind state, bool track);
    bool MeasureSystemPaired();
    void MeasureSystemExtended();
    void MeasureSystemLiteral();
    void ApplyWallsLiteral();
    void ApplyChangedWalls();

    std::mt19937 random_;

    // Scratch of the fast passes, so that a fault leaves the table exactly as the literal
    // order would, and nothing is allocated per iteration.
    std::array<Real, MoleculeCount + 1> forceX_{};
    std::array<Real, MoleculeCount + 1> forceY_{};
    // One molecule's pair terms and distances with the partners above it.
    std::array<Real, MoleculeCount + 1> termX_{};
    std::array<Real, MoleculeCount + 1> termY_{};
    std::array<Real, MoleculeCount + 1> distance_{};
    // One phase of an integrator, x and y, before it is known to be free of faults.
    std::array<Real, MoleculeCount + 1> phaseX_{};
    std::array<Real, MoleculeCount + 1> phaseY_{};
    // lowerPotential_[j][i], i < j: PairPotential of the pair, kept for j's own sum.
    std::array<std::array<Real, MoleculeCount + 1>, MoleculeCount + 1> lowerPotential_{};
    std::array<bool, MoleculeCount + 1> liquid_{};

    // The paired passes keep their scratch as pairs of doubles (see InteractionLaw.hpp): an
    // extended load or store is microcoded and costs more than the division it feeds.
    template <class T>
    using TRow = std::array<T, MoleculeCount + 1>;
    TRow<double> xHi_{}, xLo_{}, yHi_{}, yLo_{};             // the positions of the pass
    TRow<double> rHi_{}, rLo_{}, pairHi_{}, pairLo_{};       // one row's distances and pair forces
    TRow<double> sumXHi_{}, sumXLo_{}, sumYHi_{}, sumYLo_{}; // force sums over the lower partners

    // The exact bits of a real, for keys.
    struct TBits {
        std::uint64_t significand = 0;
        std::uint16_t exponent = 0;
        bool operator==(const TBits&) const = default;
    };
    static TBits BitsOf(Real x)
    {
        TBits bits;
        std::memcpy(&bits.significand, &x, sizeof bits.significand);
        std::memcpy(&bits.exponent, reinterpret_cast<const unsigned char*>(&x) + sizeof bits.significand,
                    sizeof bits.exponent);
        return bits;
    }
    // Pair potentials of one set of positions, the pair (i, j), i < j, at [i][j] only: the passes
    // fill it row by row, and the sums over the partners below read four neighbouring entries of
    // a column at a time. A force pass fills one slot, the measurement reads the slot whose keys
    // match Cur; two slots, because the second-order methods measure Cur after the force pass on
    // Next.
    struct TPotentialCache {
        bool valid = false;
        TBits r0, u0;
        TRow<TBits> x, y;
        std::array<TRow<double>, MoleculeCount + 1> hi, lo;
    };
    std::array<TPotentialCache, 2> potentials_{};
    int lastPotentials_ = 0; // the slot the last force pass filled
    TRow<bool> moved_{};
    TRow<Real> upperEp_{}, ep_{}; // potential energies over the partners above, and over all
};

} // namespace MolvexCore
