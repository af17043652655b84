#pragma once

// A run without a window, as molvex-sim runs one: the parameters, a fixed seed, the set-up, and
// the engine's iterations. Tests that only need a run's model go through this one helper.

#include "ModelParameters.hpp"
#include "RunEngine.hpp"

#include <cstdint>

class THeadlessRun {
public:
    THeadlessRun(const MolvexMain::TModelParameters& parameters, std::uint32_t seed)
    {
        engine_.SetParameters(parameters);
        engine_.Begin(seed);
    }

    void Run(std::int32_t iterations)
    {
        for (std::int32_t k = 0; k < iterations; ++k) engine_.RunIteration();
    }

    const MolvexCore::Model& Model() const { return engine_.Model(); }
    const MolvexMain::TReadoutValues& Readouts() const { return engine_.Readouts(); }

private:
    MolvexMain::TRunEngine engine_;
};
