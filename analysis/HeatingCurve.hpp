#pragma once

// The heating curve of a run whose walls supply energy slowly (a wall ramp): the system's
// temperature and its states by structure against the energy supplied per molecule, and the
// transition read off it, where the condensed molecules go over into the gas.

#include "Observables.hpp"
#include "RunObserver.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace MolvexAnalysis {

// One bin of supplied energy: the means of the samples that fell in it.
struct THeatingPoint {
    double Supplied = 0;                   // the energy supplied per molecule since the start, in U0
    double Temperature = 0;                // of the whole system, K
    double Solid = 0, Liquid = 0, Gas = 0; // molecules by structure
    std::int64_t Samples = 0;

    double Condensed() const { return Solid + Liquid; }
};

// The stretch of the curve over which the condensed count falls, bounded structurally: from
// where a tenth of its fall is done to where nine tenths are (the count alone fixes the edges,
// so the temperature's behaviour across them is a measurement, not an assumption).
//  - The slopes dT/dE on each side and within, by least squares over the bins' means, in K per
//    U0 of supply per molecule. A plateau is the within slope under half the smaller side one.
//  - The latent heat per molecule: the supply across the stretch less what the heat capacity
//    alone would take to warm it as much, C = the mean of the two sides' 1/slope. It stands for
//    the binding energy the evaporation takes, less whatever the sides' slopes do not describe.
//  - Its uncertainty: the largest change when either edge moves by one bin, the measure of how
//    well a stretch this short fixes it; it does not include the scatter between seeds.
struct THeatingTransition {
    bool Found = false;      // a fall of at least MinimumCondensedFall with enough bins on both sides
    double From = 0, To = 0; // supplied energy per molecule at the edges, U0
    double TemperatureFrom = 0, TemperatureTo = 0; // K
    double CondensedFrom = 0, CondensedTo = 0;
    double SlopeBelow = 0, SlopeWithin = 0, SlopeAbove = 0; // K per U0
    bool Plateau = false;
    double LatentHeat = 0;      // per molecule, U0
    double LatentHeatError = 0; // per molecule, U0, from the edges
};

// Fewer condensed molecules lost than this make no transition: the gas's own clusters come
// and go by a few.
inline constexpr double MinimumCondensedFall = 10;
// Bins on each side of the stretch for its slope.
inline constexpr int MinimumSideBins = 3;

// The bins with samples, in order of supply; `points` is what THeatingCurve::Points gives.
THeatingTransition FindTransition(std::span<const THeatingPoint> points);

// Collects the curve every `every` iterations into bins `binWidth` U0 wide. The bins lie about
// the first sample's supply, MaximumBins of them; samples beyond them are counted, not kept.
class THeatingCurve final : public MolvexMain::TRunObserver {
public:
    static constexpr int MaximumBins = 1000;

    explicit THeatingCurve(double binWidth = 0.02, int every = 10);

    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;
    // A sample labelled elsewhere: the supply per molecule in U0, T in K, the counts by state.
    void Add(double supplied, double temperature, const std::array<int, StructuralStateCount>& counts);

    double BinWidth() const { return binWidth_; }
    // The bins that hold samples, lowest supply first.
    std::vector<THeatingPoint> Points() const;
    THeatingTransition Transition() const { return FindTransition(Points()); }
    std::int64_t Outside() const { return outside_; }

private:
    double binWidth_;
    int every_;
    bool started_ = false;
    double origin_ = 0; // the supply at the lower edge of bin 0
    std::vector<THeatingPoint> sums_;
    std::int64_t outside_ = 0;
    std::array<TStructuralState, MolvexCore::MoleculeCount> labels_{};
};

// The curve as CSV in the standard dialect with ASCII keys: supplied, T, solid, liquid, gas,
// samples, one row a bin.
std::string HeatingCsv(std::span<const THeatingPoint> points);
// Labelled lines for standard error: the transition's edges, slopes and latent heat, or why
// none was found.
std::string HeatingSummary(const THeatingTransition& transition, double kelvinPerU0);

} // namespace MolvexAnalysis
