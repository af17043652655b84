#pragma once

#include <QImage>
#include <QRect>

#include <span>

class QPaintDevice;
class QWidget;

namespace MolvexMain {

// Copies the `rects` of `source` (widget coordinates, one image pixel per widget pixel) into the
// window's backing store, row by row, when the widget's paint is drawing there at one device
// pixel per pixel onto a surface that takes RGB32 pixels as they are. `target` is where the
// widget's painting is redirected. False, copying nothing, otherwise (a grab or a render, a
// scaled or unusual surface): the caller paints with a painter. A painter costs more to begin
// than a small copy does, and a refresh makes hundreds of small copies.
bool CopyIntoStore(QWidget& widget, const QPaintDevice* target, const QImage& source, std::span<const QRect> rects);

} // namespace MolvexMain
