/*
 * Measures pressure, structure, pair distances, diffusion, heat capacity and the height profile of
 * a running molecule simulation. RunStarted must come first: it sizes or zeroes the sums and
 * copies the model constants that later steps use. IterationDone then reads positions and
 * velocities from Cur, and for wall hits also Next, and adds raw sums. The const queries only
 * divide or fit those sums, so they can be asked in the middle of a run. KineticEnergy and
 * LabelStates are shared by several observers, and pressure goes through TBlockAverage to get an
 * error bar. Molecules are numbered from 1 in the model but from 0 in the arrays here.
 */
#include "Observables.hpp"

#include "Structure.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace MolvexAnalysis {

namespace {

using MolvexCore::MoleculeCount;
using MolvexCore::TModel;

double D(MolvexCore::Real x) { return static_cast<double>(x); }

// The vessel's area and perimeter: the vessel is the square [0, L]^2.
double Area(const TModel& model) { return D(model.VesselSize) * D(model.VesselSize); }

// Integral of the square's pair-distance density 2 r (pi L^2 - 4 L r + r^2) / L^4 from 0 to r.
double SquarePairFraction(double r, double side)
{
    // The polynomial holds only up to one side length, hence the cap. At x = 1 it gives pi - 8/3 +
    // 1/2 = 0.975; the remaining 2.5 % of pairs are farther apart than a side, towards the
    // diagonal.
    const double x = std::min(r / side, 1.0);
    return std::numbers::pi * x * x - 8.0 / 3.0 * x * x * x + 0.5 * x * x * x * x;
}

} // namespace

// Builds a fresh object so that every sum returns to its initial value, while the block length is
// carried over.
void TBlockAverage::Clear() { *this = TBlockAverage(blockLength_); }

void TBlockAverage::Add(double value, double weight)
{
    // The negated comparison also turns away a NaN weight. One such sample would otherwise spoil
    // the running sums until the next Clear.
    if (!std::isfinite(value) || !(weight > 0)) return;
    weightedSum_ += value * weight;
    weightSum_ += weight;
    blockSum_ += value * weight;
    blockWeight_ += weight;
    ++samples_;
    // A block closes after blockLength_ accepted samples, whatever their weights. Its weighted
    // mean then counts as one value for the error, while an unfinished block shows up only in
    // Mean.
    if (++inBlock_ < blockLength_) return;
    const double blockMean = blockSum_ / blockWeight_;
    blockMeanSum_ += blockMean;
    blockMeanSquareSum_ += blockMean * blockMean;
    ++blocks_;
    inBlock_ = 0;
    blockSum_ = blockWeight_ = 0;
}

double TBlockAverage::Mean() const { return weightSum_ > 0 ? weightedSum_ / weightSum_ : 0; }

double TBlockAverage::StandardError() const
{
    if (blocks_ < 2) return std::numeric_limits<double>::quiet_NaN();
    const double mean = blockMeanSum_ / blocks_;
    // Sample variance of the block means, with each block counted equally. With blocks of two and
    // samples 1, 3, 5, 7 of weight 1, the block means are 2 and 6, the variance is (40 - 2 * 16) /
    // 1 = 8 and the error is sqrt(8 / 2) = 2. The floor at 0 keeps rounding from putting a
    // negative number under the root.
    const double variance = std::max(0.0, (blockMeanSquareSum_ - blocks_ * mean * mean) / (blocks_ - 1));
    return std::sqrt(variance / blocks_);
}

