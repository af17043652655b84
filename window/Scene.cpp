#include "Scene.hpp"

#include "FloatFault.hpp"
#include "Image.hpp"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace MolvexMain {

using MolvexCore::Real;

namespace {

void PaintEllipse(QPainter& painter, Real left, Real top, std::int32_t radius, QRgb color)
{
    painter.setPen(QColor(color));
    painter.setBrush(QColor(color));
    // The box runs from -R to R with its right and bottom edges excluded; a QRect's outline
    // covers its width plus one pixel, hence 2R - 1.
    const double side = 2.0 * radius - 1.0;
    painter.drawEllipse(QRectF(static_cast<double>(left), static_cast<double>(top), side, side));
}

// Paints the visible image's frame at the device's resolution where that is finer than the
// image's; elsewhere the image is painted as it is.
class TSharpPaint : public QObject {
public:
    TSharpPaint(QWidget& widget, const TScene& scene) : widget_(widget), scene_(scene)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &widget_ || event->type() != QEvent::Paint || widget_.devicePixelRatioF() == 1.0) return false;
        QPainter painter(&widget_);
        return scene_.PaintShown(painter, static_cast<QPaintEvent*>(event)->region());
    }

private:
    QWidget& widget_;
    const TScene& scene_;
};

// The piston's face as scene rows, leaving the fault flags as they were: the scene reports
// only the faults placing the molecules raises.
std::int32_t WallRows(const MolvexCore::TModel& model)
{
    if (!(model.PistonY > 0) || !(model.VesselSize > 0)) return 0;
    std::fexcept_t flags{};
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    const long double rows = std::min<long double>(model.PistonY / model.VesselSize, 1.0L) * ScreenSize;
    const auto result = static_cast<std::int32_t>(std::lround(rows));
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return result;
}

QRgb WallColor(const QPalette& palette) { return palette.color(QPalette::Mid).rgb(); }
QRgb WallEdgeColor(const QPalette& palette) { return palette.color(QPalette::Shadow).rgb(); }

// The wall above the vessel's space, its lowest row as an edge.
void PaintWall(QPainter& painter, int width, std::int32_t rows, QRgb wall, QRgb edge)
{
    if (rows <= 0) return;
    painter.fillRect(QRect(0, 0, width, rows - 1), QColor(wall));
    painter.fillRect(QRect(0, rows - 1, width, 1), QColor(edge));
}

} // namespace

QRgb ResolveColor(std::uint32_t value, const QPalette& palette)
{
    // The only system colour in the table is the button face.
    if ((value & 0xFF000000u) != 0) return palette.color(QPalette::Button).rgb();
    return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

void TDiscShape::Prepare(std::int32_t radius)
{
    if (prepared_ && radius == radius_) return;
    prepared_ = true;
    radius_ = radius;
    spans_.clear();
    bounds_ = QRect();
    kept_ = std::abs(static_cast<long long>(radius)) <= LargestKept;
    if (!kept_) return;

    // A margin on every side catches whatever the toolkit makes of a degenerate or inverted box.
    const int origin = std::abs(radius) + 4;
    QImage mask(2 * origin + 1, 2 * origin + 1, QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter painter(&mask);
        PaintEllipse(painter, origin - radius, origin - radius, radius, qRgb(255, 255, 255));
    }
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width();) {
            if (qRed(row[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && qRed(row[x]) != 0) ++x;
            spans_.push_back({y - origin, start - origin, x - origin});
            bounds_ |= QRect(QPoint(start - origin, y - origin), QPoint(x - origin - 1, y - origin));
        }
    }
}

void TDiscShape::Stamp(QImage& image, std::int32_t px, std::int32_t py, QRgb color) const
{
    const int width = image.width();
    const int height = image.height();
    // One detach for the disc, not one per row.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const TSpan& span : spans_) {
        const int y = py + span.dy;
        if (y < 0 || y >= height) continue;
        const int x0 = std::max(px + span.x0, 0);
        const int x1 = std::min(px + span.x1, width);
        if (x0 >= x1) continue;
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row + x0, row + x1, color);
    }
}

void DrawDiscDirect(QImage& image, std::int32_t px, std::int32_t py, std::int32_t radius, QRgb color)
{
    const Real reach = std::abs(static_cast<Real>(radius)) + 2;
    if (px + reach < 0 || px - reach > image.width() || py + reach < 0 || py - reach > image.height()) return;
    QPainter painter(&image);
    PaintEllipse(painter, static_cast<Real>(px) - radius, static_cast<Real>(py) - radius, radius, color);
}

TScene::TScene(TImage& back, TImage& visible)
    : back_(back), visible_(visible), sharp_(std::make_unique<TSharpPaint>(visible, *this))
{
}

TScene::~TScene() = default;

