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
        canvasText_.clear();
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
    canvasText_ = value;
    canvasHolds_ = true;
    canvas_.fill(palette().color(backgroundRole()));
    uchar* const canvas = canvas_.bits();
    const qsizetype canvasStride = canvas_.bytesPerLine();
    const int canvasWidth = canvas_.width();
    int x = 0;
    for (const QChar character : value) {
        if (x >= canvasWidth) break;
        const QImage& cell = CellOf(character.unicode(), ratio);
        const uchar* const source = cell.constBits();
        const qsizetype cellStride = cell.bytesPerLine();
        const auto bytes = static_cast<std::size_t>(std::min(cell.width(), canvasWidth - x)) * 4;
        const int rows = std::min(cell.height(), canvas_.height());
        for (int y = 0; y < rows; ++y) std::memcpy(canvas + y * canvasStride + x * 4, source + y * cellStride, bytes);
        x += cell.width();
    }
}

} // namespace MolvexMain