double PairVirial(const TModel& model)
{
    const double r02 = D(model.R0) * D(model.R0);
    const double u0 = D(model.U0);
    double sum = 0;
    // The inner loop starts at i + 1, so each pair is visited once.
    for (int i = 1; i < MoleculeCount; ++i) {
        const double xi = D(model.Molecules[i].Cur.X), yi = D(model.Molecules[i].Cur.Y);
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const double dx = xi - D(model.Molecules[j].Cur.X);
            const double dy = yi - D(model.Molecules[j].Cur.Y);
            const double r2 = dx * dx + dy * dy;
            // Two molecules at the same point would divide by zero; such a pair, or one with a NaN
            // distance, adds nothing.
            if (!(r2 > 0)) continue;
            // r F(r) = U0 (12 (R0/r)^12 - 6 (R0/r)^6)
            const double s6 = r02 * r02 * r02 / (r2 * r2 * r2);
            // Positive when the pair repels, negative when it attracts. At r = R0, s6 is 1 and the
            // pair adds 6 U0; the sign changes at s6 = 1/2, about 1.12 R0.
            sum += u0 * (12 * s6 * s6 - 6 * s6);
        }
    }
    // The half is the 1/2 of the two-dimensional virial formula, not a correction for counting
    // pairs twice.
    return sum / 2;
}

double KineticEnergy(const TModel& model)
{
    double sum = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const auto& s = model.Molecules[i].Cur;
        sum += D(s.Vx) * D(s.Vx) + D(s.Vy) * D(s.Vy);
    }
    return sum * D(model.Mass) / 2;
}

TPressureObserver::TPressureObserver(int window, int every, int blockLength)
    : window_(window > 0 ? window : 1), every_(every > 0 ? every : 1), wall_(blockLength), virial_(blockLength),
      wallZ_(blockLength), virialZ_(blockLength)
{
}

void TPressureObserver::RunStarted(const TModel& model)
{
    // The walls of the first iteration work with the DeltaEk the model has now, so it is kept
    // before anything can change it.
    deltaEk_ = D(model.DeltaEk);
    impulse_ = windowEk_ = 0;
    windowStart_ = D(model.ModelTime);
    windowIterations_ = 0;
    // The flag is fixed when a window opens. A window that opens before the start iteration stays
    // out of the means even if it closes after it.
    windowCounted_ = model.Iteration >= startIteration_;
    hitsSeen_ = 0;
    lastWall_ = lastVirial_ = lastVirialZ_ = 0;
    for (TBlockAverage* average : {&wall_, &virial_, &wallZ_, &virialZ_}) average->Clear();
}

void TPressureObserver::IterationDone(const TModel& model, const MolvexMain::TReadoutValues&)
{
    const double size = D(model.VesselSize);
    // Uses the DeltaEk kept from the end of the previous iteration, not the model's present one.
    // The clamp at -1 keeps the root real: DeltaEk = -0.75 gives k = 0.5, and a hit then passes on
    // 1.5 m |v|.
    const double k = std::sqrt(1 + std::max(deltaEk_, -1.0));
    const double mass = D(model.Mass);
    double impulse = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const auto& before = model.Molecules[i].Next;
        const double x = D(before.X), y = D(before.Y);
        // The walls leave a molecule this far out alone.
        if (x > 2 * size || y > 2 * size || x < -size || y < -size) continue;
        double vy = std::fabs(D(before.Vy));
        // The two axes are tested separately, so a molecule in a corner counts as two hits. Its
        // second impulse is (1 + k) m k |vy|, because the first hit has already scaled vy.
        if (x >= size || x <= 0) {
            impulse += (1 + k) * mass * std::fabs(D(before.Vx));
            vy *= k; // the hit scales the other component too, before the floor or ceiling sees it
            ++hitsSeen_;
        }
        if (y >= size || y <= 0) {
            impulse += (1 + k) * mass * vy;
            ++hitsSeen_;
        }
    }
    // Kept for the walls of the next iteration; this has to follow the hit loop, which still needs
    // the old value.
    deltaEk_ = D(model.DeltaEk);
    const double now = D(model.ModelTime);
    // The series runs from the start; the means take only windows and samples after the settling.
    const bool counted = model.Iteration >= startIteration_;
    const double ek = KineticEnergy(model);
    const double area = Area(model);
    impulse_ += impulse;
    windowEk_ += ek;
    if (++windowIterations_ >= window_) {
        const double duration = now - windowStart_;
        // Windows in which model time did not advance have no rate and are dropped, but their sums
        // are still reset below.
        if (duration > 0) {
            lastWall_ = impulse_ / (duration * 4 * size);
            if (windowCounted_) {
                wall_.Add(lastWall_, duration);
                // The window's mean kinetic energy stands for N k T, since each molecule has two
                // degrees of freedom. Pressure times area over it gives Z.
                wallZ_.Add(lastWall_ * area / (windowEk_ / windowIterations_), duration);
            }
        }
        impulse_ = windowEk_ = 0;
        windowIterations_ = 0;
        windowStart_ = now;
        // The next window inherits the state of this iteration. With windows of 100 iterations
        // counted from 0 and a start at 250, the window opened at 200 is left out and the one
        // opened at 300 is the first to count.
        windowCounted_ = counted;
    }
    // Only the virial part is thinned out by every_; wall impulses above must be gathered on every
    // iteration. The energy test protects the division by ek.
    if (model.Iteration % every_ != 0 || !(ek > 0)) return;
    const double virial = PairVirial(model);
    lastVirial_ = (ek + virial) / area;
    lastVirialZ_ = 1 + virial / ek;
    if (!counted) return;
    virial_.Add(lastVirial_);
    virialZ_.Add(lastVirialZ_);
}

