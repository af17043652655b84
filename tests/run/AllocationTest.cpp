// Publishing the readouts at every iteration allocates nothing: several runs go at once on worker
// threads, and the heap is the one thing they would share.

#include "AllocationCount.hpp"
#include "ModelTesting.hpp"

#include "Model.hpp"
#include "ModelParameters.hpp"
#include "RunEngine.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using MolvexMain::TRunEngine;

constexpr int WarmUp = 5;
constexpr int Iterations = 1000;

// Without this the zeros below would also hold for a counter that counts nothing.
TEST(Allocations, CounterSeesTheHeap)
{
    std::unique_ptr<std::string> text;
    const auto made = AllocationCount::Of([&] { text = std::make_unique<std::string>(40, 'x'); });
    EXPECT_EQ(made, 2u);
}

class HeadlessAllocations : public testing::TestWithParam<MolvexCore::TMethod> {};

// Advance and publish, once the first iterations have sized what they keep.
TEST_P(HeadlessAllocations, NoneAnIteration)
{
    MolvexCore::TModelParameters parameters = MolvexCore::DefaultParameters();
    parameters.Method = static_cast<std::int32_t>(GetParam());
    TRunEngine engine;
    engine.SetParameters(parameters);
    engine.Begin(7);
    for (int k = 0; k < WarmUp; ++k) engine.RunIteration();
    const auto made = AllocationCount::Of([&] {
        for (int k = 0; k < Iterations; ++k) engine.RunIteration();
    });
    EXPECT_EQ(made, 0u) << static_cast<double>(made) / Iterations << " an iteration";
}

INSTANTIATE_TEST_SUITE_P(Methods, HeadlessAllocations, testing::ValuesIn(ModelTesting::AllMethods),
                         ModelTesting::MethodName);

} // namespace
