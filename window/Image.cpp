#include "Image.hpp"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>

namespace MolvexMain {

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

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!canvas_.isNull()) {
        // Rectangle by rectangle: the bounding rectangle of a frame's scattered discs is most of it.
        for (const QRect& rect : event->region()) painter.drawImage(rect, canvas_, rect);
    } else if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
}

} // namespace MolvexMain
