/*
 * Paints the program's pictures in memory with QPainter and can turn a picture's key colour into
 * transparency. The logo and the potential curve start from one white canvas, while the icon is
 * drawn on magenta and reduced to a fixed palette as its last step. WithTransparentKey() reads the
 * key from the bottom-left pixel, so a drawing has to leave that corner in its background colour.
 * The functions share constants and no changing state, so they can be called in any order.
 */
#include "Pictures.hpp"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace MolvexMain {

namespace {

// The coordinates in the drawing code are fitted to this size, for example the logo's text boxes
// end at 132 + 168 = 300 and 136 + 164 = 300. A new size needs new coordinates.
constexpr int PictureWidth = 300;
constexpr int PictureHeight = 162;
const QColor Key(255, 255, 255); // the see-through colour
// Liquid and Gas are also exact entries of the palette in ProgramIcon(), so its reduction to 16
// colours leaves them unchanged.
const QColor Liquid(0, 0, 255);
const QColor Gas(255, 0, 0);
const QColor Ink(0, 0, 128);

// A small fixed pattern rather than random numbers, so that the pictures never change.
struct TDot {
    // In the logo the position counts from the vessel's corner at (12, 10), in the icon from the
    // corner of the image.
    int x;
    int y;
    bool liquid;
};
// The size has to match the list: a spare entry would be zeroed and show as a gas dot on the
// vessel's corner.
constexpr std::array<TDot, 19> VesselDots{{
    {34, 24, false}, {88, 18, false}, {60, 52, false}, {22, 70, false},  {95, 60, false},
    {45, 92, true},  {56, 92, true},  {67, 92, true},  {78, 92, true},   {40, 102, true},
    {51, 102, true}, {62, 102, true}, {73, 102, true}, {84, 102, true},  {46, 112, true},
    {57, 112, true}, {68, 112, true}, {79, 112, true}, {100, 30, false},
}};

QImage Blank()
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB888);
    // A new QImage holds undefined pixels, so the fill has to come before any drawing.
    image.fill(Key);
    return image;
}

} // namespace

QImage LogoPicture()
{
    QImage image = Blank();
    QPainter p(&image);
    // Smoothed edges blend into the white canvas. Those blends differ from the key, so
    // WithTransparentKey() leaves them opaque.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF vessel(12, 10, 110, 140);
    p.setPen(QPen(Ink, 3));
    p.setBrush(QColor(230, 236, 250));
    p.drawRect(vessel);
    p.setPen(Qt::NoPen);
    for (const TDot& dot : VesselDots) {
        p.setBrush(dot.liquid ? Liquid : Gas);
        p.drawEllipse(QPointF(dot.x + 12, dot.y + 10), 5, 5);
    }
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the text within its box whatever the screen's resolution.
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Ink);
    p.drawText(QRectF(132, 30, 168, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Molvex"));
    font.setPixelSize(15);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRectF(136, 90, 164, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QCoreApplication::translate("MolvexMain::Pictures", "молекулярная физика"));
    return image;
}

QImage PotentialPicture()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Axes: r to the right, U upward, the zero line at y0.
    const double x0 = 24, y0 = 70, xEnd = 288, yTop = 8, yBottom = 150;
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.drawLine(QPointF(x0, yBottom), QPointF(x0, yTop));
    p.drawLine(QPointF(x0, y0), QPointF(xEnd, y0));
    p.drawLine(QPointF(xEnd, y0), QPointF(xEnd - 7, y0 - 4));
    p.drawLine(QPointF(xEnd, y0), QPointF(xEnd - 7, y0 + 4));
    p.drawLine(QPointF(x0, yTop), QPointF(x0 - 4, yTop + 7));
    p.drawLine(QPointF(x0, yTop), QPointF(x0 + 4, yTop + 7));

    // U(r) = 4 eps ((s/r)^12 - (s/r)^6), s = 1, drawn for r from 0.95 to 3; the well's depth
    // eps is 60 pixels.
    QPainterPath curve;
    constexpr double Depth = 60, PixelsPerUnit = 120;
    bool first = true;
    // Near the left end the curve leaves the picture: at r = 0.95, u is about 1.96 and y would be
    // 70 - 118 = -48, so y is held at yTop = 8. At the bottom of the well u = -1 and y = 130.
    for (double r = 0.95; r <= 3.0; r += 0.005) {
        const double s6 = std::pow(1.0 / r, 6);
        const double u = 4 * (s6 * s6 - s6);
        const double x = x0 + (r - 0.9) * PixelsPerUnit;
        const double y = std::max(yTop, y0 - u * Depth);
        // A path begins at (0, 0), so without moveTo() a stray line would run from the picture's
        // corner to the curve.
        if (first)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
        first = false;
    }
    p.setPen(QPen(Liquid, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    // Two molecules at the well's bottom, r = 2^(1/6).
    const double rm = std::pow(2.0, 1.0 / 6);
    const double xm = x0 + (rm - 0.9) * PixelsPerUnit;
    p.setPen(Qt::NoPen);
    p.setBrush(Gas);
    // The centres lie 14 pixels under the well's bottom, at y = 144. The 20 pixels between them
    // are not to the scale of r, where one unit is 120 pixels.
    p.drawEllipse(QPointF(xm, y0 + Depth + 14), 6, 6);
    p.drawEllipse(QPointF(xm + 20, y0 + Depth + 14), 6, 6);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(14);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(Ink);
    p.drawText(QPointF(x0 + 10, yTop + 14), QStringLiteral("U(r)"));
    p.drawText(QPointF(xEnd - 14, y0 + 18), QStringLiteral("r"));
    return image;
}

QImage ProgramIcon()
{
    // Drawn without antialiasing in colours of the standard 16-colour palette.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255)); // the see-through key
    QPainter p(&image);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(2, 2, 27, 27);
    constexpr std::array<TDot, 9> dots{{
        {8, 8, false},
        {20, 7, false},
        {14, 13, false},
        {10, 20, true},
        {16, 20, true},
        {22, 20, true},
        {13, 25, true},
        {19, 25, true},
        {24, 12, false},
    }};
    for (const TDot& dot : dots) {
        // The pen is set along with the brush, or the dots would keep the frame's dark blue
        // outline.
        p.setPen(dot.liquid ? Liquid : Gas);
        p.setBrush(dot.liquid ? Liquid : Gas);
        p.drawEllipse(QRect(dot.x - 3, dot.y - 3, 5, 5));
    }
    p.end();
    // The pixels of the result are indices into this list, so its order is part of the picture:
    // the magenta key becomes 13.
    QList<QRgb> vga{qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    // The colours drawn above are all in the palette, so each pixel finds its exact match and
    // there is nothing to dither.
    return image.convertToFormat(QImage::Format_Indexed8, vga, Qt::ThresholdDither | Qt::AvoidDither);
}

QImage WithTransparentKey(const QImage& picture)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    // The picture needs at least one pixel for this. The key is read after the conversion, so that
    // it compares equal to the converted pixels, alpha included.
    const QRgb key = result.pixel(0, result.height() - 1);
    for (int y = 0; y < result.height(); ++y) {
        // Reading a row as QRgb relies on the 32-bit format chosen above. Each pixel equal to the
        // key is cleared, also one enclosed by the drawing.
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (row[x] == key) row[x] = qRgba(0, 0, 0, 0);
    }
    return result;
}

} // namespace MolvexMain
