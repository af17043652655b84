#include "Image.hpp"

#include "StoreCopy.hpp"

#include <QBackingStore>
#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>

namespace MolvexMain {

namespace {

// Past this many boxes between two paints the region is cheaper to copy whole.
constexpr std::size_t ChangedLimit = 1024;

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QImage& TImage::Canvas()
{
    if (canvas_.isNull()) {
        canvas_ = QImage(size(), QImage::Format_RGB32);
        // The canvas covers the control: nothing behind it needs painting first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return canvas_;
}

void TImage::SetPicture(const QImage& picture)
{
    picture_ = QPixmap::fromImage(picture);
    const QColor key = picture.pixelColor(0, picture.height() - 1);
    picture_.setMask(picture_.createMaskFromColor(key, Qt::MaskInColor));
    resize(picture.size());
    update();
}

void TImage::UpdateChanged(const QRegion& region, std::span<const QRect> boxes, qint64 keyBefore)
{
    // After a change not asked for this way the copy is unknown until a paint of the whole
    // control. A control hidden meanwhile is painted whole when shown again.
    if (keyBefore != reportedKey_ || changed_.size() + boxes.size() > ChangedLimit) Forget();
    reportedKey_ = canvas_.cacheKey();
    if (stored_) {
        changed_.insert(changed_.end(), boxes.begin(), boxes.end());
        asked_ += region;
    }
    if (!region.isEmpty()) update(region);
}

void TImage::Forget()
{
    stored_ = false;
    changed_.clear();
    asked_ = QRegion();
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (!canvas_.isNull()) {
        // Only a paint into the window's backing store can build on what it holds; a grab or a
        // render paints onto a surface of its own.
        QPaintDevice* const target = redirected(nullptr);
        QBackingStore* store = backingStore();
        const bool intoStore = store && target == store->paintDevice();
        const QRegion& region = event->region();
        const bool boxesOnly = intoStore && stored_ && canvas_.cacheKey() == reportedKey_ && region == asked_;
        // Rectangle by rectangle: the bounding rectangle of a frame's scattered discs is most of it.
        const std::span<const QRect> rects =
            boxesOnly ? std::span<const QRect>(changed_) : std::span<const QRect>(region.begin(), region.end());
        if (!CopyIntoStore(*this, target, canvas_, rects)) {
            QPainter painter(this);
            for (const QRect& rect : rects) painter.drawImage(rect, canvas_, rect);
        }
        if (intoStore) {
            if (!boxesOnly) stored_ = QRegion(rect()).subtracted(region).isEmpty();
            reportedKey_ = canvas_.cacheKey();
            changed_.clear();
            asked_ = QRegion();
        }
    } else if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
    }
}

} // namespace MolvexMain
