#include "ReadoutLabel.hpp"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MolvexMain {

TReadoutLabel::TReadoutLabel(QWidget* parent) : QLabel(parent)
{
    // The label paints every pixel of itself: nothing behind it is repainted with it, and the
    // toolkit need not fill its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TReadoutLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange) {
        cells_.fill(QImage());
        canvasHolds_ = false;
    }
    QLabel::changeEvent(event);
}

const QImage& TReadoutLabel::CellOf(char16_t character, qreal ratio)
{
    QImage& kept = cells_[character];
    if (!kept.isNull()) return kept;
    const QString glyph(QChar{character});
    const int advance = std::max(1, fontMetrics().horizontalAdvance(glyph));
    QImage cell(static_cast<int>(std::lround(advance * ratio)), static_cast<int>(std::lround(height() * ratio)),
                QImage::Format_RGB32);
    cell.setDevicePixelRatio(ratio);
    cell.fill(palette().color(backgroundRole()));
    QPainter painter(&cell);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // Vertically centred as a label centres its line.
    const int top = (height() - fontMetrics().height()) / 2;
    painter.drawText(QPointF(0, top + fontMetrics().ascent()), glyph);
    painter.end();
    kept = cell;
    return kept;
}

void TReadoutLabel::paintEvent(QPaintEvent* event)
{
    const QString value = text();
    if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x80; }) ||
        alignment() & ~(Qt::AlignLeft | Qt::AlignVCenter)) {
        {
            QPainter background(this);
            background.fillRect(rect(), palette().color(backgroundRole()));
        }
        QLabel::paintEvent(event);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (ratio != cellRatio_) {
        cells_.fill(QImage());
        cellRatio_ = ratio;
    }
    const QSize device(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    if (canvas_.size() != device || canvas_.devicePixelRatio() != ratio) {
        canvas_ = QImage(device, QImage::Format_RGB32);
        canvas_.setDevicePixelRatio(ratio);
        canvasHolds_ = false;
    }
    // A readout that kept its text since the last refresh is painted from what it showed then.
    if (!canvasHolds_ || canvasText_ != value) Render(value, ratio);
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}

void TReadoutLabel::Render(const QString& value, qreal ratio)
{
    // The characters the canvas already shows in front stay where they are: a readout's leading
    // digits seldom change from one refresh to the next.
    const int width = canvas_.width();
    const int height = canvas_.height();
    qsizetype kept = 0;
    int x = 0;
    if (canvasHolds_) {
        while (kept < value.size() && kept < canvasText_.size() && value[kept] == canvasText_[kept] && x < width) {
            x += CellOf(value[kept].unicode(), ratio).width();
            ++kept;
        }
    }
    canvasText_ = value;
    canvasHolds_ = true;
    if (x >= width) return;

    const QRgb background = palette().color(backgroundRole()).rgb();
    const qsizetype stride = canvas_.bytesPerLine();
    uchar* const bits = canvas_.bits();
    const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    for (int y = 0; y < height; ++y) std::fill(row(y) + x, row(y) + width, background);
    for (qsizetype k = kept; k < value.size() && x < width; ++k) {
        const QImage& cell = CellOf(value[k].unicode(), ratio);
        const uchar* const source = cell.constBits();
        const qsizetype cellStride = cell.bytesPerLine();
        const int pixels = std::min(cell.width(), width - x);
        const int rows = std::min(cell.height(), height);
        for (int y = 0; y < rows; ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(source + y * cellStride), pixels, row(y) + x);
        x += cell.width();
    }
}

} // namespace MolvexMain
