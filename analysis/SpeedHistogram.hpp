#pragma once

#include "Model.hpp"

#include <array>
#include <cstdint>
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

    // The law's probability density at speed v, and its probability over bin `bin`.
    double Density(double v) const;
    double BinProbability(std::size_t bin) const;
    // The histogram as a density, comparable with Density(): Counts / (Molecules x BinWidth).
    double HistogramDensity(std::size_t bin) const;
    double BinCentre(std::size_t bin) const { return (static_cast<double>(bin) + 0.5) * BinWidth; }
};

// The speeds of a run's molecules, now and summed since the start, for all three selections at
// once so that switching the selection needs no new run. Fine bins of one width are kept and
// merged into about DisplayBins for showing; when a speed outgrows them they merge in pairs and
// the width doubles, so nothing is allocated per iteration however the speeds grow.
class TSpeedHistogram {
public:
    static constexpr int FineBins = 400;
    static constexpr int DisplayBins = 20;

    void Clear();
    // The molecules' current speeds; Liquid is the phase the model measured last.
    void Add(const MolvexCore::TModel& model);

    // Instantaneous: the last Add. Averaged: every Add since Clear.
    TSpeedDistribution Distribution(TPhaseSelection selection, bool averaged) const;
    std::int64_t Iterations() const { return iterations_; }

private:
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
};

} // namespace MolvexAnalysis