std::array<int, StructuralStateCount> LabelStates(const TModel& model,
                                                  std::array<TStructuralState, MoleculeCount>& labels)
{
    std::array<TPoint, MoleculeCount> points{};
    for (int i = 0; i < MoleculeCount; ++i)
        points[static_cast<std::size_t>(i)] = {D(model.Molecules[i + 1].Cur.X), D(model.Molecules[i + 1].Cur.Y)};
    std::array<int, MoleculeCount> neighbours{};
    std::array<std::complex<double>, MoleculeCount> psi{};
    // Gives each molecule its bond order and neighbour count, which the averaging and the
    // labelling below both build on.
    BondOrdersInto(points, D(model.R0), NeighbourDistance, psi, neighbours);
    // The bond order averaged over the molecule and its neighbours: in a crystal their phases
    // agree, in a liquid each shell is turned its own way, even where it is locally hexagonal.
    std::array<std::complex<double>, MoleculeCount> averaged = psi;
    // The cutoff must match the one above, because the sum is later divided by the neighbour count
    // plus one. Terms are read from psi and not from averaged, so the result does not depend on
    // pair order and does not leak in from second neighbours.
    ForEachClosePair(points, D(model.R0), NeighbourDistance, [&](std::size_t i, std::size_t j, double, double) {
        averaged[i] += psi[j];
        averaged[j] += psi[i];
    });
    std::array<int, StructuralStateCount> counts{};
    for (int i = 0; i < MoleculeCount; ++i) {
        TStructuralState state = TStructuralState::Gas;
        // Too few neighbours leaves the label at Gas, whatever the bond order. With three
        // neighbours and four equal unit vectors the average is 4 / 4 = 1, solid; if one of the
        // four points the opposite way it is 2 / 4 = 0.5, liquid.
        if (neighbours[i] >= CondensedNeighbours)
            state = std::abs(averaged[i]) / (neighbours[i] + 1) >= SolidBondOrder ? TStructuralState::Solid
                                                                                  : TStructuralState::Liquid;
        labels[i] = state;
        ++counts[static_cast<int>(state)];
    }
    return counts;
}

void TStructureObserver::RunStarted(const TModel& model) { counts_ = LabelStates(model, labels_); }

void TStructureObserver::IterationDone(const TModel& model, const MolvexMain::TReadoutValues&)
{
    // Between samples, labels and counts keep the values of the last sampled iteration, and they
    // always change together.
    if (model.Iteration % every_ == 0) counts_ = LabelStates(model, labels_);
}

TPairDistribution::TPairDistribution(double range, double binWidth, int every)
    : range_(range > 0 ? range : 8), binWidth_(binWidth > 0 ? binWidth : 0.05), every_(every > 0 ? every : 1)
{
}

