#pragma once

// Measured physics of a run, each an observer that reads the const model after an iteration:
// pressure from the walls and from the virial, the compressibility factor, the radial
// distribution, diffusion, the heat capacity, the states by structure and the barometric profile.
// Nothing is promised bit for bit, so everything works in double in the model's own units (CGS
// in the default parameters: pressures in dyn/cm, since the vessel is two-dimensional).
// Storage is sized at RunStarted; an iteration allocates nothing.

#include "Model.hpp"
#include "RunObserver.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace MolvexAnalysis {

// How a run's measured physics is sampled where nothing else is asked for (the observables'
// file and a sweep's measured rows): a wall window of 100 iterations sees a few hits in the
// default gas, a block of ten windows or samples is longer than a molecule's flight between two
// walls, and 300 lags of the MSD reach past the ballistic start.
inline constexpr int ObservedWallWindow = 100;
inline constexpr int ObservedBlockLength = 10;
inline constexpr int ObservedDiffusionLags = 300;

// A mean with its standard error from the scatter of block means: samples of a run are
// correlated, but means of blocks much longer than the correlation time are nearly independent.
class TBlockAverage {
public:
    explicit TBlockAverage(int blockLength = 10) : blockLength_(blockLength > 0 ? blockLength : 1) {}

    void Clear();
    // A weighted sample: a wall window counts by its duration.
    void Add(double value, double weight = 1);

    // Of all samples, the unfinished block included; 0 before the first.
    double Mean() const;
    // NaN while fewer than two blocks are finished: no scatter is known yet.
    double StandardError() const;
    int Blocks() const { return blocks_; }
    std::int64_t Samples() const { return samples_; }

private:
    int blockLength_;
    double weightedSum_ = 0, weightSum_ = 0;
    double blockSum_ = 0, blockWeight_ = 0;
    int inBlock_ = 0;
    int blocks_ = 0;
    double blockMeanSum_ = 0, blockMeanSquareSum_ = 0;
    std::int64_t samples_ = 0;
};

// Pressure two ways, and Z = P A / (N k T).
//  - Walls: every hit reverses v_n into -k v_n with k = sqrt(1 + DeltaEk), so it gives the wall
//    (1 + k) m |v_n|; the hits of a window of `window` iterations over its model time and the
//    perimeter 4 L. Hits are read from the state the walls worked on, which the commit leaves in
//    Next, against the reflected one in Cur.
//  - Virial (2D): P A = N k T + 1/2 sum over pairs of r_ij . F_ij, with N k T the kinetic energy
//    (two degrees of freedom), sampled every `every` iterations. The field's force is left out:
//    in a field the pressure is not uniform and the two do not measure the same thing.
class TPressureObserver final : public MolvexMain::TRunObserver {
public:
    TPressureObserver(int window = 100, int every = 10, int blockLength = 10);

    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;

    // Samples are taken from this iteration on (equilibration), both kinds.
    void SetStartIteration(std::int32_t iteration) { startIteration_ = iteration; }

    const TBlockAverage& WallPressure() const { return wall_; }
    const TBlockAverage& VirialPressure() const { return virial_; }
    const TBlockAverage& WallZ() const { return wallZ_; }
    const TBlockAverage& VirialZ() const { return virialZ_; }
    // The last finished window's and sample's values (0 before the first).
    double LastWallPressure() const { return lastWall_; }
    double LastVirialPressure() const { return lastVirial_; }
    double LastVirialZ() const { return lastVirialZ_; }
    // Hits seen since the start; equals the model's WallHits unless a molecule hit a wall twice
    // in one iteration or escaped.
    std::int64_t HitsSeen() const { return hitsSeen_; }

private:
    int window_, every_;
    std::int32_t startIteration_ = 0;
    double deltaEk_ = 0; // of the model as the iteration's walls began
    double impulse_ = 0, windowStart_ = 0, windowEk_ = 0;
    int windowIterations_ = 0;
    bool windowCounted_ = false; // began after the settling
    std::int64_t hitsSeen_ = 0;
    double lastWall_ = 0, lastVirial_ = 0, lastVirialZ_ = 0;
    TBlockAverage wall_, virial_, wallZ_, virialZ_;
};

