#include "SpeedHistogram.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace MolvexAnalysis {

// The model measures temperature as T = <Ek> / Boltzmann, the mean of m v^2 / 2 over the
// molecules (ComputeReadouts). Its molecules move in two dimensions, so by equipartition each
// velocity component is Gaussian with variance kT/m, k = Boltzmann, and the mean kinetic energy
// is kT: the model's T is that temperature. The speed v = |(vx, vy)| then has the Rayleigh
// density f(v) = (m v / kT) exp(-m v^2 / 2kT) with the distribution F(v) = 1 - exp(-m v^2 / 2kT).
// Boltzmann cancels, kT being the mean kinetic energy; it is kept so T reads as the readouts do.
double TSpeedDistribution::Density(double v) const
{
    const double kT = Boltzmann * Temperature;
    if (!(kT > 0) || !(Mass > 0) || v < 0) return 0;
    return Mass * v / kT * std::exp(-Mass * v * v / (2 * kT));
}

double TSpeedDistribution::SystemDensity(double v) const
{
    TSpeedDistribution system = *this;
    system.Temperature = SystemTemperature;
    return system.Density(v);
}

double TSpeedDistribution::LawDistance() const
{
    if (!(Molecules > 0)) return 1;
    double sum = 0;
    double covered = 0;
    for (std::size_t bin = 0; bin < Counts.size(); ++bin) {
        const double law = BinProbability(bin);
        covered += law;
        sum += std::fabs(Counts[bin] / Molecules - law);
    }
    return (sum + std::max(0.0, 1 - covered)) / 2;
}

namespace {

std::string Number(double value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

} // namespace

std::string HistogramCaption(TPhaseSelection selection, const TSpeedDistribution& d)
{
    static constexpr const char* Names[] = {"все молекулы", "«жидкость»", "«газ»"};
    return std::string("Гистограмма: ") + Names[static_cast<int>(selection)] + ", молекул: " + Number(d.Molecules, 4);
}

std::string LawCaption(TPhaseSelection selection, const TSpeedDistribution& d)
{
    if (selection == TPhaseSelection::All)
        return "Максвелл (2D) при температуре системы, T = " + Number(d.Temperature, 6) + " K";
    return "Максвелл (2D) при температуре выборки, T = " + Number(d.Temperature, 6) +
           " K: выборка по скорости, не равновесие";
}

std::string SystemLawCaption(const TSpeedDistribution& d)
{
    return "Максвелл (2D) при температуре всей системы, T = " + Number(d.SystemTemperature, 6) + " K";
}

double TSpeedDistribution::BinProbability(std::size_t bin) const
{
    const double kT = Boltzmann * Temperature;
    if (!(kT > 0) || !(Mass > 0)) return 0;
    const double a = static_cast<double>(bin) * BinWidth;
    const double b = a + BinWidth;
    // exp(-a') - exp(-b') without losing the difference where both are near 1.
    return std::exp(-Mass * a * a / (2 * kT)) * -std::expm1(-Mass * (b * b - a * a) / (2 * kT));
}

double TSpeedDistribution::HistogramDensity(std::size_t bin) const
{
    if (!(Molecules > 0) || !(BinWidth > 0) || bin >= Counts.size()) return 0;
    return Counts[bin] / (Molecules * BinWidth);
}

void TSpeedHistogram::Clear()
{
    fineWidth_ = 0;
    iterations_ = 0;
    now_ = {};
    total_ = {};
    lastBin_ = {};
    lastSelection_ = {};
    ringNext_ = 0;
}

void TSpeedHistogram::SetWindow(std::int64_t samples)
{
    window_ = std::clamp<std::int64_t>(samples, 0, LongestWindow);
    ring_.clear();
    ring_.shrink_to_fit();
    ring_.resize(static_cast<std::size_t>(window_));
    Clear();
}

void TSpeedHistogram::SpeedsOf(const MolvexCore::TModel& model, TSpeeds& speeds)
{
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMoleculeState& s = model.Molecules[i].Cur;
        speeds[i] = static_cast<double>(std::sqrt(s.Vx * s.Vx + s.Vy * s.Vy));
    }
}

void TSpeedHistogram::Add(const MolvexCore::TModel& model)
{
    TSpeeds speeds{};
    SpeedsOf(model, speeds);
    AddSpeeds(speeds, model);
}

void TSpeedHistogram::Start(const MolvexCore::TModel& model)
{
    SpeedsOf(model, measured_);
    hasMeasured_ = true;
}

void TSpeedHistogram::AddMeasured(const MolvexCore::TModel& model)
{
    if (hasMeasured_) AddSpeeds(measured_, model);
    SpeedsOf(model, measured_);
    hasMeasured_ = true;
}

void TSpeedHistogram::MergePairs()
{
    for (TSample& sample : ring_)
        for (std::uint16_t& bin : sample.bin)
            if (bin != 0) bin = static_cast<std::uint16_t>((bin - 1) / 2 + 1);
    for (auto* group : {&now_, &total_}) {
        for (TCounts& counts : *group) {
            for (int k = 0; k < FineBins / 2; ++k) counts.bins[k] = counts.bins[2 * k] + counts.bins[2 * k + 1];
            std::fill(counts.bins.begin() + FineBins / 2, counts.bins.end(), 0);
        }
    }
    fineWidth_ *= 2;
}

