/*
 * Lays out and paints tab widgets and group boxes, and hands other elements to QProxyStyle. Page
 * and tab bar rectangles come from the same two constants, so the bar sits in the strip left free
 * above the page. The style holds no state of its own: each method works from the option it is
 * given, and pen and clip changes are undone before it returns.
 */
#include "WindowStyle.hpp"

#include <QPainter>
#include <QStyleOption>

namespace MolvexMain {

QRect TWindowStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const QRect whole = option->rect;
    switch (element) {
    case SE_TabWidgetTabPane:
    case SE_TabWidgetTabContents:
        // A 400 by 300 control at the origin gets a page at (4, 30), 392 wide and 266 high.
        return QRect(whole.left() + PageMargin, whole.top() + PageTop, whole.width() - 2 * PageMargin,
                     whole.height() - PageTop - PageMargin);
    case SE_TabWidgetTabBar:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
            const QSize bar = frame->tabBarSize;
            // A 24-pixel bar starts 3 pixels down, centred in the top strip. The cap keeps a long
            // row of tabs from running past the page's right edge.
            return QRect(whole.left() + PageMargin, whole.top() + (PageTop - bar.height()) / 2,
                         qMin(bar.width(), whole.width() - 2 * PageMargin), bar.height());
        }
        break;
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

void TWindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // Flat-button tabs have no frame round the page.
    if (element == PE_FrameTabWidget || element == PE_FrameTabBarBase) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TWindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_TabBarTabShape) {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab) return;
        const QRect box = tab->rect.adjusted(1, 1, -1, -1);
        if (tab->state & State_Selected) {
            // The active tab is a pressed button.
            QStyleOptionButton button;
            // This copy overwrites rect and state, so both are set after it.
            button.QStyleOption::operator=(*option);
            button.rect = box;
            button.state = (option->state & State_Enabled) | State_Sunken | State_On;
            QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &button, painter, widget);
        } else {
            // The others lie flat, parted by a groove.
            painter->save();
            painter->setPen(option->palette.color(QPalette::Dark));
            painter->drawLine(box.topRight(), box.bottomRight());
            painter->setPen(option->palette.color(QPalette::Light));
            painter->drawLine(box.topRight() + QPoint(1, 0), box.bottomRight() + QPoint(1, 0));
            painter->restore();
        }
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // An etched frame whose top line runs through the middle of the title, 8 pixels in.
    const QFontMetrics& metrics = box->fontMetrics;
    const QRect text(box->rect.left() + 8, box->rect.top(), metrics.horizontalAdvance(box->text), metrics.height());
    // With a 16-pixel font the frame starts 8 pixels down. drawRect covers one pixel more than the
    // rectangle's size, hence the pulled-in edges: in a box 100 wide at 0, the dark lines span
    // columns 0 to 98 and the light ones 1 to 99.
    const QRect frame = box->rect.adjusted(0, metrics.height() / 2, -1, -1);
    painter->save();
    // Keeps the lines out of the title. restore() must lift this clip before the title is drawn,
    // or the title would be cut away as well.
    painter->setClipRegion(QRegion(box->rect).subtracted(QRegion(text)));
    painter->setPen(box->palette.color(QPalette::Dark));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    painter->setPen(box->palette.color(QPalette::Light));
    painter->drawRect(frame.adjusted(1, 1, 0, 0));
    painter->restore();

    drawItemText(painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                 box->state & State_Enabled, box->text, QPalette::WindowText);
}

} // namespace MolvexMain