void TPairDistribution::RunStarted(const TModel& model)
{
    const double r0 = D(model.R0);
    const double side = D(model.VesselSize);
    // The ideal density is valid only up to one side, so the range stops there. A size or R0 that
    // makes no sense gives range 0, hence no bins, and IterationDone then does nothing.
    const double range = std::isfinite(side / r0) && side > 0 && r0 > 0 ? std::min(range_, side / r0) : 0;
    // A partial last bin is dropped: a side of 6.02 R0 with bins of 0.05 gives 120.4, so 120 bins.
    const int bins = static_cast<int>(std::floor(range / binWidth_));
    ideal_.assign(bins, 0.0);
    for (int b = 0; b < bins; ++b)
        ideal_[b] = SquarePairFraction((b + 1) * binWidth_ * r0, side) - SquarePairFraction(b * binWidth_ * r0, side);
    all_.assign(bins, 0.0);
    for (auto& counts : byState_) counts.assign(bins, 0.0);
    stateOrigins_ = {};
    samples_ = 0;
}

void TPairDistribution::IterationDone(const TModel& model, const MolvexMain::TReadoutValues&)
{
    if (model.Iteration % every_ != 0 || model.Iteration < startIteration_ || ideal_.empty()) return;
    const std::array<int, StructuralStateCount> counts = LabelStates(model, labels_);
    for (int s = 0; s < StructuralStateCount; ++s) stateOrigins_[s] += counts[s];
    const double scale = 1 / (binWidth_ * D(model.R0));
    const int bins = Bins();
    for (int i = 0; i < MoleculeCount; ++i) {
        const auto& a = model.Molecules[i + 1].Cur;
        for (int j = i + 1; j < MoleculeCount; ++j) {
            const auto& b = model.Molecules[j + 1].Cur;
            const double dx = D(b.X) - D(a.X), dy = D(b.Y) - D(a.Y);
            const double bin = std::sqrt(dx * dx + dy * dy) * scale;
            // Distances beyond the last bin, and NaN, are skipped before the cast to an index. At
            // 1.12 R0 with bins of 0.05 the value is 22.4, so bin 22, which covers 1.10 to 1.15.
            if (!(bin < bins)) continue;
            const auto k = static_cast<std::size_t>(bin);
            all_[k] += 1;
            // Each pair is entered once from either end, so two molecules of one state add 2 to
            // the same bin. The normalisation by state relies on this.
            byState_[static_cast<int>(labels_[i])][k] += 1;
            byState_[static_cast<int>(labels_[j])][k] += 1;
        }
    }
    ++samples_;
}

double TPairDistribution::G(int bin) const
{
    if (bin < 0 || bin >= Bins() || samples_ == 0) return 0;
    const double pairs = MoleculeCount * (MoleculeCount - 1) / 2.0;
    // ideal_ holds the chance that one pair falls in the bin, so pairs times samples turns it into
    // an expected count.
    return all_[bin] / (ideal_[bin] * pairs * static_cast<double>(samples_));
}

double TPairDistribution::G(TStructuralState state, int bin) const
{
    const int s = static_cast<int>(state);
    // stateOrigins_ sums the state's molecules over the samples, and each of them has
    // MoleculeCount - 1 partners. If all molecules shared one state, the doubled counts and
    // doubled pairs would cancel and this would equal the overall G.
    if (bin < 0 || bin >= Bins() || stateOrigins_[s] == 0) return 0;
    // Pairs from a molecule of the state to the others, over the samples.
    return byState_[s][bin] / (ideal_[bin] * stateOrigins_[s] * (MoleculeCount - 1));
}

double TPairDistribution::Counted(double from, double to) const
{
    // Bins are taken whole, by their centres: with bins of 0.05, from 1.0 to 1.1 takes the centres
    // 1.025 and 1.075. Ideal uses the same test, so the two sums can be compared.
    double sum = 0;
    for (int b = 0; b < Bins(); ++b)
        if (BinCentre(b) >= from && BinCentre(b) < to) sum += all_[b];
    return sum;
}