// 1/2 sum over pairs of r_ij . F_ij, from the 12-6 law in double (no square root needed).
double PairVirial(const MolvexCore::TModel& model);
// The kinetic energy of Cur, in double.
double KineticEnergy(const MolvexCore::TModel& model);

// The states by structure. A molecule with fewer than CondensedNeighbours neighbours within
// NeighbourDistance (1.35 R0, the first shell) is gas: in the default gas, at rho R0^2 = 0.16,
// excluded volume leaves about half a molecule in that ring, so three or more is rare (about 1 %)
// while every molecule of a crystal or a drop but a corner has three. A condensed molecule is
// solid when its bond order psi6, averaged with its neighbours' (Lechner and Dellago), is at least
// SolidBondOrder in magnitude: a hexagonal lattice gives exactly 1 for any part of a shell, and
// the melting crystal start keeps every molecule above 0.8 while intact at up to 100 K, whereas the
// drops it melts into spread evenly from 0.2 to 0.9, each shell turned its own way. A molecule's
// own psi6 does not separate them: with three to five bonds it is often near 1 by chance.
enum class TStructuralState : std::uint8_t { Gas = 0, Liquid = 1, Solid = 2 };
inline constexpr int StructuralStateCount = 3;
inline constexpr int CondensedNeighbours = 3;
inline constexpr double SolidBondOrder = 0.8;

// Labels of the current positions, molecule 1 at index 0; returns the counts by state.
std::array<int, StructuralStateCount> LabelStates(const MolvexCore::TModel& model,
                                                  std::array<TStructuralState, MolvexCore::MoleculeCount>& labels);

class TStructureObserver final : public MolvexMain::TRunObserver {
public:
    explicit TStructureObserver(int every = 10) : every_(every > 0 ? every : 1) {}
    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;

    const std::array<TStructuralState, MolvexCore::MoleculeCount>& Labels() const { return labels_; }
    int Count(TStructuralState state) const { return counts_[static_cast<int>(state)]; }

private:
    int every_;
    std::array<TStructuralState, MolvexCore::MoleculeCount> labels_{};
    std::array<int, StructuralStateCount> counts_{};
};

// g(r) normalised for the finite square: two points uniform in a square of side L are r apart
// (r <= L) with density 2 r (pi L^2 - 4 L r + r^2) / L^4, so a bin's ideal count is the pairs
// times that density's integral over the bin; g = 1 at every r for molecules without forces.
// For a state, pairs are counted from its molecules to every other one.
class TPairDistribution final : public MolvexMain::TRunObserver {
public:
    // Bins of `binWidth` R0 from 0 to `range` R0 (at most the side of the vessel).
    TPairDistribution(double range = 8, double binWidth = 0.05, int every = 10);
    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;
    void SetStartIteration(std::int32_t iteration) { startIteration_ = iteration; }

    int Bins() const { return static_cast<int>(ideal_.size()); }
    double BinWidth() const { return binWidth_; } // R0
    double BinCentre(int bin) const { return (bin + 0.5) * binWidth_; }
    // Of all molecules; 0 where nothing was sampled.
    double G(int bin) const;
    // Counted from the molecules of one state.
    double G(TStructuralState state, int bin) const;
    // Pair counts and ideal counts summed over [from, to) R0, for comparisons over a range.
    double Counted(double from, double to) const;
    double Ideal(double from, double to) const;
    std::int64_t Samples() const { return samples_; }

private:
    double range_, binWidth_;
    int every_;
    std::int32_t startIteration_ = 0;
    std::vector<double> ideal_; // per pair and sample
    std::vector<double> all_;
    std::array<std::vector<double>, StructuralStateCount> byState_;
    std::array<double, StructuralStateCount> stateOrigins_{}; // molecules of the state over samples
    std::array<TStructuralState, MolvexCore::MoleculeCount> labels_{};
    std::int64_t samples_ = 0;
};

