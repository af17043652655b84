#pragma once

#include "Model.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MolvexAnalysis {

// Which molecules a distribution counts, by the phase the model gave them.
enum class TPhaseSelection { All = 0, Liquid = 1, Gas = 2 };

// A speed distribution in equal bins from 0, with the two-dimensional Maxwell-Boltzmann law at
// the measured temperature of the same molecules.
struct TSpeedDistribution {
    double BinWidth = 0;
    std::vector<double> Counts; // molecules per bin; a mean over the iterations when averaged
    double Molecules = 0;       // the counts' sum
    double Temperature = 0;     // as the model measures it: mean kinetic energy over Boltzmann
    double Boltzmann = 0;
    double Mass = 0;
    // The whole system's temperature over the same samples: a liquid or gas selection picks
    // molecules by speed, so its own temperature is biased and only this one is the gas's.
    double SystemTemperature = 0;

    // The law's probability density at speed v, and its probability over bin `bin`.
    double Density(double v) const;
    // The law at SystemTemperature.
    double SystemDensity(double v) const;
    double BinProbability(std::size_t bin) const;
    // The histogram as a density, comparable with Density(): Counts / (Molecules x BinWidth).
    double HistogramDensity(std::size_t bin) const;
    double BinCentre(std::size_t bin) const { return (static_cast<double>(bin) + 0.5) * BinWidth; }
    // Half the summed differences of the histogram's and the law's probabilities, the law's
    // tail beyond the last bin included: 0 for the law itself, 1 for no overlap at all.
    double LawDistance() const;
};

// The legend's texts: what the bars count, and which temperature each curve is drawn at.
std::string HistogramCaption(TPhaseSelection selection, const TSpeedDistribution& d);
std::string LawCaption(TPhaseSelection selection, const TSpeedDistribution& d);
std::string SystemLawCaption(const TSpeedDistribution& d);

// The speeds of a run's molecules, now and summed since the start, for all three selections at
// once so that switching the selection needs no new run. Fine bins of one width are kept and
// merged into about DisplayBins for showing; when a speed outgrows them they merge in pairs and
// the width doubles, so nothing is allocated per iteration however the speeds grow.
class TSpeedHistogram {
public:
    static constexpr int FineBins = 400;
    static constexpr int DisplayBins = 20;
    static constexpr std::int64_t LongestWindow = 100'000; // samples kept for a window

    // Forgets the samples; the window and the state a run is about to measure stay.
    void Clear();
    // 0 averages every sample since Clear; N the last N (at most LongestWindow). Clears.
    void SetWindow(std::int64_t samples);
    std::int64_t Window() const { return window_; }

    // The molecules' current speeds; Liquid is the phase the model measured last.
    void Add(const MolvexCore::TModel& model);
    // Following a run, so that the histogram shows the state the readouts show: an iteration
    // measures the state it began with and leaves the next one in Cur. Start takes the state a
    // run is set up in; each AddMeasured adds the state the iteration measured, with the phases
    // the model gave it, and keeps Cur for the next.
    void Start(const MolvexCore::TModel& model);
    void AddMeasured(const MolvexCore::TModel& model);

    // Instantaneous: the last sample. Averaged: the window's samples.
    TSpeedDistribution Distribution(TPhaseSelection selection, bool averaged) const;
    std::int64_t Iterations() const { return iterations_; }
    // The samples an averaged distribution is over.
    std::int64_t Samples() const { return window_ > 0 ? std::min(iterations_, window_) : iterations_; }

private:
    using TSpeeds = std::array<double, MolvexCore::MoleculeCount + 1>;
    void AddSpeeds(const TSpeeds& speeds, const MolvexCore::TModel& model);
    static void SpeedsOf(const MolvexCore::TModel& model, TSpeeds& speeds);

    struct TCounts {
        std::array<std::uint64_t, FineBins> bins{};
        std::uint64_t molecules = 0;
        long double energy = 0; // sum of m v^2 / 2
    };
    void MergePairs();

    double fineWidth_ = 0; // 0 until a speed other than 0 has been seen
    std::int64_t iterations_ = 0;
    double boltzmann_ = 0;
    double mass_ = 0;
    std::array<TCounts, 3> now_{};
    std::array<TCounts, 3> total_{};
    // Each molecule's bin in now_ plus one (0: none) and its phase's selection, so that the
    // next Add takes back only the bins it filled instead of clearing them all.
    std::array<std::uint16_t, MolvexCore::MoleculeCount + 1> lastBin_{};
    std::array<std::uint8_t, MolvexCore::MoleculeCount + 1> lastSelection_{};

    // The window's samples, oldest first from ringNext_ once full: bins as in lastBin_.
    struct TSample {
        std::array<std::uint16_t, MolvexCore::MoleculeCount + 1> bin{};
        std::array<std::uint8_t, MolvexCore::MoleculeCount + 1> selection{};
        std::array<std::uint64_t, 3> molecules{};
        std::array<long double, 3> energy{};
    };
    std::int64_t window_ = 0;
    std::vector<TSample> ring_;
    std::size_t ringNext_ = 0;

    TSpeeds measured_{}; // the speeds of the state the next iteration measures
    bool hasMeasured_ = false;
};

} // namespace MolvexAnalysis
