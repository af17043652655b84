#pragma once

// A run without a window, as molvex-sim runs one: the parameters, a fixed seed, the set-up, and
// the engine's iterations. Tests that measure what a run shows start here.

#include "FloatFault.hpp"
#include "ModelParameters.hpp"
#include "RunEngine.hpp"

#include <cstdint>
#include <functional>
#include <vector>

class THeadlessRun {
public:
    // Called after every iteration's readouts, with the model as the next iteration starts from it.
    using TEachIteration = std::function<void(const MolvexCore::TModel&, const MolvexMain::TReadoutValues&)>;

    THeadlessRun(const MolvexMain::TModelParameters& parameters, std::uint32_t seed,
                 std::vector<MolvexMain::TRunEvent> events = {})
    {
        engine_.SetParameters(parameters);
        engine_.SetEvents(std::move(events));
        engine_.AddObserver(forward_);
        engine_.Begin(seed);
    }

    void Run(std::int32_t iterations, TEachIteration each = {})
    {
        forward_.each = std::move(each);
        for (std::int32_t k = 0; k < iterations; ++k) engine_.RunIteration();
        forward_.each = {};
    }

    const MolvexCore::TModel& Model() const { return engine_.Model(); }
    MolvexMain::TRunEngine& Engine() { return engine_; }
    // Those of the last iteration (all 0 after none).
    const MolvexMain::TReadoutValues& Readouts() const { return engine_.Readouts(); }

private:
    struct TForward final : MolvexMain::TRunObserver {
        TEachIteration each;
        void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override
        {
            if (!each) return;
            each(model, readouts);
            // The test's own arithmetic must leave no flag for the model's next check.
            MolvexCore::ClearFloatFaults();
        }
    } forward_;
    MolvexMain::TRunEngine engine_;
};

// A dilute gas whose molecules hardly feel each other (U0 a billionth of the default, R0 a
// four-hundredth, the start energy scaled to keep 200 K), so that only the walls exchange energy
// and a fixed step of 4e-13 s crosses the vessel in about 150 iterations.
inline MolvexMain::TModelParameters IsolatedGas()
{
    MolvexMain::TModelParameters p = MolvexMain::DefaultParameters();
    p.U0 = 2.7613e-23L;
    p.StartEk = 1e9L;
    p.R0 = 1e-10L;
    p.StepKind = 0;
    p.BaseTimeStep = 4e-13L;
    return p;
}
