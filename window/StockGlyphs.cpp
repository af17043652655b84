/*
 * Draws small button pictures in code, with no image files. StockGlyph prepares a transparent
 * square image, lets the helper for the given kind paint on it, and wraps the result as an icon; a
 * kind without a case comes back as a blank one.
 */
#include "StockGlyphs.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace MolvexMain {

namespace {

const QColor Green(0, 128, 0);
const QColor Red(200, 0, 0);

void DrawTick(QPainter& p)
{
    p.setPen(QPen(Green, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3.5, 9.5), QPointF(7.5, 13.5), QPointF(14.5, 4.5)}));
}

void DrawProhibition(QPainter& p)
{
    p.setPen(QPen(Red, 2.2));
    p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
    p.drawLine(QPointF(4.8, 13.2), QPointF(13.2, 4.8));
}

void DrawCross(QPainter& p)
{
    p.setPen(QPen(Red, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
}

// Two arcs of one circle, each ending in an arrowhead, chasing each other round.
void DrawArrows(QPainter& p)
{
    const QRectF circle(3.5, 3.5, 11, 11);
    p.setPen(QPen(Green, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock: this arc runs from
    // 100 to 240 degrees, the next from 280 to 420, which is 60.
    p.drawArc(circle, 100 * 16, 140 * 16);
    p.drawArc(circle, 280 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    // Arrowheads at the arcs' ends (240 and 60 degrees), pointing on round the circle.
    const auto head = [&p](QPointF tip, QPointF back1, QPointF back2) {
        p.drawPolygon(QPolygonF({tip, back1, back2}));
    };
    head(QPointF(8.0, 16.4), QPointF(4.0, 12.6), QPointF(9.6, 11.6));
    // The first head turned half round the circle's centre (9, 9): its tip (8, 16.4) becomes (10,
    // 1.6).
    head(QPointF(10.0, 1.6), QPointF(14.0, 5.4), QPointF(8.4, 6.4));
}

} // namespace

QIcon StockGlyph(TBitBtnKind kind)
{
    QImage image(GlyphSize, GlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (kind) {
        case TBitBtnKind::bkYes: DrawTick(painter); break;
        case TBitBtnKind::bkNo: DrawProhibition(painter); break;
        case TBitBtnKind::bkCancel: DrawCross(painter); break;
        case TBitBtnKind::bkRetry: DrawArrows(painter); break;
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace MolvexMain
