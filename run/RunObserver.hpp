#pragma once

#include "Model.hpp"
#include "Readouts.hpp"

namespace MolvexMain {

// Follows a run without reaching into the model's passes: plots, recorders, savers. Called on
// the run's own thread; nothing here may throw or change the model.
class TRunObserver {
public:
    virtual ~TRunObserver() = default;

    // The molecules are placed and the accumulators reset; the first iteration comes next.
    virtual void RunStarted(const MolvexCore::TModel&) {}
    // After an iteration's readouts, before its messages are pumped; model.Iteration is the
    // iteration the readouts show.
    virtual void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) = 0;
    // The loop has ended: by Stop, or stalled by an error.
    virtual void RunStopped(const MolvexCore::TModel&) {}
};

} // namespace MolvexMain
