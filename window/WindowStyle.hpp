#pragma once

#include <QProxyStyle>

namespace MolvexMain {

// The window's look where the platform style differs from the layout: the page control's tabs
// are flat buttons above pages that fill the control less a 4-pixel margin (30 at the top), and
// group box titles are in the window's plain font.
class TWindowStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Inset of the page control's pages, pixels.
    static constexpr int PageMargin = 4;
    static constexpr int PageTop = 30;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

} // namespace MolvexMain