void TSpeedHistogram::AddSpeeds(const TSpeeds& speeds, const MolvexCore::TModel& model)
{
    boltzmann_ = static_cast<double>(model.Boltzmann);
    mass_ = static_cast<double>(model.Mass);
    constexpr auto All = static_cast<std::size_t>(TPhaseSelection::All);
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        if (lastBin_[i] == 0) continue;
        const std::size_t bin = lastBin_[i] - 1u;
        --now_[All].bins[bin];
        --now_[lastSelection_[i]].bins[bin];
    }

    double fastest = 0;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i)
        if (std::isfinite(speeds[i])) fastest = std::max(fastest, speeds[i]);
    // The first width puts the fastest molecule a quarter of the way up, about DisplayBins from
    // the start; later speeds that outgrow the bins merge them.
    if (fineWidth_ == 0 && fastest > 0) fineWidth_ = fastest / (FineBins / 4);
    while (fineWidth_ > 0 && std::isfinite(fineWidth_) && fastest / fineWidth_ >= FineBins) MergePairs();

    // The sums run in registers, each in molecule order as before; kept in the counts they
    // would be stored and reloaded at every molecule.
    constexpr auto Liquid = static_cast<std::size_t>(TPhaseSelection::Liquid);
    constexpr auto Gas = static_cast<std::size_t>(TPhaseSelection::Gas);
    std::uint64_t liquidMolecules = 0;
    std::uint64_t gasMolecules = 0;
    long double allEnergy = 0;
    long double liquidEnergy = 0;
    long double gasEnergy = 0;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const double v = speeds[i];
        lastBin_[i] = 0;
        // A speed past every real (a run gone wrong) has no bin; it is left out of all counts.
        if (!std::isfinite(v)) continue;
        const auto bin =
            static_cast<std::size_t>(fineWidth_ > 0 ? std::min(FineBins - 1, static_cast<int>(v / fineWidth_)) : 0);
        const long double ek = static_cast<long double>(model.Mass) * v * v / 2;
        const bool liquid = model.Molecules[i].Liquid;
        const std::size_t phase = liquid ? Liquid : Gas;
        ++now_[All].bins[bin];
        ++now_[phase].bins[bin];
        ++total_[All].bins[bin];
        ++total_[phase].bins[bin];
        allEnergy += ek;
        if (liquid) {
            ++liquidMolecules;
            liquidEnergy += ek;
        } else {
            ++gasMolecules;
            gasEnergy += ek;
        }
        lastBin_[i] = static_cast<std::uint16_t>(bin + 1);
        lastSelection_[i] = static_cast<std::uint8_t>(phase);
    }
    now_[All].molecules = liquidMolecules + gasMolecules;
    now_[All].energy = allEnergy;
    now_[Liquid].molecules = liquidMolecules;
    now_[Liquid].energy = liquidEnergy;
    now_[Gas].molecules = gasMolecules;
    now_[Gas].energy = gasEnergy;
    if (!ring_.empty()) {
        // The oldest sample leaves the window's sums before the newest takes its place.
        TSample& slot = ring_[ringNext_];
        if (iterations_ >= window_) {
            for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
                if (slot.bin[i] == 0) continue;
                --total_[All].bins[slot.bin[i] - 1u];
                --total_[slot.selection[i]].bins[slot.bin[i] - 1u];
            }
            for (std::size_t s = 0; s < total_.size(); ++s) {
                total_[s].molecules -= slot.molecules[s];
                total_[s].energy -= slot.energy[s];
            }
        }
        slot.bin = lastBin_;
        slot.selection = lastSelection_;
        for (std::size_t s = 0; s < now_.size(); ++s) {
            slot.molecules[s] = now_[s].molecules;
            slot.energy[s] = now_[s].energy;
        }
        ringNext_ = (ringNext_ + 1) % ring_.size();
    }
    for (std::size_t s = 0; s < now_.size(); ++s) {
        total_[s].molecules += now_[s].molecules;
        total_[s].energy += now_[s].energy;
    }
    ++iterations_;
}

TSpeedDistribution TSpeedHistogram::Distribution(TPhaseSelection selection, bool averaged) const
{
    const TCounts& counts = (averaged ? total_ : now_)[static_cast<std::size_t>(selection)];
    TSpeedDistribution d;
    d.Boltzmann = boltzmann_;
    d.Mass = mass_;
    if (counts.molecules == 0 || iterations_ == 0) return d;

    int occupied = 0;
    for (int k = 0; k < FineBins; ++k)
        if (counts.bins[k] != 0) occupied = k + 1;
    const int group = std::max(1, (occupied + DisplayBins - 1) / DisplayBins);
    const int shown = (occupied + group - 1) / group;
    // Before any molecule has moved there is no width: one bin at 0 of an arbitrary width 1.
    d.BinWidth = fineWidth_ > 0 ? fineWidth_ * group : 1;
    const double iterations = averaged ? static_cast<double>(Samples()) : 1;
    d.Counts.assign(static_cast<std::size_t>(shown), 0);
    for (int k = 0; k < occupied; ++k)
        d.Counts[static_cast<std::size_t>(k / group)] += static_cast<double>(counts.bins[k]);
    for (double& c : d.Counts) c /= iterations;
    d.Molecules = static_cast<double>(counts.molecules) / iterations;
    d.Temperature = boltzmann_ > 0 ? static_cast<double>(counts.energy / counts.molecules / boltzmann_) : 0;
    const TCounts& all = (averaged ? total_ : now_)[static_cast<std::size_t>(TPhaseSelection::All)];
    d.SystemTemperature = boltzmann_ > 0 ? static_cast<double>(all.energy / all.molecules / boltzmann_) : 0;
    return d;
}

} // namespace MolvexAnalysis
