#pragma once

#include "Model.hpp"
#include "ScreenPlacement.hpp"
#include "WindowPort.hpp"

#include <QPalette>
#include <QRect>
#include <QRgb>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QObject;
class QPainter;
class QRegion;
class QWidget;

namespace MolvexMain {

class TImage;

// A colour value (0x00BBGGRR, or the system button-face code) as a pixel, resolved against the
// palette at painting time.
QRgb ResolveColor(std::uint32_t value, const QPalette& palette);

// The rows of one disc: the toolkit's own aliased ellipse with pen and brush in one colour, in
// the box -R..R with the right and bottom edges excluded, rasterised once per radius. Stamping
// its spans gives the same pixels as drawing that ellipse, at a fraction of the cost.
class TDiscShape {
public:
    // Radii beyond this are drawn by the toolkit directly: their shapes would be large to keep.
    static constexpr std::int32_t LargestKept = 256;

    void Prepare(std::int32_t radius);
    bool Kept() const { return kept_; }
    // The pixels Stamp paints lie within this box about the centre; empty for a shape with none.
    const QRect& Bounds() const { return bounds_; }
    // Paints the disc centred at (px, py), clipped to the image.
    void Stamp(QImage& image, std::int32_t px, std::int32_t py, QRgb color) const;

private:
    struct TSpan {
        int dy;
        int x0;
        int x1; // excluded
    };
    std::int32_t radius_ = 0;
    bool prepared_ = false;
    bool kept_ = false;
    std::vector<TSpan> spans_;
    QRect bounds_;
};

// Draws the ellipse of a disc with the toolkit, for radii whose shape is not kept.
void DrawDiscDirect(QImage& image, std::int32_t px, std::int32_t py, std::int32_t radius, QRgb color);

// The double-buffered scene: the back image is drawn, then the finished frame copied to the
// visible one. Each image is remembered as a uniform fill plus the boxes of the discs drawn on
// it, so that a frame clears and copies only what can differ from the last one. Whatever the
// scene cannot vouch for (first frame, a new colour or radius, discs the toolkit draws, boxes
// too large to be worth it, an image changed by anyone else) takes the whole-image path.
class TScene {
public:
    TScene(TImage& back, TImage& visible);
    ~TScene();
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    void Clear(const TDisplaySettings& display, const QPalette& palette);
    void Draw(const MolvexCore::TModel& model, const TDisplaySettings& display, const QPalette& palette);
    // The same for a frame placed beforehand: rasterises its discs and copies the frame.
    void Draw(const TFramePlaces& places, const TDisplaySettings& display, const QPalette& palette);

    // A frame to be shown later: Place converts every molecule now, so that a fault arises at
    // the same molecule and iteration as Draw's, and keeps the frame as the one pending; after
    // a fault the pending frame stays the last one placed whole. Present clears, rasterises and
    // copies the pending frame, if there is one.
    void Place(const MolvexCore::TModel& model, const TDisplaySettings& display);
    void Present(const QPalette& palette);
    bool FramePending() const { return framePending_; }

    // Paints the frame last copied to the visible image over `region` of it, at the painter's
    // resolution: where a device pixel is smaller than a scene pixel, the discs are drawn as
    // the toolkit's ellipses at that resolution instead of the image being scaled up. False
    // while no frame has been drawn.
    bool PaintShown(QPainter& painter, const QRegion& region) const;

private:
    void Rasterise(const TFramePlaces& places, const TDisplaySettings& display, const QPalette& palette);
    void CopyToVisible();

    // One molecule's disc as drawn: its box on the image (empty when off it) and its colour.
    struct TDiscMark {
        QRect box;
        QRgb color = 0;

        bool operator==(const TDiscMark&) const = default;
    };

    // What an image is known to hold: everywhere `fill`, except for the discs of `marks`, one
    // per molecule in index order. Valid only while the image's cache key is still `key`, which
    // any change to its pixels alters.
    struct TKnownImage {
        bool known = false;
        QRgb fill = 0;
        qint64 key = 0;
        qint64 area = 0;
        int count = 0;
        std::array<TDiscMark, MolvexCore::MoleculeCount> marks{};

        bool Holds(const QImage& image) const;
        void Add(const QRect& box, QRgb color, qint64 areaLimit);
    };

    // The widget's dirty area as cells of a coarse grid, at most 64 a side.
    struct TDirtyCells {
        int side = 1;
        std::array<std::uint64_t, 64> rows{};
        std::array<QRect, 64 * 32> rects{};

        void Mark(const QRect& box);
        // The cells marked since, as a region, and none marked afterwards.
        QRegion Take(const QRect& whole);
    };

    TImage& back_;
    TImage& visible_;
    TDiscShape disc_;
    TDirtyCells dirty_;
    // The boxes a frame copied to the visible image, for its repaint.
    std::array<QRect, 2 * MolvexCore::MoleculeCount> copied_{};
    std::int32_t radius_ = 0;
    TKnownImage backState_;
    TKnownImage visibleState_;
    // The frame as the visible image holds it, and its colours.
    struct TShownFrame {
        bool valid = false;
        TFramePlaces places;
        std::int32_t radius = 0;
        QRgb fill = 0;
        QRgb liquid = 0;
        QRgb gas = 0;
        QRgb wall = 0;
        QRgb wallEdge = 0;
    };
    void Shown(const TFramePlaces& places, const TDisplaySettings& display, const QPalette& palette);

    // The frame being placed and the one waiting to be shown, which trade places by their index
    // rather than by copying their tables.
    TFramePlaces& Placing() { return frames_[pendingFrame_ ^ 1]; }
    TFramePlaces& Pending() { return frames_[pendingFrame_]; }

    std::array<TFramePlaces, 2> frames_{};
    std::size_t pendingFrame_ = 0;
    TShownFrame shown_;
    std::unique_ptr<QObject> sharp_;
    TDisplaySettings pendingDisplay_;
    bool framePending_ = false;
};

} // namespace MolvexMain
