#include "RunEngine.hpp"

#include "FloatFault.hpp"
#include "TimeStep.hpp"

#include <algorithm>

namespace MolvexMain {

using MolvexCore::TExt;

namespace {

constexpr MolvexCore::Real SecondsPerDay = 86400;

// Stores each value as it comes and hands it on.
class TValueSink final : public TReadoutSink {
public:
    TValueSink(TReadoutValues& values, TReadoutSink* also) : values_(values), also_(also) {}
    void Set(TReadout readout, MolvexCore::Real value) override
    {
        values_.Value[static_cast<std::size_t>(readout)] = value;
        if (also_ != nullptr) also_->Set(readout, value);
    }

private:
    TReadoutValues& values_;
    TReadoutSink* also_;
};

} // namespace

TRunEngine::TRunEngine(TClock& clock) : clock_(clock), model_(std::make_unique<MolvexCore::TModel>()) {}

void TRunEngine::SetParameters(const TModelParameters& parameters)
{
    ApplyParameters(parameters, *model_);
    method_ = parameters.Method;
    limitStep_ = parameters.LimitStep;
}

TModelParameters TRunEngine::Parameters() const { return ParametersOf(*model_, method_, limitStep_); }

void TRunEngine::Begin(std::uint32_t seed)
{
    model_->PistonY = 0;
    seed_ = seed;
    model_->Seed(seed);
    model_->SetupMolecules();
    ResetAccumulators();
    RestartEvents();
    NotifyStarted();
}

void TRunEngine::Resume()
{
    seed_.reset();
    model_->PistonY = 0;
    model_->AccumulateForces(MolvexCore::TStateKind::Cur, false);
    ResetAccumulators();
    RestartEvents();
    NotifyStarted();
}

void TRunEngine::Continue()
{
    seed_.reset();
    RestartEvents();
    while (nextEvent_ < events_.size() && events_[nextEvent_].Iteration < model_->Iteration)
        ApplyEvent(events_[nextEvent_++], false);
    NotifyStarted();
}

void TRunEngine::SetEvents(std::vector<TRunEvent> events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const TRunEvent& a, const TRunEvent& b) { return a.Iteration < b.Iteration; });
    events_ = std::move(events);
    nextEvent_ = 0;
}

void TRunEngine::Command(TRunEvent event) { commands_.push_back(event); }

void TRunEngine::RestartEvents()
{
    nextEvent_ = 0;
    ramping_ = false;
    pistonSet_ = false;
    commands_.clear();
    model_->WallTemperature = 0;
    // PistonY stays: a continued run finds its piston where its file put it, and Begin and Resume
    // put it at the vessel's own top.
    model_->PistonSpeed = 0;
}

void TRunEngine::ApplyEvent(const TRunEvent& event, bool touchState)
{
    switch (event.Kind) {
    case TRunEventKind::WallTemperature:
        ramping_ = false;
        model_->WallTemperature = event.Value;
        break;
    case TRunEventKind::WallRamp:
        ramping_ = true;
        ramp_ = event;
        break;
    case TRunEventKind::Reverse:
        if (touchState) model_->ReverseVelocities();
        break;
    case TRunEventKind::PistonHeight: {
        using MolvexCore::Real;
        const Real size = model_->VesselSize;
        const Real height = std::clamp<Real>(event.Value, LowestPistonHeight * size, size);
        pistonSet_ = true;
        pistonTarget_ = size - height;
        pistonLimit_ = event.To;
        break;
    }
    }
}

// A ramp's temperature is formed afresh from its event each iteration, so that a run continued
// from a file follows the same values.
namespace {

// The commands under iteration `at`: after the events already due, before those planned for later.
void PlaceCommands(std::vector<TRunEvent>& events, std::size_t applied, const std::vector<TRunEvent>& commands,
                   std::int32_t at)
{
    for (TRunEvent command : commands) {
        command.Iteration = at;
        const auto place =
            std::upper_bound(events.begin() + static_cast<std::ptrdiff_t>(applied), events.end(), command,
                             [](const TRunEvent& a, const TRunEvent& b) { return a.Iteration < b.Iteration; });
        events.insert(place, command);
    }
}

} // namespace

