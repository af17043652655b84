// The measured sums and the phase test: the boundary Ek = -Ep, no carry-over between calls, and
// the sums a fault leaves behind.
#include "FloatFault.hpp"
#include "LiteralReference.hpp"
#include "ModelTesting.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ModelTesting;
using MolvexCore::TFloatFault;
using TestRows::PrintTo;
namespace Literal = LiteralReference;

// The pair potential of i and j as the measurement forms its distance, X first.
Real Potential(const TModel& model, int i, int j)
{
    const TMoleculeState& si = model.Molecules[i].Cur;
    const TMoleculeState& sj = model.Molecules[j].Cur;
    return Literal::PairPotential(model, std::sqrt((sj.X - si.X) * (sj.X - si.X) + (sj.Y - si.Y) * (sj.Y - si.Y)));
}

// The potential energy of i with the 99 others in the measurement's order: above i, then below.
Real PotentialEnergy(const TModel& model, int i)
{
    Real ep = 0;
    for (int j = i + 1; j <= MoleculeCount; ++j) ep = ep + Potential(model, i, j);
    for (int j = 1; j < i; ++j) ep = ep + Potential(model, i, j);
    return ep;
}

class Measurements : public testing::Test {
protected:
    std::unique_ptr<TModel> model = DefaultModel();
};

struct BoundaryCase {
    const char* name;
    bool lighter; // the mass one unit below the one that makes Ek = -Ep exactly
    bool liquid;
};

class PhaseBoundary : public Measurements, public testing::WithParamInterface<BoundaryCase> {};

// At rest on the square grid every molecule is bound. Molecule 37 is then given exactly its
// binding energy, Ek = -Ep, which counts as gas; a hair less keeps it liquid.
TEST_P(PhaseBoundary, KineticEnergyEqualToTheBindingIsGas)
{
    model->Seed(1);
    model->SetupMolecules();
    for (int i = 1; i <= MoleculeCount; ++i) model->Molecules[i].Cur.Vx = model->Molecules[i].Cur.Vy = 0;
    const int probe = 37;
    const Real ep = PotentialEnergy(*model, probe);
    ASSERT_LT(ep, 0);
    // Ek = (1 + 0) Mass / 2 = -Ep, exactly.
    model->Molecules[probe].Cur.Vx = 1;
    model->Mass = -2 * ep;
    if (GetParam().lighter) model->Mass = std::nextafter(model->Mass, Real(0));
    model->MeasureSystem();
    EXPECT_EQ(model->Molecules[probe].Liquid, GetParam().liquid);
    EXPECT_EQ(model->LiquidCount, GetParam().liquid ? 100 : 99);
    EXPECT_EQ(model->GasCount, GetParam().liquid ? 0 : 1);
    EXPECT_BITEQ(model->GasEk, GetParam().liquid ? Real(0) : model->Mass / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhaseBoundary,
                         testing::Values(BoundaryCase{"EqualIsGas", false, false},
                                         BoundaryCase{"JustBelowIsLiquid", true, true}),
                         TestRows::RowName);

// Every sum starts afresh, and the accumulators that belong to other routines stay as they were.
TEST_F(Measurements, SecondCallGivesTheSameSums)
{
    Scatter(*model, 31, 1e4L);
    model->MinDistance = 0.5L;
    model->SuppliedEnergy = 0.25L;
    model->WallHits = 17;
    model->RunError = 1;
    model->MeasureSystem();
    auto first = CopyOf(*model);
    model->MeasureSystem();
    ExpectSameModel(*model, *first);
    EXPECT_EQ(model->LiquidCount + model->GasCount, 100);
    EXPECT_BITEQ(model->MinDistance, 0.5L);
    EXPECT_BITEQ(model->SuppliedEnergy, 0.25L);
    EXPECT_EQ(model->WallHits, 17);
    EXPECT_EQ(model->RunError, 1);
}

// Molecules 5 and 7 on one spot: the loop stops in molecule 5's sum over its partners above it,
// so molecules 1 to 4 are fully counted and 5 only in the speed sums.
TEST_F(Measurements, FaultLeavesTheSumsAsFarAsTheyGot)
{
    Scatter(*model, 32, 1e4L);
    model->Molecules[7].Cur.X = model->Molecules[5].Cur.X;
    model->Molecules[7].Cur.Y = model->Molecules[5].Cur.Y;
    auto before = CopyOf(*model);
    auto literal = CopyOf(*model);
    Literal::MeasureSystem(*literal); // checks nothing: the flags of 1 to 4 come out right

    Real sumSpeed = 0, sumSpeedSqr = 0, totalEk = 0, totalEp = 0;
    for (int i = 1; i <= 5; ++i) {
        const TMoleculeState& s = model->Molecules[i].Cur;
        sumSpeed = sumSpeed + std::sqrt(s.Vx * s.Vx + s.Vy * s.Vy);
        sumSpeedSqr = (sumSpeedSqr + s.Vx * s.Vx) + s.Vy * s.Vy;
        if (i == 5) break;
        totalEk = totalEk + ((s.Vx * s.Vx + s.Vy * s.Vy) * model->Mass) / 2;
        Real upper = 0;
        for (int j = i + 1; j <= MoleculeCount; ++j) upper = upper + Potential(*model, i, j);
        totalEp = totalEp + upper;
    }

    ASSERT_RAISES(model->MeasureSystem(), TFloatFault, "Floating point division by zero");
    EXPECT_BITEQ(model->SumSpeed, sumSpeed);
    EXPECT_BITEQ(model->SumSpeedSqr, sumSpeedSqr);
    EXPECT_BITEQ(model->TotalEk, totalEk);
    EXPECT_BITEQ(model->TotalEp, totalEp);
    EXPECT_EQ(model->LiquidCount + model->GasCount, 4);
    for (int i = 1; i <= MoleculeCount; ++i) {
        const bool expected = (i < 5 ? *literal : *before).Molecules[i].Liquid;
        EXPECT_EQ(model->Molecules[i].Liquid, expected) << "molecule " << i;
    }
}

} // namespace
