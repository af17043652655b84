/*
 * Writes pixels straight into the window's backing image with memcpy. The checks on surface,
 * format and scale all come before the first write, so a false return leaves the image as it was.
 */
#include "StoreCopy.hpp"

#include <QBackingStore>
#include <QWidget>

#include <cstring>

namespace MolvexMain {

bool CopyIntoStore(QWidget& widget, const QPaintDevice* target, const QImage& source, std::span<const QRect> rects)
{
    QBackingStore* store = widget.backingStore();
    if (!store || !target || target != store->paintDevice() || target->devType() != QInternal::Image) return false;
    // The surface is the backing store's own image; a shared one would be copied by writing.
    auto& image = *static_cast<QImage*>(const_cast<QPaintDevice*>(target));
    const QImage::Format format = image.format();
    if (!image.isDetached() || image.devicePixelRatio() != 1 || source.devicePixelRatio() != 1 ||
        source.format() != QImage::Format_RGB32 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return false;
    const QPoint origin = widget.mapTo(widget.window(), QPoint());
    // All three rectangles are in widget coordinates here. With the widget at (10, 20) in its
    // window, a 100x100 store image becomes (-10, -20, 100, 100), and a 200x200 widget with an
    // equally large source is clipped to (0, 0, 90, 80). This keeps the copies inside both
    // buffers.
    const QRect within = widget.rect() & source.rect() & image.rect().translated(-origin);
    uchar* const to = image.bits();
    const qsizetype toStride = image.bytesPerLine();
    const uchar* const from = source.constBits();
    const qsizetype fromStride = source.bytesPerLine();
    for (const QRect& wanted : rects) {
        const QRect rect = wanted & within;
        if (rect.isEmpty()) continue;
        const std::size_t bytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(to + (origin.y() + y) * toStride + (origin.x() + rect.left()) * qsizetype{sizeof(QRgb)},
                        from + y * fromStride + rect.left() * qsizetype{sizeof(QRgb)}, bytes);
    }
    return true;
}

} // namespace MolvexMain