double TPairDistribution::Ideal(double from, double to) const
{
    const double pairs = MoleculeCount * (MoleculeCount - 1) / 2.0;
    double sum = 0;
    for (int b = 0; b < Bins(); ++b)
        if (BinCentre(b) >= from && BinCentre(b) < to) sum += ideal_[b] * pairs * static_cast<double>(samples_);
    return sum;
}

TDiffusionObserver::TDiffusionObserver(double spacing, int lags)
    : spacing_(spacing > 0 ? spacing : 1), autoSpacing_(!(spacing > 0)), lags_(lags > 1 ? lags : 2)
{
}

void TDiffusionObserver::RunStarted(const TModel& model)
{
    // Four numbers per molecule and lags_ samples; the indexing in IterationDone depends on this
    // layout.
    ring_.assign(static_cast<std::size_t>(lags_) * MoleculeCount * 4, 0.0);
    first_.assign(MoleculeCount * 2, 0.0);
    msd_.assign(lags_, 0.0);
    vacf_.assign(lags_, 0.0);
    count_.assign(lags_, 0);
    taken_ = 0;
    msdFromStart_ = 0;
    nextSample_ = 0;
    vesselSize_ = D(model.VesselSize);
}

void TDiffusionObserver::IterationDone(const TModel& model, const MolvexMain::TReadoutValues&)
{
    const double now = D(model.ModelTime);
    if (model.Iteration < startIteration_ || ring_.empty()) return;
    if (taken_ == 0) {
        nextSample_ = now;
        const double meanStep = model.Iteration > 0 ? now / model.Iteration : 0;
        // The spacing is chosen at the first sample and then stays fixed for the run, since every
        // lag time is a multiple of it.
        if (autoSpacing_ && meanStep > 0 && std::isfinite(meanStep)) spacing_ = 20 * meanStep;
    }
    // The next due time is always later than now. With spacing 1, a due time of 10 and now at
    // 12.3, it moves on by floor(2.3) + 1 = 3 to 13.
    if (now < nextSample_) return;
    // The next sample on the grid; a long step skips grid times rather than bunching samples.
    nextSample_ += spacing_ * std::max(1.0, std::floor((now - nextSample_) / spacing_) + 1);
    // The slot is the sample number modulo lags_, so a new sample overwrites the oldest one: with
    // 300 lags, sample 301 goes to slot 1.
    const auto slot = [&](std::int64_t sample) {
        return ring_.data() + static_cast<std::size_t>(sample % lags_) * MoleculeCount * 4;
    };
    double* current = slot(taken_);
    for (int i = 0; i < MoleculeCount; ++i) {
        const auto& s = model.Molecules[i + 1].Cur;
        current[4 * i] = D(s.X);
        current[4 * i + 1] = D(s.Y);
        current[4 * i + 2] = D(s.Vx);
        current[4 * i + 3] = D(s.Vy);
    }
    if (taken_ == 0)
        for (int i = 0; i < MoleculeCount; ++i) {
            first_[2 * i] = current[4 * i];
            first_[2 * i + 1] = current[4 * i + 1];
        }
    double fromStart = 0;
    for (int i = 0; i < MoleculeCount; ++i) {
        const double dx = current[4 * i] - first_[2 * i], dy = current[4 * i + 1] - first_[2 * i + 1];
        fromStart += dx * dx + dy * dy;
    }
    msdFromStart_ = fromStart / MoleculeCount;
    // Reaches back only to samples still in the ring. Sample 2 serves lags 0, 1 and 2; later the
    // limit is lags_ - 1, just short of the slot that was overwritten.
    const std::int64_t reach = std::min<std::int64_t>(taken_, lags_ - 1);
    // Lag 0 compares the sample with itself, which adds nothing to the displacement but gives the
    // mean squared speed that MsdLine divides by.
    for (std::int64_t lag = 0; lag <= reach; ++lag) {
        const double* origin = slot(taken_ - lag);
        double squares = 0, products = 0;
        for (int i = 0; i < MoleculeCount; ++i) {
            const double dx = current[4 * i] - origin[4 * i], dy = current[4 * i + 1] - origin[4 * i + 1];
            squares += dx * dx + dy * dy;
            products += current[4 * i + 2] * origin[4 * i + 2] + current[4 * i + 3] * origin[4 * i + 3];
        }
        msd_[lag] += squares / MoleculeCount;
        vacf_[lag] += products / MoleculeCount;
        ++count_[lag];
    }
    // Advanced last, because the slots and the tests for the first sample above use the current
    // sample's number.
    ++taken_;
}

