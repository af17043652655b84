#pragma once

#include "Clock.hpp"
#include "Model.hpp"
#include "Parameters.hpp"
#include "Readouts.hpp"
#include "RunEvents.hpp"
#include "RunObserver.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace MolvexMain {

// One run of the model with all fifteen parameters, the method and the step limit included:
// its start, its iterations, its readout values and the observers that follow it. It knows no
// window; the demonstration's controller drives one, and so does every headless user.
class TRunEngine {
public:
    // The clock gives the wall-clock readouts; it must outlive the engine.
    explicit TRunEngine(TClock& clock = LocalClock());
    TRunEngine(const TRunEngine&) = delete;
    TRunEngine& operator=(const TRunEngine&) = delete;

    // The model between runs, for a state or a saved run to be put into it; read-only during one.
    MolvexCore::TModel& Model() { return *model_; }
    const MolvexCore::TModel& Model() const { return *model_; }

    // All fifteen: the model's thirteen, and the method and step limit that Advance uses.
    void SetParameters(const TModelParameters& parameters);
    TModelParameters Parameters() const;
    std::int32_t Method() const { return method_; }
    std::int32_t LimitStep() const { return limitStep_; }

    // A run from the parameters: seed, set-up, accumulators reset.
    void Begin(std::uint32_t seed);
    // A run from the molecules' positions and velocities already in Cur: forces, then reset.
    void Resume();
    // A run from a whole saved state already in the model: nothing is set up or reset.
    void Continue();
    // The start's accumulators to zero, Iteration to 1 and the start moment to now.
    void ResetAccumulators();

    // One model iteration: the events due before it, integrator, time step, model time,
    // measurements, commit, walls and wall clock. Iteration is not counted yet.
    void Advance();
    // The readouts of the iteration into Readouts (and, value by value, into `also`, so that a
    // fault leaves both with the earlier readouts new and the later ones old), then to the
    // observers.
    void PublishReadouts(TReadoutSink* also = nullptr);
    // The iteration's last step; the readouts showed the iteration before it.
    void CountIteration();
    // Advance, readouts, count.
    void RunIteration();
    // Tells the observers that the run has ended, however it ended.
    void NotifyStopped();

    // Observers follow every run from the next start on; they must outlive the engine.
    void AddObserver(TRunObserver& observer) { observers_.push_back(&observer); }

    // The changes of the run, in the order they apply; Begin and Resume start them from the first,
    // Continue from the model's iteration on, those before it having left their mark on the state
    // already (the walls' temperature is set again from them).
    void SetEvents(std::vector<TRunEvent> events);
    // A change now: applied before the next iteration that begins, and kept among the events under
    // that iteration, whether it is given before or after the last one was counted.
    void Command(TRunEvent event);
    // Every event of the run, those applied and those still to come.
    const std::vector<TRunEvent>& Events() const { return events_; }
    // The events with the commands not applied yet placed where the iteration `next` will put
    // them: what a run saved now, to go on at `next`, must carry.
    std::vector<TRunEvent> EventsWithCommands(std::int32_t next) const;

    // The seed of the run begun last, which with its events replays it; none for a run resumed
    // from molecules or continued from a saved state.
    std::optional<std::uint32_t> Seed() const { return seed_; }

    // The values of the last readouts set (all 0 before the first).
    const TReadoutValues& Readouts() const { return readouts_; }

private:
    void NotifyStarted();
    // Back to the first event, the walls to the supply rule.
    void RestartEvents();
    // The events due before the model's iteration, the ramp's temperature for it, and the piston's
    // move over its step.
    void ApplyDueEvents();
    void ApplyEvent(const TRunEvent& event, bool touchState);
    void MovePiston();

    TClock& clock_;
    // The table of pair potentials alone is 80 KB: the model lives on the heap.
    std::unique_ptr<MolvexCore::TModel> model_;
    std::int32_t method_ = 0;
    std::int32_t limitStep_ = 0;
    TReadoutValues readouts_;
    std::vector<TRunObserver*> observers_;
    std::vector<TRunEvent> events_;
    std::vector<TRunEvent> commands_; // given since the last iteration began
    std::size_t nextEvent_ = 0;
    std::optional<std::uint32_t> seed_;
    // A ramp under way: its event, the iteration it started before.
    bool ramping_ = false;
    TRunEvent ramp_;
    // The piston's goal along Y and its speed limit, while one is set.
    bool pistonSet_ = false;
    MolvexCore::Real pistonTarget_ = 0;
    MolvexCore::Real pistonLimit_ = 0;
};

} // namespace MolvexMain
