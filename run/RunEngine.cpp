#include "RunEngine.hpp"

#include "FloatFault.hpp"
#include "TimeStep.hpp"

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
    model_->Seed(seed);
    model_->SetupMolecules();
    ResetAccumulators();
    NotifyStarted();
}

void TRunEngine::Resume()
{
    model_->AccumulateForces(MolvexCore::TStateKind::Cur, false);
    ResetAccumulators();
    NotifyStarted();
}

void TRunEngine::Continue() { NotifyStarted(); }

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