double TDiffusionObserver::Msd(int lag) const
{
    return lag >= 0 && lag < lags_ && count_[lag] > 0 ? msd_[lag] / static_cast<double>(count_[lag]) : 0;
}

double TDiffusionObserver::Vacf(int lag) const
{
    return lag >= 0 && lag < lags_ && count_[lag] > 0 ? vacf_[lag] / static_cast<double>(count_[lag]) : 0;
}

double TDiffusionObserver::DiffusionGreenKubo() const
{
    double integral = 0, largest = 0;
    for (int lag = 1; lag < lags_ && count_[lag] > 0; ++lag) {
        // Trapezoid rule between neighbouring lags. For a VACF of 4, 2, -4 at spacing 1 the
        // integral runs 3, then 2; the largest is 3 and D is 1.5. As the maximum starts at 0, the
        // result is not negative.
        integral += (Vacf(lag - 1) + Vacf(lag)) / 2 * spacing_;
        largest = std::max(largest, integral);
    }
    return largest / 2;
}

double TDiffusionObserver::DiffusionMsd() const
{
    const TMsdLine line = MsdLine();
    return line.Found ? line.Slope / 4 : std::numeric_limits<double>::quiet_NaN();
}

TDiffusionObserver::TMsdLine TDiffusionObserver::MsdLine() const
{
    TMsdLine line;
    const double c0 = Vacf(0);
    if (!(c0 > 0)) return line;
    // The velocity correlation time: the VACF's integral over its start value.
    const double tau = 2 * DiffusionGreenKubo() / c0;
    const double wallReach = (vesselSize_ / 5) * (vesselSize_ / 5);
    double n = 0, st = 0, sm = 0, stt = 0, stm = 0, from = 0, to = 0;
    for (int lag = 1; lag < lags_ && count_[lag] > 0; ++lag) {
        const double t = LagTime(lag), m = Msd(lag);
        // Ends the fit at the first lag past the limit, even if a later one dips below it again;
        // lags that are too early are merely skipped.
        if (m > wallReach) break;
        if (t < 2 * tau) continue;
        if (n == 0) from = t;
        to = t;
        n += 1;
        st += t;
        sm += m;
        stt += t * t;
        stm += t * m;
    }
    // Ordinary least squares from the running sums. The denominator is positive only when the lag
    // times differ, so at least two points are needed for a line.
    const double denominator = n * stt - st * st;
    if (n < 2 || !(denominator > 0)) return line;
    line.Found = true;
    line.Slope = (n * stm - st * sm) / denominator;
    line.Intercept = (sm - line.Slope * st) / n;
    line.From = from;
    line.To = to;
    return line;
}

void THeatCapacityObserver::RunStarted(const TModel& model)
{
    boltzmann_ = D(model.Boltzmann);
    shift_ = sum_ = sumSquares_ = 0;
    samples_ = 0;
}

void THeatCapacityObserver::IterationDone(const TModel& model, const MolvexMain::TReadoutValues&)
{
    if (model.Iteration % every_ != 0 || model.Iteration < startIteration_) return;
    const double ek = KineticEnergy(model);
    // Shifting every sample by the same amount leaves the variance as it is; only the mean needs
    // the shift added back.
    if (samples_ == 0) shift_ = ek;
    sum_ += ek - shift_;
    sumSquares_ += (ek - shift_) * (ek - shift_);
    ++samples_;
}

