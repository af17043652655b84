// What the paired passes add to the literal order: potentials taken over from the force pass only
// for positions it saw, pairs of doubles given up where they cannot hold a value, and the walls'
// bounds formed once with the fault of forming them still raised at molecule 1.
#include "FloatFault.hpp"
#include "LiteralReference.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
namespace Literal = LiteralReference;
using TestRows::PrintTo;

std::unique_ptr<TModel> HotModel(std::uint32_t seed)
{
    auto model = DefaultModel();
    model->TimeStep = 2e-15L;
    Scatter(*model, seed, SpeedFor(*model, 5));
    model->AccumulateForces(TStateKind::Cur, false);
    return model;
}

void ExpectMeasuredAsLiteral(TModel& model)
{
    auto literal = CopyOf(model);
    model.MeasureSystem();
    Literal::MeasureSystem(*literal);
    ExpectSameModel(model, *literal);
}

struct ChangeCase {
    const char* name;
    void (*change)(TModel&); // between the force pass and the measurement
};

// The force pass leaves the potentials of its positions for the measurement; whatever changed
// since must be evaluated afresh, the rest taken over.
const ChangeCase ChangeCases[] = {
    {"Nothing", [](TModel&) {}},
    {"OneMoleculeMoved", [](TModel& m) { m.Molecules[37].Cur.X = std::nextafter(m.Molecules[37].Cur.X, Real(1)); }},
    {"FirstAndLastMoved",
     [](TModel& m) {
         m.Molecules[1].Cur.Y *= 0.5L;
         m.Molecules[100].Cur.X *= 0.5L;
     }},
    {"AllMoved", [](TModel& m) { Scatter(m, 99, 0); }},
    {"R0Changed", [](TModel& m) { m.R0 *= 1.25L; }},
    {"U0Changed", [](TModel& m) { m.U0 = std::nextafter(m.U0, Real(0)); }},
};

class PotentialCache : public testing::TestWithParam<ChangeCase> {};

