#include "TimeStep.hpp"

#include "FloatFault.hpp"

#include <cmath>

namespace MolvexMain {

using MolvexCore::Ext;

void ChooseTimeStep(MolvexCore::TModel& model)
{
    MolvexCore::ClearFloatFaults();
    const Ext m{model.MinDistance};
    const Ext b{model.BaseTimeStep};
    const Ext d{StepRefDistance};
    switch (model.StepKind) {
    case 0: model.TimeStep = b.v; break;
    case 1: {
        const Ext numerator = m * m * b;
        model.TimeStep = (numerator / (d * d)).v;
        break;
    }
    case 2: {
        const Ext m2 = m * m;
        const Ext step = m2 / (d * d) * b;
        // StepParam only decides whether the step is divided by StartEk; an unordered comparison
        // divides, and being a quiet comparison it raises no fault of its own.
        model.TimeStep = std::isgreater(model.StepParam, model.StartEk) ? step.v : (step / Ext{model.StartEk}).v;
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
