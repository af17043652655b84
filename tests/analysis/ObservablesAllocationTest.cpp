// The observers of the measured physics allocate nothing an iteration once a run has started:
// they follow runs on worker threads, where the heap is the one thing the runs would share.
#include "AllocationCount.hpp"

#include "ModelParameters.hpp"
#include "Observables.hpp"
#include "RunEngine.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace MolvexAnalysis;

TEST(ObservablesAllocations, NoneAnIteration)
{
    TPressureObserver pressure(10, 3);
    TStructureObserver structure(3);
    TPairDistribution pairs(8, 0.05, 3);
    TDiffusionObserver diffusion(0, 50);
    THeatCapacityObserver heat(3);
    TBarometricObserver barometric(5, 3);
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexCore::DefaultParameters());
    for (MolvexMain::TRunObserver* observer : std::initializer_list<MolvexMain::TRunObserver*>{
             &pressure, &structure, &pairs, &diffusion, &heat, &barometric})
        engine.AddObserver(*observer);
    engine.Begin(7);
    const auto made = AllocationCount::Of([&] {
        for (int k = 0; k < 300; ++k) engine.RunIteration();
    });
    EXPECT_EQ(made, 0u);
    EXPECT_GT(diffusion.Msd(1), 0); // the ring was filled, not skipped
}

} // namespace
