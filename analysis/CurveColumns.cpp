/*
 * Thins a stream of samples into at most 2 × `most_` spans and gives back the points that draw it.
 * Add fills the last span and calls Merge when there is no room for another; Join does the
 * combining for both. Points and AppendPoints read the spans through Extremes and change nothing,
 * so they can be called between samples.
 */
#include "CurveColumns.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace MolvexAnalysis {

// Zero is raised to 1, so that Merge has a pair to join; the reserve covers the bound, so adding
// never reallocates.
TCurveColumns::TCurveColumns(std::size_t spans) : most_(std::max<std::size_t>(1, spans)) { spans_.reserve(2 * most_); }

void TCurveColumns::Clear()
{
    span_ = 1;
    samples_ = 0;
    spans_.clear();
    ranged_ = false;
}

void TCurveColumns::Add(const TCurvePoint& point)
{
    // A full last span calls for a new one. At the bound the spans are even in number and each is
    // full, so after Merge the last holds exactly the doubled `span_` and a new one opens: with
    // `most_` 1, the third sample joins the first two into a span of 2 and starts the next.
    if (spans_.empty() || spans_.back().Count == span_) {
        if (spans_.size() == 2 * most_) Merge();
        if (spans_.empty() || spans_.back().Count == span_) spans_.emplace_back();
    }
    ++samples_;
    const bool finite = std::isfinite(point.X) && std::isfinite(point.Y);
    TSpan one;
    one.Count = 1;
    one.Finite = finite;
    one.Break = !finite;
    one.Low = one.High = one.Left = one.Right = point;
    Join(spans_.back(), one);
    if (!finite) return;
    if (!ranged_) {
        lowX_ = highX_ = point.X;
        lowY_ = highY_ = point.Y;
        ranged_ = true;
        return;
    }
    lowX_ = std::min(lowX_, point.X);
    highX_ = std::max(highX_, point.X);
    lowY_ = std::min(lowY_, point.Y);
    highY_ = std::max(highY_, point.Y);
}

// Ties keep the earlier point, so that a flat stretch draws from where it starts.
void TCurveColumns::Join(TSpan& span, const TSpan& next)
{
    span.Count += next.Count;
    span.Break = span.Break || next.Break;
    if (!next.Finite) return;
    if (!span.Finite) {
        // The unset extremes must not be compared, or their zeros would pass for points; the count
        // and break already joined are carried over.
        const std::int64_t count = span.Count;
        const bool broken = span.Break;
        span = next;
        span.Count = count;
        span.Break = broken;
        return;
    }
    if (next.Low.Y < span.Low.Y) span.Low = next.Low;
    if (next.High.Y > span.High.Y) span.High = next.High;
    if (next.Left.X < span.Left.X) span.Left = next.Left;
    if (next.Right.X > span.Right.X) span.Right = next.Right;
}

void TCurveColumns::Merge()
{
    std::size_t kept = 0;
    for (std::size_t k = 0; k < spans_.size(); k += 2) {
        TSpan joined = spans_[k];
        if (k + 1 < spans_.size()) Join(joined, spans_[k + 1]);
        // `kept` never passes `k`, so the pairs can be written back in place.
        spans_[kept++] = joined;
    }
    spans_.resize(kept);
    span_ *= 2;
}

std::size_t TCurveColumns::Extremes(const TSpan& span, bool cloud, std::array<TCurvePoint, 4>& into)
{
    std::array<TCurvePoint, 4> extremes{span.Low, span.High, span.Left, span.Right};
    const std::size_t count = cloud ? 4 : 2;
    // Sorted by sample, so that the line runs forwards: a low at 7 and a high at 3 give 3, 7.
    // Equal indices then stand side by side for the loop below.
    std::sort(extremes.begin(), extremes.begin() + static_cast<std::ptrdiff_t>(count),
              [](const TCurvePoint& a, const TCurvePoint& b) { return a.At < b.At; });
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (k == 0 || extremes[k].At != extremes[k - 1].At) into[kept++] = extremes[k];
    return kept;
}

void TCurveColumns::Points(bool cloud, std::vector<TCurvePoint>& into) const
{
    into.clear();
    AppendPoints(cloud, 0, spans_.size(), into);
}

void TCurveColumns::AppendPoints(bool cloud, std::size_t from, std::size_t to, std::vector<TCurvePoint>& into) const
{
    to = std::min(to, spans_.size());
    std::array<TCurvePoint, 4> extremes;
    // A break parts the curve where it ends so far: at the last point of a span before `from`.
    bool any = false;
    TCurvePoint last;
    for (std::size_t k = std::min(from, to); k-- > 0;) {
        if (!spans_[k].Finite) continue;
        last = extremes[Extremes(spans_[k], cloud, extremes) - 1];
        any = true;
        break;
    }
    for (std::size_t k = from; k < to; ++k) {
        const TSpan& span = spans_[k];
        if (span.Finite) {
            const std::size_t count = Extremes(span, cloud, extremes);
            into.insert(into.end(), extremes.begin(), extremes.begin() + static_cast<std::ptrdiff_t>(count));
            last = extremes[count - 1];
            any = true;
        }
        // A break before any point has nothing to part.
        if (span.Break && any) into.push_back({last.At, last.X, std::numeric_limits<double>::quiet_NaN()});
    }
}

} // namespace MolvexAnalysis
