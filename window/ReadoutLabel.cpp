#include "ReadoutLabel.hpp"

#include <QPainter>

namespace MolvexMain {

TReadoutLabel::TReadoutLabel(QWidget* parent) : QLabel(parent)
{
    // The label paints every pixel of itself: nothing behind it is repainted with it, and the
    // toolkit need not fill its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TReadoutLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter background(this);
        background.fillRect(rect(), palette().color(backgroundRole()));
    }
    QLabel::paintEvent(event);
}

} // namespace MolvexMain
