/*
 * Gathers a run's temperature and structural state counts over supplied energy and looks for the
 * stretch where the condensed count falls. IterationDone feeds samples to Add, which sums them in
 * bins; Points turns the sums into means. FindTransition works on such points, in rising order of
 * supply, and HeatingSummary words its result, while HeatingCsv writes the points themselves.
 * RunStarted must come before each new run, or its samples would mix with the last one's.
 */
#include "HeatingCurve.hpp"

#include "CsvWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace MolvexAnalysis {

using MolvexMain::TReadout;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// dT/dE by least squares over points [first, last]; NaN with fewer than two distinct supplies.
double Slope(std::span<const THeatingPoint> points, std::size_t first, std::size_t last)
{
    if (last >= points.size() || last <= first) return NaN;
    double e = 0, t = 0;
    const double n = double(last - first + 1);
    for (std::size_t k = first; k <= last; ++k) {
        e += points[k].Supplied;
        t += points[k].Temperature;
    }
    e /= n;
    t /= n;
    // Sums about the means: supplies 0, 1, 2 with temperatures 10, 20, 30 give `et` = 20 and `ee`
    // = 2, a slope of 10.
    double ee = 0, et = 0;
    for (std::size_t k = first; k <= last; ++k) {
        const double de = points[k].Supplied - e;
        ee += de * de;
        et += de * (points[k].Temperature - t);
    }
    return ee > 0 ? et / ee : NaN;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

THeatingTransition FindTransition(std::span<const THeatingPoint> points)
{
    THeatingTransition transition;
    const std::size_t n = points.size();
    if (n < 2 * MinimumSideBins + 2) return transition;
    std::size_t top = 0, bottom = 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (points[k].Condensed() > points[top].Condensed()) top = k;
        if (points[k].Condensed() < points[bottom].Condensed()) bottom = k;
    }
    const double high = points[top].Condensed(), low = points[bottom].Condensed();
    const double fall = high - low;
    // A lowest bin before the highest means the count rises rather than falls. The negated test
    // also refuses a NaN fall.
    if (!(fall >= MinimumCondensedFall) || bottom < top) return transition;
    // The edges leave out the first and last tenth of the fall: with counts from 100 down to 20
    // the transition starts at the first bin at or below 92 and ends at the first at or below 28.
    std::size_t first = top;
    while (first < bottom && points[first].Condensed() > high - 0.1 * fall) ++first;
    std::size_t last = first;
    while (last < bottom && points[last].Condensed() > low + 0.1 * fall) ++last;
    // Each side needs `MinimumSideBins` bins for its slope, and a fall within one bin has no width
    // to measure.
    if (first < MinimumSideBins || n - 1 - last < MinimumSideBins || last <= first) return transition;

    transition.Found = true;
    transition.SlopeBelow = Slope(points, 0, first - 1);
    transition.SlopeWithin = Slope(points, first, last);
    transition.SlopeAbove = Slope(points, last + 1, n - 1);
    const auto set = [&](std::size_t a, std::size_t b) {
        transition.From = points[a].Supplied;
        transition.To = points[b].Supplied;
        transition.TemperatureFrom = points[a].Temperature;
        transition.TemperatureTo = points[b].Temperature;
        transition.CondensedFrom = points[a].Condensed();
        transition.CondensedTo = points[b].Condensed();
    };
    set(first, last);
    // With sides of 40 and 30 the slope within must lie under 15.
    transition.Plateau = transition.SlopeWithin < 0.5 * std::min(transition.SlopeBelow, transition.SlopeAbove);
    // Heat capacity per molecule in U0 per kelvin, the sides' mean; with a side that does not
    // warm as it is heated there is none to subtract.
    const double capacity = 0.5 * (1 / transition.SlopeBelow + 1 / transition.SlopeAbove);
    // The supply that did not go into warming: with 0.5 supplied over 5 K and both sides at 50 K
    // per U0, the capacity is 0.02 and 0.5 - 0.1 = 0.4 is left.
    const auto latent = [&](std::size_t a, std::size_t b) {
        return (points[b].Supplied - points[a].Supplied) -
               (std::isfinite(capacity) && capacity > 0 ? capacity * (points[b].Temperature - points[a].Temperature)
                                                        : 0);
    };
    transition.LatentHeat = latent(first, last);
    // The largest change over the nine pairs of edges, each moved by up to a bin: a spread, not a
    // statistical error. Pairs that meet or run off the end are skipped.
    double error = 0;
    for (const std::size_t a : {first - 1, first, first + 1})
        for (const std::size_t b : {last - 1, last, last + 1})
            if (a < b && b < n) error = std::max(error, std::fabs(latent(a, b) - transition.LatentHeat));
    transition.LatentHeatError = error;
    return transition;
}