double THeatCapacityObserver::PerMoleculeInK() const
{
    if (samples_ < 2) return std::numeric_limits<double>::quiet_NaN();
    const double n = static_cast<double>(samples_);
    const double meanShifted = sum_ / n;
    const double variance = (sumSquares_ - n * meanShifted * meanShifted) / (n - 1);
    const double kt = (shift_ + meanShifted) / MoleculeCount;
    // Solves the fluctuation formula for Cv / (N k). A constant kinetic energy gives 1; a variance
    // of a quarter of N (kT)^2 gives 1 / 0.75 = 1.33.
    return 1 / (1 - variance / (MoleculeCount * kt * kt));
}

double THeatCapacityObserver::MeanTemperature() const
{
    if (samples_ == 0) return 0;
    return (shift_ + sum_ / static_cast<double>(samples_)) / (MoleculeCount * boltzmann_);
}

TBarometricObserver::TBarometricObserver(int slabs, int every)
    : slabs_(std::clamp(slabs, 1, 1000)), every_(every > 0 ? every : 1)
{
}

void TBarometricObserver::RunStarted(const TModel& model)
{
    counts_.assign(slabs_, 0.0);
    kineticSum_ = inside_ = 0;
    samples_ = 0;
    mass_ = D(model.Mass);
    gravity_ = D(model.Gravity);
    boltzmann_ = D(model.Boltzmann);
    vesselSize_ = D(model.VesselSize);
}

void TBarometricObserver::IterationDone(const TModel& model, const MolvexMain::TReadoutValues&)
{
    if (model.Iteration % every_ != 0 || model.Iteration < startIteration_ || !(vesselSize_ > 0)) return;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const double y = D(model.Molecules[i].Cur.Y) / vesselSize_;
        // Molecules outside the vessel are in no slab, and the strict upper bound keeps the index
        // below slabs_: y = 0.99 with 5 slabs gives 4.95, so slab 4. NaN fails the test too.
        if (!(y >= 0 && y < 1)) continue;
        counts_[static_cast<std::size_t>(y * slabs_)] += 1;
        inside_ += 1;
    }
    // Sums the energy of all molecules, also those outside the slabs, which is why the temperature
    // divides by MoleculeCount and not by inside_.
    kineticSum_ += KineticEnergy(model);
    ++samples_;
}

double TBarometricObserver::Measured(int slab) const
{
    if (slab < 0 || slab >= slabs_ || samples_ == 0) return 0;
    return counts_[slab] / static_cast<double>(samples_);
}

double TBarometricObserver::MeanTemperature() const
{
    if (samples_ == 0) return 0;
    return kineticSum_ / static_cast<double>(samples_) / (MoleculeCount * boltzmann_);
}

double TBarometricObserver::Predicted(int slab) const
{
    if (slab < 0 || slab >= slabs_ || samples_ == 0) return 0;
    const double kt = boltzmann_ * MeanTemperature();
    // The height over which the density falls by e, in units of the vessel's side.
    const double scale = kt / (mass_ * gravity_ * vesselSize_);
    const double molecules = inside_ / static_cast<double>(samples_);
    // Without gravity the scale is infinite and the molecules are spread evenly over the slabs; a
    // scale of zero or below is treated the same way.
    if (!std::isfinite(scale) || !(scale > 0)) return molecules / slabs_;
    // Integral of exp((y - 1) / scale) over the slab, over that over [0, 1].
    const auto integral = [&](double y) { return std::exp((y - 1) / scale); };
    // Measuring from y = 1 keeps the exponent at or below 0, so a strong field cannot overflow it,
    // and the extra factor cancels in the ratio. With scale 1 and two slabs, the lower one gets
    // 0.393 / 0.632 = 62 % of the molecules.
    const double whole = integral(1) - integral(0);
    const double part = integral(static_cast<double>(slab + 1) / slabs_) - integral(static_cast<double>(slab) / slabs_);
    return molecules * part / whole;
}

} // namespace MolvexAnalysis
