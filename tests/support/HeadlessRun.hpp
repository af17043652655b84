#pragma once

// One run without a window, as molvex-sim runs it: the parameters, a fixed seed, set-up, then
// `iterations` iterations with their readouts. Tests that measure what a run shows start here.
//
//     const THeadlessRun run = RunFor(parameters, 1, 3000, [&](const Model& model, const TReadoutValues& r) {...});

#include "FloatFault.hpp"
#include "RunControl.hpp"
#include "TextPort.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace HeadlessTesting {

using MolvexCore::Model;
using MolvexMain::TModelParameters;
using MolvexMain::TReadout;
using MolvexMain::TReadoutValues;

// Called after every iteration's readouts, with the model as the next iteration starts from it.
using TEachIteration = std::function<void(const Model&, const TReadoutValues&)>;

struct THeadlessRun {
    std::unique_ptr<MolvexCore::Model> Model; // heap: the model carries a large scratch table
    TReadoutValues Readouts;                  // those of the last iteration (all 0 after none)
};

inline THeadlessRun RunFor(const TModelParameters& parameters, std::uint32_t seed, std::int32_t iterations,
                           TEachIteration each = {})
{
    struct TForward final : MolvexMain::TRunObserver {
        TEachIteration& each;
        explicit TForward(TEachIteration& e) : each(e) {}
        void IterationDone(const Model& model, const TReadoutValues& readouts) override
        {
            if (!each) return;
            each(model, readouts);
            // The test's own arithmetic must leave no flag for the model's next check.
            MolvexCore::ClearFloatFaults();
        }
    };
    THeadlessRun run{std::make_unique<MolvexCore::Model>(), {}};
    MolvexCore::ApplyParameters(parameters, *run.Model);
    MolvexMain::TextPort port(parameters.Method, parameters.LimitStep != 0);
    MolvexMain::RunControl control(*run.Model, port, '.');
    TForward forward(each);
    control.AddObserver(forward);
    control.BeginRun(seed);
    for (std::int32_t k = 0; k < iterations; ++k) control.RunHeadlessIteration();
    run.Readouts = control.Readouts;
    return run;
}

} // namespace HeadlessTesting