void TScene::TDirtyCells::Mark(const QRect& box)
{
    const int first = box.left() / side;
    const int last = box.right() / side;
    const std::uint64_t columns = (~std::uint64_t{0} >> (63 - last)) & (~std::uint64_t{0} << first);
    for (int row = box.top() / side; row <= box.bottom() / side; ++row) rows[static_cast<std::size_t>(row)] |= columns;
}

QRegion TScene::TDirtyCells::Take(const QRect& whole)
{
    // Runs of cells in bands of equal height, sorted and apart: the form QRegion::setRects takes
    // as it is, where adding rectangle after rectangle would cost more than painting them.
    int count = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::uint64_t cells = rows[row];
        rows[row] = 0;
        while (cells != 0) {
            const int first = std::countr_zero(cells);
            const int length = std::countr_one(cells >> first);
            cells &= length == 64 ? 0 : ~(((std::uint64_t{1} << length) - 1) << first);
            rects[static_cast<std::size_t>(count++)] =
                QRect(first * side, static_cast<int>(row) * side, length * side, side) & whole;
        }
    }
    QRegion region;
    if (count > 0) region.setRects(rects.data(), count);
    return region;
}

bool TScene::TKnownImage::Holds(const QImage& image) const { return known && key == image.cacheKey(); }

void TScene::TKnownImage::Add(const QRect& box, QRgb color, qint64 areaLimit)
{
    // Past the last mark, or past a point where the boxes cost more than the whole image would,
    // the image is no longer vouched for.
    if (count == static_cast<int>(marks.size())) {
        known = false;
        return;
    }
    // Every empty box is the same one, so that two frames off the image compare equal.
    const QRect kept = box.isEmpty() ? QRect() : box;
    if (!kept.isEmpty()) area += static_cast<qint64>(kept.width()) * kept.height();
    if (area > areaLimit) {
        known = false;
        return;
    }
    marks[static_cast<std::size_t>(count++)] = {kept, color};
}

void TScene::Clear(const TDisplaySettings& display, const QPalette& palette)
{
    QImage& back = back_.Canvas();
    const QRgb fill = ResolveColor(display.BackColor, palette);
    if (backState_.Holds(back) && backState_.fill == fill) {
        uchar* bits = back.bits();
        const qsizetype stride = back.bytesPerLine();
        for (int k = 0; k < backState_.count; ++k) {
            const QRect& box = backState_.marks[static_cast<std::size_t>(k)].box;
            if (box.isEmpty()) continue;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
                std::fill(row + box.left(), row + box.right() + 1, fill);
            }
        }
    } else {
        back.fill(fill);
    }
    backState_.known = true;
    backState_.fill = fill;
    backState_.count = 0;
    backState_.area = 0;
    backState_.key = back.cacheKey();
}

void TScene::Draw(const MolvexCore::TModel& model, const TDisplaySettings& display, const QPalette& palette)
{
    TFramePlaces& places = Placing();
    try {
        PlaceMolecules(model, places);
        places.wallRows = WallRows(model);
    } catch (const MolvexCore::TFloatFault&) {
        // The discs before the faulting molecule, as drawing molecule by molecule leaves them.
        Rasterise(places, display, palette);
        throw;
    }
    Rasterise(places, display, palette);
    CopyToVisible();
    Shown(places, display, palette);
}

void TScene::Draw(const TFramePlaces& places, const TDisplaySettings& display, const QPalette& palette)
{
    Rasterise(places, display, palette);
    CopyToVisible();
    Shown(places, display, palette);
}

void TScene::Shown(const TFramePlaces& places, const TDisplaySettings& display, const QPalette& palette)
{
    shown_.valid = true;
    shown_.places = places;
    shown_.radius = display.DotRadius;
    shown_.fill = backState_.fill;
    shown_.liquid = ResolveColor(display.LiquidColor, palette);
    shown_.gas = ResolveColor(display.GasColor, palette);
    shown_.wall = WallColor(palette);
    shown_.wallEdge = WallEdgeColor(palette);
}

bool TScene::PaintShown(QPainter& painter, const QRegion& region) const
{
    if (!shown_.valid) return false;
    painter.setClipRegion(region);
    const QRect bounds = region.boundingRect();
    painter.fillRect(bounds, QColor(shown_.fill));
    PaintWall(painter, ScreenSize, shown_.places.wallRows, shown_.wall, shown_.wallEdge);
    const Real reach = std::abs(static_cast<Real>(shown_.radius)) + 2;
    for (std::size_t k = 0; k < static_cast<std::size_t>(shown_.places.count); ++k) {
        const Real px = shown_.places.x[k];
        const Real py = shown_.places.y[k];
        if (px + reach < bounds.left() || px - reach > bounds.right() + 1 || py + reach < bounds.top() ||
            py - reach > bounds.bottom() + 1)
            continue;
        PaintEllipse(painter, px - shown_.radius, py - shown_.radius, shown_.radius,
                     shown_.places.liquid[k] ? shown_.liquid : shown_.gas);
    }
    return true;
}

