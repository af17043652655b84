#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MolvexAnalysis {

// One point of a curve: the index of its sample in the recording, and where it is drawn.
struct TCurvePoint {
    std::size_t At = 0;
    double X = 0;
    double Y = 0;
};

// A curve in bounded memory, for drawing: consecutive samples gathered in spans whose extremes
// (the lowest and highest value, the leftmost and rightmost x) stand for them, so that no peak
// is lost. When the spans fill the bound, neighbours merge and a span holds twice the samples.
// The ranges of x and of the value are kept as the samples arrive; what is not finite leaves
// the ranges alone and breaks the curve.
class TCurveColumns final {
public:
    // At most 2 × `spans` spans; a curve of up to that many samples keeps every one.
    explicit TCurveColumns(std::size_t spans = 1024);

    void Clear();
    void Add(const TCurvePoint& point);

    std::size_t Samples() const { return samples_; }
    // Samples a span now: 1, doubled at each merge.
    std::int64_t Span() const { return span_; }

    // Each span's extremes in the order of the recording, the latest span too; `cloud` adds the
    // leftmost and rightmost points to the lowest and highest. A break follows its span as a
    // point whose value is not a number. Replaces what `into` held.
    void Points(bool cloud, std::vector<TCurvePoint>& into) const;
    // The points of spans [from, to) as Points gives them, appended to `into`: a curve drawn in
    // pieces, the settled spans once and the latest at each redraw.
    void AppendPoints(bool cloud, std::size_t from, std::size_t to, std::vector<TCurvePoint>& into) const;
    // Only the latest span changes until the next merge, which doubles Span().
    std::size_t SpanCount() const { return spans_.size(); }

    // False until a finite point arrives.
    bool HasRange() const { return ranged_; }
    double LowestX() const { return lowX_; }
    double HighestX() const { return highX_; }
    double LowestY() const { return lowY_; }
    double HighestY() const { return highY_; }

private:
    struct TSpan {
        std::int64_t Count = 0;
        bool Finite = false; // the extremes below are set
        bool Break = false;  // a point that is not finite is among its samples
        TCurvePoint Low, High, Left, Right;
    };
    static void Join(TSpan& span, const TSpan& next);
    // The span's points in the order of the recording, each sample once.
    static std::size_t Extremes(const TSpan& span, bool cloud, std::array<TCurvePoint, 4>& into);
    void Merge();

    std::size_t most_;
    std::int64_t span_ = 1;
    std::size_t samples_ = 0;
    std::vector<TSpan> spans_;
    bool ranged_ = false;
    double lowX_ = 0, highX_ = 0, lowY_ = 0, highY_ = 0;
};

} // namespace MolvexAnalysis