std::vector<TRunEvent> TRunEngine::EventsWithCommands(std::int32_t next) const
{
    std::vector<TRunEvent> events = events_;
    PlaceCommands(events, nextEvent_, commands_, next);
    return events;
}

void TRunEngine::ApplyDueEvents()
{
    MolvexCore::TModel& model = *model_;
    PlaceCommands(events_, nextEvent_, commands_, model.Iteration);
    commands_.clear();
    while (nextEvent_ < events_.size() && events_[nextEvent_].Iteration <= model.Iteration)
        ApplyEvent(events_[nextEvent_++], true);
    if (pistonSet_) MovePiston();
    if (!ramping_) return;
    const std::int64_t done = std::int64_t{model.Iteration} - ramp_.Iteration;
    if (done >= ramp_.Span) {
        ramping_ = false;
        model.WallTemperature = ramp_.To;
        return;
    }
    using MolvexCore::Real;
    model.WallTemperature = ramp_.Value + (ramp_.To - ramp_.Value) * Real(done) / Real(ramp_.Span);
}

// Over the step about to be integrated, towards the goal and no faster than the limit; the walls
// at the iteration's end find it there, moving at that speed. The vessel's own top again, it
// is no piston any more and the walls take their usual path.
void TRunEngine::MovePiston()
{
    using MolvexCore::Real;
    MolvexCore::TModel& model = *model_;
    const Real dt = model.TimeStep;
    const Real reach = pistonLimit_ * dt;
    const Real move = std::clamp(pistonTarget_ - model.PistonY, -reach, reach);
    model.PistonSpeed = dt > 0 && move != 0 ? move / dt : 0;
    // Landing on the goal exactly, so that it stays put there and the vessel's own top is 0 again.
    model.PistonY = move == pistonTarget_ - model.PistonY ? pistonTarget_ : model.PistonY + move;
}

void TRunEngine::ResetAccumulators()
{
    for (const auto& field : MolvexCore::RealAccumulators)
        if (field.ResetAtStart) (*model_).*field.Member = 0;
    for (const auto& field : MolvexCore::CountAccumulators)
        if (field.ResetAtStart) (*model_).*field.Member = 0;
    model_->Iteration = 1;
    model_->StartMoment = clock_.Now();
}

// The step chosen here is integrated in the next iteration, while ModelTime counts it already;
// the phases and sums are measured before the commit, on the state the iteration began with.
void TRunEngine::Advance()
{
    MolvexCore::TModel& model = *model_;
    if (!events_.empty() || !commands_.empty()) ApplyDueEvents();
    model.Step(static_cast<MolvexCore::TMethod>(method_));
    ChooseTimeStep(model);
    ApplyStepLimit(model, limitStep_ != 0);
    MolvexCore::ClearFloatFaults();
    model.ModelTime = (TExt{model.ModelTime} + TExt{model.TimeStep}).v;
    model.MeasureSystem();
    model.CommitStep();
    model.ApplyWalls();
    const MolvexCore::Real now = clock_.Now();
    MolvexCore::ClearFloatFaults();
    model.WallClock = ((TExt{now} - TExt{model.StartMoment}) * TExt{SecondsPerDay}).v;
}

void TRunEngine::PublishReadouts(TReadoutSink* also)
{
    TValueSink values(readouts_, also);
    ComputeReadouts(*model_, values);
    for (TRunObserver* observer : observers_) observer->IterationDone(*model_, readouts_);
}

void TRunEngine::CountIteration()
{
    model_->Iteration = static_cast<std::int32_t>(static_cast<std::uint32_t>(model_->Iteration) + 1u);
}

void TRunEngine::RunIteration()
{
    Advance();
    PublishReadouts();
    CountIteration();
}

void TRunEngine::NotifyStarted()
{
    for (TRunObserver* observer : observers_) observer->RunStarted(*model_);
}

void TRunEngine::NotifyStopped()
{
    for (TRunObserver* observer : observers_) observer->RunStopped(*model_);
}

} // namespace MolvexMain