TEST_P(PotentialCache, MeasurementAfterAChangeEqualsLiteral)
{
    for (const TStateKind state : {TStateKind::Cur, TStateKind::Next}) {
        SCOPED_TRACE(state == TStateKind::Cur ? "Cur" : "Next");
        auto model = HotModel(21);
        if (state == TStateKind::Next)
            for (int i = 1; i <= MoleculeCount; ++i) model->Molecules[i].Cur = model->Molecules[i].Next;
        model->AccumulateForces(state, true);
        GetParam().change(*model);
        ExpectMeasuredAsLiteral(*model);
        ExpectMeasuredAsLiteral(*model); // the slot it completed
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, PotentialCache, testing::ValuesIn(ChangeCases), TestRows::RowName);

// Runs in which the walls move molecules between one iteration's force pass and the next
// measurement, every iteration compared; a second force pass of the same state in between must
// not leave the measurement a stale slot.
class PotentialCacheRun : public testing::TestWithParam<Method> {};

TEST_P(PotentialCacheRun, WallHitsEveryFewIterations)
{
    auto fast = DefaultModel();
    fast->TimeStep = 2e-14L;
    fast->DeltaEk = 0.05L;
    fast->MaxEl = 10;
    Scatter(*fast, 23, SpeedFor(*fast, 40));
    fast->AccumulateForces(TStateKind::Cur, false);
    auto literal = CopyOf(*fast);
    for (int n = 0; n < 60; ++n) {
        SCOPED_TRACE("iteration " + std::to_string(n));
        fast->Step(GetParam());
        if (n % 7 == 3) fast->AccumulateForces(TStateKind::Next, false);
        fast->MeasureSystem();
        fast->CommitStep();
        fast->ApplyWalls();
        Literal::Step(*literal, GetParam());
        if (n % 7 == 3) Literal::AccumulateForces(*literal, TStateKind::Next, false);
        Literal::MeasureSystem(*literal);
        literal->CommitStep();
        literal->ApplyWalls();
        ExpectSameModel(*fast, *literal);
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_GT(fast->WallHits, 10) << "the run should move molecules at the walls often";
}

INSTANTIATE_TEST_SUITE_P(Methods, PotentialCacheRun, testing::ValuesIn(AllMethods), MethodName);

struct RangeCase {
    const char* name;
    Real lengthScale; // positions, vessel and R0
    Real energyScale; // U0
};

// Lengths below the doubles' normal range or beyond their largest value, energies beyond it: no
// pair of doubles can hold these, so the extended passes must take over. A NaN position is no
// fault to the force pass, but the phase test's comparison is one: it must still be raised.
const RangeCase RangeCases[] = {
    {"LengthsBelowDoubleRange", 1e-300L, 1},
    {"LengthsBeyondDoubleRange", 1e+320L, 1},
    {"EnergiesBeyondDoubleRange", 1, 1e+330L},
    {"NaNPosition", 1, 1},
};

class PairedFallback : public testing::TestWithParam<RangeCase> {};

TEST_P(PairedFallback, ForcePassAndMeasurementEqualLiteral)
{
    const RangeCase& c = GetParam();
    auto model = HotModel(25);
    model->VesselSize *= c.lengthScale;
    model->R0 *= c.lengthScale;
    model->U0 *= c.energyScale;
    for (int i = 1; i <= MoleculeCount; ++i)
        for (TMoleculeState* s : {&model->Molecules[i].Cur, &model->Molecules[i].Next}) {
            s->X *= c.lengthScale;
            s->Y *= c.lengthScale;
        }
    if (std::string(c.name) == "NaNPosition") model->Molecules[40].Next.Y = std::numeric_limits<Real>::quiet_NaN();

    auto literal = CopyOf(*model);
    model->AccumulateForces(TStateKind::Next, true);
    Literal::AccumulateForces(*literal, TStateKind::Next, true);
    ExpectSameModel(*model, *literal);

    model->CommitStep();
    literal->CommitStep();
    if (std::string(c.name) == "NaNPosition") {
        EXPECT_THROW(model->MeasureSystem(), TFloatFault);
        return;
    }
    model->MeasureSystem();
    Literal::MeasureSystem(*literal);
    ExpectSameModel(*model, *literal);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PairedFallback, testing::ValuesIn(RangeCases), TestRows::RowName);

// Molecule 1 beyond the right wall, molecule 2 too. The escape bound 2 VesselSize is formed before
// molecule 1 is looked at, the cap after its walls: a fault of either keeps that place.
struct BoundFaultCase {
    const char* name;
    Real vesselSize, maxEl;
    bool firstReflected;
};

class WallBoundFaults : public testing::TestWithParam<BoundFaultCase> {};

TEST_P(WallBoundFaults, RaisedAtMoleculeOne)
{
    const BoundFaultCase& c = GetParam();
    TModel model;
    model.VesselSize = c.vesselSize;
    model.Mass = 2;
    model.U0 = 1e4000L;
    model.MaxEl = c.maxEl;
    for (int i = 1; i <= MoleculeCount; ++i) {
        model.Molecules[i].Cur.X = c.vesselSize * (i <= 2 ? 1.5L : 0.5L);
        model.Molecules[i].Cur.Y = c.vesselSize * 0.5L;
        model.Molecules[i].Cur.Vx = 3;
    }
    ASSERT_RAISES(model.ApplyWalls(), TFloatFault, "Floating point overflow");
    EXPECT_EQ(model.WallHits, c.firstReflected ? 1 : 0);
    EXPECT_EQ(model.Molecules[1].Cur.Vx, c.firstReflected ? -3 : 3);
    EXPECT_EQ(model.Molecules[2].Cur.Vx, 3);
    EXPECT_BITEQ(model.Molecules[2].Cur.X, c.vesselSize * 1.5L);
}

INSTANTIATE_TEST_SUITE_P(Bounds, WallBoundFaults,
                         testing::Values(BoundFaultCase{"EscapeBoundOverflows", 1e4932L, 1, false},
                                         BoundFaultCase{"CapOverflows", 1, 1e4000L, true}),
                         TestRows::RowName);

} // namespace
