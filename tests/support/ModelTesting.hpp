#pragma once

// Helpers shared by the model's tests: fresh models, random states and bit-exact comparison.

#include "Model.hpp"
#include "ModelParameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>

namespace ModelTesting {

using MolvexCore::MoleculeCount;
using MolvexCore::Real;
using MolvexCore::TModel;
using MolvexCore::TMolecule;
using MolvexCore::TMoleculeState;
using MolvexCore::TStateKind;

// The start panel's defaults, CGS units.
inline const Real DefaultVesselSize = MolvexCore::DefaultParameters().VesselSize;
inline const Real DefaultR0 = MolvexCore::DefaultParameters().R0;
inline const Real DefaultU0 = MolvexCore::DefaultParameters().U0;
inline const Real DefaultMass = MolvexCore::DefaultParameters().Mass;
// The field's strength when it is switched on: the gravity field's default text.
inline constexpr Real StandardGravity = 980.665L;

// Heap-allocated: the model carries a 101 x 101 table of scratch potentials.
inline std::unique_ptr<TModel> DefaultModel()
{
    auto model = std::make_unique<TModel>();
    MolvexCore::ApplyParameters(MolvexCore::DefaultParameters(), *model);
    return model;
}

inline std::unique_ptr<TModel> CopyOf(const TModel& model) { return std::make_unique<TModel>(model); }

inline TMoleculeState& StateOf(TModel& model, int i, TStateKind state)
{
    return state == TStateKind::Cur ? model.Molecules[i].Cur : model.Molecules[i].Next;
}

// Every field of Cur and Next random: positions anywhere in the vessel, velocities of about
// `speed`, forces arbitrary (a pass must overwrite them).
inline void Scatter(TModel& model, std::uint32_t seed, Real speed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto fill = [&](TMoleculeState& s) {
        s.X = model.VesselSize * Real(unit(random));
        s.Y = model.VesselSize * Real(unit(random));
        s.Vx = speed * Real(2 * unit(random) - 1);
        s.Vy = speed * Real(2 * unit(random) - 1);
        s.Fx = Real(unit(random)) * 1e-6L;
        s.Fy = Real(unit(random)) * -1e-6L;
    };
    for (int i = 1; i <= MoleculeCount; ++i) {
        fill(model.Molecules[i].Cur);
        fill(model.Molecules[i].Next);
        model.Molecules[i].Liquid = unit(random) < 0.5;
    }
}

// The speed of a molecule whose kinetic energy is `ek` U0.
inline Real SpeedFor(const TModel& model, Real ek) { return std::sqrt(ek * 2 * model.U0 / model.Mass); }

inline std::string Hex(Real x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%La", x);
    return text;
}

// The 80 bits of the value; the padding of the 16-byte object is not part of it.
inline bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// For EXPECT_PRED_FORMAT2: bit-identical, with both values shown in hexadecimal on failure.
inline testing::AssertionResult BitEqual(const char* aText, const char* bText, Real a, Real b)
{
    if (SameBits(a, b)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << aText << " = " << Hex(a) << " differs from " << bText << " = " << Hex(b);
}

#define EXPECT_BITEQ(a, b) EXPECT_PRED_FORMAT2(::ModelTesting::BitEqual, a, b)

// EXPECT_NEAR in extended precision: GoogleTest's own converts its operands to double.
inline testing::AssertionResult RealNear(const char* aText, const char* bText, const char*, Real a, Real b,
                                         Real tolerance)
{
    if (std::fabs(a - b) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << aText << " = " << Hex(a) << " and " << bText << " = " << Hex(b)
                                       << " differ by " << Hex(std::fabs(a - b)) << ", more than " << Hex(tolerance);
}

#define EXPECT_REAL_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(::ModelTesting::RealNear, a, b, tolerance)

inline void ExpectSameState(const TMoleculeState& a, const TMoleculeState& b)
{
    EXPECT_BITEQ(a.X, b.X);
    EXPECT_BITEQ(a.Y, b.Y);
    EXPECT_BITEQ(a.Vx, b.Vx);
    EXPECT_BITEQ(a.Vy, b.Vy);
    EXPECT_BITEQ(a.Fx, b.Fx);
    EXPECT_BITEQ(a.Fy, b.Fy);
}

inline void ExpectSameMolecules(const TModel& a, const TModel& b)
{
    for (int i = 1; i <= MoleculeCount; ++i) {
        SCOPED_TRACE("molecule " + std::to_string(i));
        ExpectSameState(a.Molecules[i].Cur, b.Molecules[i].Cur);
        ExpectSameState(a.Molecules[i].Next, b.Molecules[i].Next);
        EXPECT_EQ(a.Molecules[i].Liquid, b.Molecules[i].Liquid);
    }
}

// The accumulators that follow from the start state and the steps, and the wall energy gain.
inline void ExpectSameAccumulators(const TModel& a, const TModel& b)
{
    for (const auto& field : MolvexCore::RealAccumulators) {
        if (field.Kind == MolvexCore::TAccumulatorKind::Trajectory) {
            EXPECT_PRED_FORMAT2(BitEqual, a.*field.Member, b.*field.Member) << field.Name;
        }
    }
    for (const auto& field : MolvexCore::CountAccumulators) {
        if (field.Kind == MolvexCore::TAccumulatorKind::Trajectory) {
            EXPECT_EQ(a.*field.Member, b.*field.Member) << field.Name;
        }
    }
    EXPECT_BITEQ(a.DeltaEk, b.DeltaEk);
}

inline void ExpectSameMeasurements(const TModel& a, const TModel& b)
{
    EXPECT_BITEQ(a.SumSpeed, b.SumSpeed);
    EXPECT_BITEQ(a.SumSpeedSqr, b.SumSpeedSqr);
    EXPECT_BITEQ(a.TotalEk, b.TotalEk);
    EXPECT_BITEQ(a.TotalEp, b.TotalEp);
    EXPECT_BITEQ(a.LiquidEk, b.LiquidEk);
    EXPECT_BITEQ(a.GasEk, b.GasEk);
    EXPECT_EQ(a.LiquidCount, b.LiquidCount);
    EXPECT_EQ(a.GasCount, b.GasCount);
}

// Molecules and every accumulator of the trajectory.
inline void ExpectSameModel(const TModel& a, const TModel& b)
{
    ExpectSameMolecules(a, b);
    ExpectSameAccumulators(a, b);
}

// The smallest pair distance of one state, every pair once, r formed as the force pass forms it.
inline Real SmallestDistance(TModel& model, TStateKind state)
{
    Real smallest = 2147483647;
    for (int i = 1; i <= MoleculeCount; ++i) {
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const TMoleculeState& si = StateOf(model, i, state);
            const TMoleculeState& sj = StateOf(model, j, state);
            const Real dy = sj.Y - si.Y;
            const Real dx = sj.X - si.X;
            smallest = std::fmin(smallest, std::sqrt(dy * dy + dx * dx));
        }
    }
    return smallest;
}

// The three integrators under one name each, for parameterised tests.
using Method = MolvexCore::TMethod;

inline const char* NameOf(Method method)
{
    switch (method) {
    case Method::Verlet: return "Verlet";
    case Method::RungeKutta2: return "RungeKutta2";
    case Method::Euler: return "Euler";
    }
    return "Unknown";
}

// One iteration of the run loop with a fixed step: integrate, measure, commit, walls.
inline void Iterate(TModel& model, Method method)
{
    model.Step(method);
    model.MeasureSystem();
    model.CommitStep();
    model.ApplyWalls();
}

inline const Method AllMethods[] = {Method::Verlet, Method::RungeKutta2, Method::Euler};

inline std::string MethodName(const testing::TestParamInfo<Method>& info) { return NameOf(info.param); }

} // namespace ModelTesting

namespace MolvexCore {

// Found by argument-dependent lookup: a method row prints as its name.
inline void PrintTo(TMethod method, std::ostream* out) { *out << ModelTesting::NameOf(method); }

} // namespace MolvexCore
