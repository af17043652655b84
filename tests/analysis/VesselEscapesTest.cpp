#include "VesselEscapes.hpp"

#include "ModelTesting.hpp"

#include <gtest/gtest.h>

namespace {

using MolvexAnalysis::TVesselEscapes;

// A model as after an iteration, every molecule in the middle of the vessel.
class VesselEscapesTest : public testing::Test {
protected:
    VesselEscapesTest() : model_(ModelTesting::DefaultModel())
    {
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i)
            model_->Molecules[i].Cur.X = model_->Molecules[i].Cur.Y = model_->VesselSize / 2;
        escapes_.RunStarted(*model_);
    }

    // One iteration whose walls found the molecules `gone` far outside.
    void Iteration(std::int32_t iteration, std::initializer_list<int> gone)
    {
        for (const int i : gone) model_->Molecules[i].Cur.X = 3 * model_->VesselSize;
        if (gone.size() > 0) model_->RunError = 1;
        model_->Iteration = iteration;
        escapes_.IterationDone(*model_, readouts_);
    }

    std::unique_ptr<MolvexCore::TModel> model_;
    MolvexMain::TReadoutValues readouts_{};
    TVesselEscapes escapes_;
};

TEST_F(VesselEscapesTest, CountsEachMoleculeOnceFromTheFirstIteration)
{
    Iteration(1, {});
    EXPECT_EQ(escapes_.Count(), 0);
    EXPECT_EQ(escapes_.FirstIteration(), 0);
    Iteration(2, {5});
    Iteration(3, {5, 9});
    Iteration(4, {});
    EXPECT_EQ(escapes_.Count(), 2);
    EXPECT_EQ(escapes_.FirstIteration(), 2);
}

TEST_F(VesselEscapesTest, NewRunStartsFromNothing)
{
    Iteration(2, {5});
    escapes_.RunStarted(*model_);
    EXPECT_EQ(escapes_.Count(), 0);
    EXPECT_EQ(escapes_.FirstIteration(), 0);
}

// The walls' bounds: up to twice the size and down to minus the size is still reflected.
TEST(VesselEscapes, FarOutsideBeginsPastTheWallsBounds)
{
    const MolvexCore::Real size = 1e-6L;
    const auto at = [](MolvexCore::Real x, MolvexCore::Real y) { return MolvexCore::TMoleculeState{x, y}; };
    EXPECT_FALSE(MolvexAnalysis::IsFarOutside(at(2 * size, -size), size));
    EXPECT_TRUE(MolvexAnalysis::IsFarOutside(at(std::nextafter(2 * size, 1.0L), 0), size));
    EXPECT_TRUE(MolvexAnalysis::IsFarOutside(at(0, std::nextafter(-size, -1.0L)), size));
}

} // namespace