// An unusable width becomes 0.02 and an unusable step 1, which keeps zero out of the division in
// Add and the remainder in IterationDone.
THeatingCurve::THeatingCurve(double binWidth, int every)
    : binWidth_(binWidth > 0 && std::isfinite(binWidth) ? binWidth : 0.02), every_(every > 0 ? every : 1)
{
    sums_.resize(MaximumBins);
}

void THeatingCurve::RunStarted(const MolvexCore::TModel&)
{
    // The bins are zeroed, not removed, since Add indexes them without growing the vector.
    std::fill(sums_.begin(), sums_.end(), THeatingPoint{});
    started_ = false;
    outside_ = 0;
}

void THeatingCurve::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts)
{
    // Left before LabelStates, so that skipped iterations cost no labelling.
    if (model.Iteration % every_ != 0) return;
    Add(static_cast<double>(readouts[TReadout::SuppliedEnergy]), static_cast<double>(readouts[TReadout::Temperature]),
        LabelStates(model, labels_));
}

void THeatingCurve::Add(double supplied, double temperature, const std::array<int, StructuralStateCount>& counts)
{
    if (!std::isfinite(supplied) || !std::isfinite(temperature)) {
        ++outside_;
        return;
    }
    if (!started_) {
        // The run's first sample fixes the bins and lands near their middle, leaving room for the
        // supply to rise or fall.
        origin_ = supplied - binWidth_ * (MaximumBins / 2);
        started_ = true;
    }
    // With an origin of 1 and a width of 0.02, a supply of 1.05 gives 2.5 and so bin 2. The range
    // is checked on the double, as casting a negative or too large one is undefined.
    const double place = std::floor((supplied - origin_) / binWidth_);
    if (!(place >= 0 && place < MaximumBins)) {
        ++outside_;
        return;
    }
    THeatingPoint& bin = sums_[static_cast<std::size_t>(place)];
    bin.Supplied += supplied;
    bin.Temperature += temperature;
    bin.Solid += counts[static_cast<int>(TStructuralState::Solid)];
    bin.Liquid += counts[static_cast<int>(TStructuralState::Liquid)];
    bin.Gas += counts[static_cast<int>(TStructuralState::Gas)];
    ++bin.Samples;
}

std::vector<THeatingPoint> THeatingCurve::Points() const
{
    std::vector<THeatingPoint> points;
    for (const THeatingPoint& sum : sums_) {
        // Empty bins have no mean and are dropped, so neighbouring points may lie further apart
        // than a bin's width.
        if (sum.Samples == 0) continue;
        const double n = double(sum.Samples);
        points.push_back(
            {sum.Supplied / n, sum.Temperature / n, sum.Solid / n, sum.Liquid / n, sum.Gas / n, sum.Samples});
    }
    return points;
}

std::string HeatingCsv(std::span<const THeatingPoint> points)
{
    const TCsvFormat format(TCsvDialect::Standard, '.');
    std::string text = format.HeaderLine({"supplied", "T", "solid", "liquid", "gas", "samples"});
    for (const THeatingPoint& point : points)
        text += format.DataLine({Number(point.Supplied), Number(point.Temperature), Number(point.Solid),
                                 Number(point.Liquid), Number(point.Gas), std::to_string(point.Samples)});
    return text;
}

std::string HeatingSummary(const THeatingTransition& transition, double kelvinPerU0)
{
    // With `Found` false FindTransition has set no other field, so there are no figures to print.
    if (!transition.Found)
        return "heating: no transition (the condensed count falls by fewer than " + Number(MinimumCondensedFall) +
               " molecules, or the curve does not reach past it on both sides)\n";
    char text[1024];
    std::snprintf(text, sizeof text,
                  "heating: condensed %.3g -> %.3g between supplied %.4g and %.4g U0 per molecule (T %.4g -> %.4g K)\n"
                  "dT/dE     = %.4g below, %.4g within, %.4g above K per U0 per molecule (%s)\n"
                  "latent    = %.4g +- %.2g U0 per molecule (%.4g K), supply less the sides' heat capacity; the "
                  "error from the edges moved by a bin\n",
                  transition.CondensedFrom, transition.CondensedTo, transition.From, transition.To,
                  transition.TemperatureFrom, transition.TemperatureTo, transition.SlopeBelow, transition.SlopeWithin,
                  transition.SlopeAbove,
                  transition.Plateau ? "a plateau" : "no plateau: the slope changes less than twofold",
                  transition.LatentHeat, transition.LatentHeatError, transition.LatentHeat * kelvinPerU0);
    return text;
}

} // namespace MolvexAnalysis
