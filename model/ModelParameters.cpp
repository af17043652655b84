#include "ModelParameters.hpp"

namespace MolvexCore {

// Must equal the conversion of the start panel's default texts (DefaultsTest checks it).
TModelParameters DefaultParameters()
{
    TModelParameters p;
    p.VesselSize = 1e-6L;
    p.R0 = 4e-8L;
    p.U0 = 2.7613e-14L;
    p.Mass = 2.1587e-22L;
    p.Boltzmann = 1.3806e-16L;
    p.Gravity = 0;
    p.StepParam = 1;
    p.BaseTimeStep = 1e-15L;
    p.StartEk = 1;
    p.DeltaEk = 0;
    p.MaxEl = 0;
    p.FormKind = 0;
    p.StepKind = 1;
    p.Method = 0;
    p.LimitStep = 0;
    return p;
}

namespace {

using P = TModelParameters;

// The parameters the model holds, each with its place in the model.
template <class T>
struct TModelLink {
    T TModelParameters::*Parameter;
    T Model::*Member;
};
constexpr TModelLink<Real> RealLinks[] = {{&P::VesselSize, &Model::VesselSize},
                                          {&P::R0, &Model::R0},
                                          {&P::U0, &Model::U0},
                                          {&P::Mass, &Model::Mass},
                                          {&P::Boltzmann, &Model::Boltzmann},
                                          {&P::Gravity, &Model::Gravity},
                                          {&P::StepParam, &Model::StepParam},
                                          {&P::BaseTimeStep, &Model::BaseTimeStep},
                                          {&P::StartEk, &Model::StartEk},
                                          {&P::DeltaEk, &Model::DeltaEk},
                                          {&P::MaxEl, &Model::MaxEl}};
constexpr TModelLink<std::int32_t> CountLinks[] = {{&P::FormKind, &Model::FormKind}, {&P::StepKind, &Model::StepKind}};

} // namespace

void ApplyParameters(const TModelParameters& parameters, Model& model)
{
    for (const auto& link : RealLinks) model.*link.Member = parameters.*link.Parameter;
    for (const auto& link : CountLinks) model.*link.Member = parameters.*link.Parameter;
}

TModelParameters ParametersOf(const Model& model, std::int32_t method, std::int32_t limitStep)
{
    TModelParameters parameters;
    for (const auto& link : RealLinks) parameters.*link.Parameter = model.*link.Member;
    for (const auto& link : CountLinks) parameters.*link.Parameter = model.*link.Member;
    parameters.Method = method;
    parameters.LimitStep = limitStep;
    return parameters;
}

} // namespace MolvexCore
