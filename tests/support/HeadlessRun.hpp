#pragma once

// A run without a window, as molvex-sim runs one: the parameters, a fixed seed, the set-up, and
// headless iterations. Tests that only need a run's model go through this one helper.

#include "Model.hpp"
#include "ModelParameters.hpp"
#include "RunControl.hpp"
#include "TextPort.hpp"

#include <cstdint>
#include <memory>

class THeadlessRun {
public:
    THeadlessRun(const MolvexMain::TModelParameters& parameters, std::uint32_t seed)
        : model_(std::make_unique<MolvexCore::Model>()), port_(parameters.Method, parameters.LimitStep != 0),
          control_(*model_, port_, '.')
    {
        MolvexCore::ApplyParameters(parameters, *model_);
        control_.BeginRun(seed);
    }

    void Run(std::int32_t iterations)
    {
        for (std::int32_t k = 0; k < iterations; ++k) control_.RunHeadlessIteration();
    }

    const MolvexCore::Model& Model() const { return *model_; }

private:
    std::unique_ptr<MolvexCore::Model> model_; // the pair table alone is 80 KB: not on the stack
    MolvexMain::TextPort port_;
    MolvexMain::RunControl control_;
};
