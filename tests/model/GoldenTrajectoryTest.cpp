// A fixed-seed run of each method against the values it gave when the fast passes were last
// checked against the literal ones (FastEqualsLiteralTest): any change of an evaluation order,
// however small, changes the last bits and fails here loudly. The start depends on the standard
// library's mt19937 and uniform_int_distribution, which are libstdc++'s on this platform.
//
// After an intended change of results, run the test and take the new values from its messages.
#include "ModelTesting.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstring>

namespace {

using namespace ModelTesting;
using TestRows::PrintTo;

// FNV-1a over the 80 bits of every real and the bytes of every count of the committed state.
class StateHash {
public:
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < size; ++k) value_ = (value_ ^ bytes[k]) * 0x100000001b3u;
    }
    void Add(Real x) { Add(&x, 10); }
    void Add(std::int32_t n) { Add(&n, sizeof n); }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325u;
};

// The molecules, then the trajectory's accumulators, the wall energy gain between the reals and
// the counts.
std::uint64_t HashOf(const TModel& model)
{
    StateHash hash;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& s = model.Molecules[i].Cur;
        for (const Real x : {s.X, s.Y, s.Vx, s.Vy, s.Fx, s.Fy}) hash.Add(x);
        hash.Add(std::int32_t{model.Molecules[i].Liquid});
    }
    for (const auto& field : MolvexCore::RealAccumulators)
        if (field.Kind == MolvexCore::TAccumulatorKind::Trajectory) hash.Add(model.*field.Member);
    hash.Add(model.DeltaEk);
    for (const auto& field : MolvexCore::CountAccumulators)
        if (field.Kind == MolvexCore::TAccumulatorKind::Trajectory) hash.Add(model.*field.Member);
    return hash.Value();
}

struct GoldenCase {
    const char* name;
    Method method;
    std::uint64_t hash;
    Real x1, vy100, totalEk, totalEp, minDistance, suppliedEnergy;
    std::int32_t wallHits;
};

class GoldenTrajectory : public testing::TestWithParam<GoldenCase> {};

// Gravity, energy supply with a cap, wall hits and a step long enough for close encounters.
TEST_P(GoldenTrajectory, StateAfterThreeHundredIterations)
{
    const GoldenCase& c = GetParam();
    auto model = DefaultModel();
    model->Gravity = 1e12L;
    model->StartEk = 5;
    model->DeltaEk = 0.1L;
    model->MaxEl = 3;
    model->TimeStep = 1e-14L;
    model->Seed(20240601);
    model->SetupMolecules();
    for (int n = 0; n < 300; ++n) Iterate(*model, c.method);

    EXPECT_BITEQ(model->Molecules[1].Cur.X, c.x1);
    EXPECT_BITEQ(model->Molecules[100].Cur.Vy, c.vy100);
    EXPECT_BITEQ(model->TotalEk, c.totalEk);
    EXPECT_BITEQ(model->TotalEp, c.totalEp);
    EXPECT_BITEQ(model->MinDistance, c.minDistance);
    EXPECT_BITEQ(model->SuppliedEnergy, c.suppliedEnergy);
    EXPECT_EQ(model->WallHits, c.wallHits);
    char hash[32];
    std::snprintf(hash, sizeof hash, "0x%016" PRIx64, HashOf(*model));
    EXPECT_EQ(HashOf(*model), c.hash) << "state hash " << hash;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, GoldenTrajectory,
    testing::Values(GoldenCase{"Verlet", Method::Verlet, 0xe799dce2c46c3472u, 0x9.7314ae1306aacdbp-27L,
                               0xe.0e235caa8adf912p+11L, 0xf.84d98c3a0381734p-40L, -0xc.967646a33ba6f97p-46L,
                               0xa.1e990ab14979f22p-28L, 0xb.fcd003f99c45432p-46L, 10},
                    GoldenCase{"RungeKutta2", Method::RungeKutta2, 0x2a7e85badccf4f71u, 0x9.7314ae1306aacd5p-27L,
                               0xe.0e235caa8adf907p+11L, 0xf.84d98c3a038174p-40L, -0xc.967646a33ba6edfp-46L,
                               0xa.1e990ab14979f15p-28L, 0xb.fcd003f99c4542ep-46L, 10},
                    GoldenCase{"Euler", Method::Euler, 0x07910d1cf217862cu, 0x9.731d565492af32dp-27L,
                               0xe.0e207acc1fe122cp+11L, 0xf.84a25d8f27fa987p-40L, -0xc.960e110ec2732fp-46L,
                               0xa.27b6b77bf5a728bp-28L, 0xb.fccd06f0c266144p-46L, 10}),
    TestRows::RowName);

} // namespace