// Mean squared displacement and the velocity autocorrelation, from positions and velocities
// sampled every `spacing` of model time (the step may change from one iteration to the next),
// every sample an origin for the lags after it. In 2D, MSD = 4 D t in the diffusive range and
// D = 1/2 of the VACF's integral (Green-Kubo).
class TDiffusionObserver final : public MolvexMain::TRunObserver {
public:
    // A spacing of 0 takes 20 times the mean step of the run so far at the first sample.
    TDiffusionObserver(double spacing, int lags);
    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;
    void SetStartIteration(std::int32_t iteration) { startIteration_ = iteration; }

    int Lags() const { return lags_; }
    double LagTime(int lag) const { return lag * spacing_; }
    double Spacing() const { return spacing_; }
    double Msd(int lag) const;  // per molecule, squared length units
    double Vacf(int lag) const; // <v(0) . v(t)> per molecule
    // The MSD's displacement since the first sample, for the time series.
    double MsdFromStart() const { return msdFromStart_; }
    // Green-Kubo: 1/2 of the VACF's running integral at its largest. The walls turn the VACF
    // negative (a molecule that reached one comes back), so the integral peaks where they set in.
    double DiffusionGreenKubo() const;
    // The MSD's slope / 4 by least squares over lags from twice the velocity correlation time
    // (the ballistic start is over) to where the MSD reaches (L/5)^2 (the walls bend it); NaN
    // when no lag lies between, as in a gas whose free path is comparable with the vessel.
    double DiffusionMsd() const;
    // That fit itself, MSD = Slope t + Intercept over lag times From to To (the intercept is
    // negative: the ballistic start lags behind the diffusive line); Found false where D is NaN.
    struct TMsdLine {
        bool Found = false;
        double Slope = 0, Intercept = 0, From = 0, To = 0;
    };
    TMsdLine MsdLine() const;

private:
    double spacing_;
    bool autoSpacing_;
    int lags_;
    std::int32_t startIteration_ = 0;
    double nextSample_ = 0;
    std::int64_t taken_ = 0;
    // A ring of the last `lags` samples: x, y, vx, vy of every molecule.
    std::vector<double> ring_;
    std::vector<double> first_;
    std::vector<double> msd_, vacf_;
    std::vector<std::int64_t> count_;
    double msdFromStart_ = 0;
    double vesselSize_ = 0;
};

// The heat capacity of an isolated run from the kinetic energy's fluctuations (Lebowitz,
// Percus and Verlet, for two degrees of freedom a molecule): <dK^2> / (N (kT)^2) = 1 - N k / Cv,
// kT = <K> / N. A near-ideal gas keeps K nearly constant and gives Cv = N k.
class THeatCapacityObserver final : public MolvexMain::TRunObserver {
public:
    explicit THeatCapacityObserver(int every = 10) : every_(every > 0 ? every : 1) {}
    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;
    void SetStartIteration(std::int32_t iteration) { startIteration_ = iteration; }

    // Cv / (N k); NaN before two samples.
    double PerMoleculeInK() const;
    double MeanTemperature() const; // K

private:
    int every_;
    std::int32_t startIteration_ = 0;
    double boltzmann_ = 1;
    // About the first sample, so that the variance does not cancel.
    double shift_ = 0, sum_ = 0, sumSquares_ = 0;
    std::int64_t samples_ = 0;
};

// Molecules per horizontal slab, top (Y = 0) to bottom, averaged over samples, beside the
// barometric formula n(y) ~ exp(m g y / kT) with the mean temperature (the field pulls towards
// +Y), normalised to the molecules counted.
class TBarometricObserver final : public MolvexMain::TRunObserver {
public:
    explicit TBarometricObserver(int slabs = 5, int every = 10);
    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;
    void SetStartIteration(std::int32_t iteration) { startIteration_ = iteration; }

    int Slabs() const { return slabs_; }
    double Measured(int slab) const;
    double Predicted(int slab) const;
    double MeanTemperature() const; // K

private:
    int slabs_, every_;
    std::int32_t startIteration_ = 0;
    std::vector<double> counts_;
    double kineticSum_ = 0, inside_ = 0;
    std::int64_t samples_ = 0;
    double mass_ = 0, gravity_ = 0, boltzmann_ = 1, vesselSize_ = 0;
};

} // namespace MolvexAnalysis
