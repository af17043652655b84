#include "TimeStep.hpp"

#include "FloatFault.hpp"

#include <cmath>

namespace MolvexMain {

using MolvexCore::TExt;

void ChooseTimeStep(MolvexCore::TModel& model)
{
    MolvexCore::ClearFloatFaults();
    const TExt m{model.MinDistance};
    const TExt b{model.BaseTimeStep};
    const TExt d{StepRefDistance};
    switch (model.StepKind) {
    case 0: model.TimeStep = b.v; break;
    case 1: {
        const TExt numerator = m * m * b;
        model.TimeStep = (numerator / (d * d)).v;
        break;
    }
    case 2: {
        const TExt m2 = m * m;
        const TExt step = m2 / (d * d) * b;
        // StepParam only decides whether the step is divided by StartEk; an unordered comparison
        // divides, and being a quiet comparison it raises no fault of its own.
        model.TimeStep = std::isgreater(model.StepParam, model.StartEk) ? step.v : (step / TExt{model.StartEk}).v;
        break;
    }
    default: break;
    }
}

void ApplyStepLimit(MolvexCore::TModel& model, bool limit)
{
    if (limit && !std::isgreaterequal(model.BaseTimeStep, model.TimeStep)) model.TimeStep = model.BaseTimeStep;
}

} // namespace MolvexMain
