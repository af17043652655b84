#include "ReadoutLabel.hpp"

#include <QEvent>
#include <QPainter>

#include <algorithm>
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
        event->type() == QEvent::StyleChange)
        cells_.fill(QImage());
    QLabel::changeEvent(event);
}

const QImage& TReadoutLabel::CellOf(char16_t character)
{
    QImage& kept = cells_[character];
    if (!kept.isNull()) return kept;
    const QString glyph(QChar{character});
    QImage cell(std::max(1, fontMetrics().horizontalAdvance(glyph)), height(), QImage::Format_RGB32);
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
    if (canvas_.size() != size()) canvas_ = QImage(size(), QImage::Format_RGB32);
    canvas_.fill(palette().color(backgroundRole()));
    uchar* const canvas = canvas_.bits();
    const qsizetype canvasStride = canvas_.bytesPerLine();
    const int width = canvas_.width();
    const int height = canvas_.height();
    int x = 0;
    for (const QChar character : value) {
        if (x >= width) break;
        const QImage& cell = CellOf(character.unicode());
        const uchar* const source = cell.constBits();
        const qsizetype cellStride = cell.bytesPerLine();
        const int cellWidth = cell.width();
        const auto bytes = static_cast<std::size_t>(std::min(cellWidth, width - x)) * 4;
        for (int y = 0; y < height; ++y)
            std::memcpy(canvas + y * canvasStride + x * 4, source + y * cellStride, bytes);
        x += cellWidth;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}

} // namespace MolvexMain