void TScene::Place(const MolvexCore::TModel& model, const TDisplaySettings& display)
{
    TFramePlaces& places = Placing();
    PlaceMolecules(model, places);
    places.wallRows = WallRows(model);
    pendingFrame_ ^= 1;
    pendingDisplay_ = display;
    framePending_ = true;
}

void TScene::Present(const QPalette& palette)
{
    if (!framePending_) return;
    framePending_ = false;
    Clear(pendingDisplay_, palette);
    Draw(Pending(), pendingDisplay_, palette);
}

void TScene::Rasterise(const TFramePlaces& places, const TDisplaySettings& display, const QPalette& palette)
{
    QImage& back = back_.Canvas();
    const QRgb liquid = ResolveColor(display.LiquidColor, palette);
    const QRgb gas = ResolveColor(display.GasColor, palette);
    disc_.Prepare(display.DotRadius);
    // A new radius takes one whole frame rather than mixing two shapes' boxes.
    if (!backState_.Holds(back) || display.DotRadius != radius_) backState_.known = false;
    radius_ = display.DotRadius;
    const QRect whole = back.rect();
    if (places.wallRows > 0) {
        // A lowered wall is drawn whole each frame: the boxes of discs vouch for no other pixels.
        backState_.known = false;
        QPainter painter(&back);
        PaintWall(painter, whole.width(), places.wallRows, WallColor(palette), WallEdgeColor(palette));
    }
    const qint64 areaLimit = static_cast<qint64>(whole.width()) * whole.height() / 4;
    for (std::size_t k = 0; k < static_cast<std::size_t>(places.count); ++k) {
        const QRgb color = places.liquid[k] ? liquid : gas;
        const std::int32_t px = places.x[k];
        const std::int32_t py = places.y[k];
        if (disc_.Kept()) {
            if (backState_.known) backState_.Add(disc_.Bounds().translated(px, py) & whole, color, areaLimit);
            disc_.Stamp(back, px, py, color);
        } else {
            // The toolkit's own ellipse: no box vouched for.
            backState_.known = false;
            DrawDiscDirect(back, px, py, display.DotRadius, color);
        }
    }
    // After a fault the back image's key stays unrecorded, so the next frame starts whole.
}

void TScene::CopyToVisible()
{
    QImage& back = back_.Canvas();
    const QRect whole = back.rect();
    // The finest grid whose rows fit in 64 bits: fewer pixels repainted outweigh more rectangles.
    dirty_.side = std::max(1, (std::max(whole.width(), whole.height()) + 63) / 64);
    // The visible image differs from the new frame only inside the old and new boxes of the
    // discs that moved or changed colour: wherever no such disc lies in either frame, the same
    // discs cover a pixel in the same order and colours, or none does. Molecules move a small
    // fraction of a pixel per iteration, so most frames change few discs, often none.
    QImage& visible = visible_.Canvas();
    if (backState_.known && backState_.count == MolvexCore::MoleculeCount && visibleState_.Holds(visible) &&
        visibleState_.count == MolvexCore::MoleculeCount && visibleState_.fill == backState_.fill) {
        uchar* to = visible.bits();
        const uchar* from = back.constBits();
        const qsizetype stride = back.bytesPerLine();
        // Drawn at a finer device resolution, a disc reaches up to a device pixel past its box.
        const int reach = visible_.devicePixelRatioF() == 1.0 ? 0 : 1;
        std::size_t copied = 0;
        const auto copy = [&](const QRect& box) {
            if (box.isEmpty()) return;
            copied_[copied++] = box;
            const qsizetype offset = box.left() * static_cast<qsizetype>(sizeof(QRgb));
            const std::size_t bytes = static_cast<std::size_t>(box.width()) * sizeof(QRgb);
            for (int y = box.top(); y <= box.bottom(); ++y)
                std::memcpy(to + y * stride + offset, from + y * stride + offset, bytes);
            dirty_.Mark(box.adjusted(-reach, -reach, reach, reach) & whole);
        };
        for (std::size_t k = 0; k < visibleState_.marks.size(); ++k) {
            const TDiscMark& shown = visibleState_.marks[k];
            const TDiscMark& drawn = backState_.marks[k];
            if (shown == drawn) continue;
            copy(shown.box);
            copy(drawn.box);
        }
        visible_.UpdateChanged(dirty_.Take(whole), std::span(copied_.data(), copied), visibleState_.key);
    } else {
        std::memcpy(visible.bits(), back.constBits(), static_cast<std::size_t>(back.sizeInBytes()));
        visible_.UpdateChanged(QRegion(whole), std::span(&whole, 1), visibleState_.key);
    }
    backState_.key = back.cacheKey();
    visibleState_ = backState_;
    visibleState_.key = visible.cacheKey();
}

} // namespace MolvexMain
