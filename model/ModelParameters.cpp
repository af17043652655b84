/*
 * Supplies the default inputs of a run and copies inputs between a parameter set and a model, in
 * either direction. Two constant tables of member pointers, one for reals and one for counts,
 * drive both copies, so the two directions cannot disagree about which fields correspond. The
 * method and the step limit bypass the tables.
 */
#include "ModelParameters.hpp"

namespace MolvexCore {

// Must equal the conversion of the start panel's default texts (DefaultsTest checks it).
TModelParameters DefaultParameters()
{
    TModelParameters p;
    // The L suffix matters: without it a literal is rounded to double first and its low
    // significand bits differ. The side is 25 R0 (1e-6 / 4e-8).
    p.VesselSize = 1e-6L;
    p.R0 = 4e-8L;
    // Four times the well depth, which is thus about 6.9e-15 erg.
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
    // Both pointers share T, so linking a real to a count does not compile.
    T TModelParameters::*Parameter;
    T TModel::*Member;
};
// A parameter left out here would keep its old value in the model and read back as zero.
constexpr TModelLink<Real> RealLinks[] = {{&P::VesselSize, &TModel::VesselSize},
                                          {&P::R0, &TModel::R0},
                                          {&P::U0, &TModel::U0},
                                          {&P::Mass, &TModel::Mass},
                                          {&P::Boltzmann, &TModel::Boltzmann},
                                          {&P::Gravity, &TModel::Gravity},
                                          {&P::StepParam, &TModel::StepParam},
                                          {&P::BaseTimeStep, &TModel::BaseTimeStep},
                                          {&P::StartEk, &TModel::StartEk},
                                          {&P::DeltaEk, &TModel::DeltaEk},
                                          {&P::MaxEl, &TModel::MaxEl}};
constexpr TModelLink<std::int32_t> CountLinks[] = {{&P::FormKind, &TModel::FormKind},
                                                   {&P::StepKind, &TModel::StepKind}};

} // namespace

// Molecules, accumulators, wall temperature and piston keep their values.
void ApplyParameters(const TModelParameters& parameters, TModel& model)
{
    for (const auto& link : RealLinks) model.*link.Member = parameters.*link.Parameter;
    for (const auto& link : CountLinks) model.*link.Member = parameters.*link.Parameter;
}

TModelParameters ParametersOf(const TModel& model, std::int32_t method, std::int32_t limitStep)
{
    TModelParameters parameters;
    for (const auto& link : RealLinks) parameters.*link.Parameter = model.*link.Member;
    for (const auto& link : CountLinks) parameters.*link.Parameter = model.*link.Member;
    // TModel has no member for these two, so the caller passes them in.
    parameters.Method = method;
    parameters.LimitStep = limitStep;
    return parameters;
}

} // namespace MolvexCore
