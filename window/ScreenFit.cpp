#include "ScreenFit.hpp"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace MolvexMain {

TScreenFit::TScreenFit(QWidget& window) : window_(window), content_(window.size())
{
    // Tab alone would be enough for QScrollArea; a click, a shortcut or the run's own focus
    // moves need the same.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now) Reveal(*now);
    });
}

void TScreenFit::Follow()
{
    if (!following_) window_.installEventFilter(this);
    following_ = true;
    WatchWindow();
    Refit(true);
}

// The window's screen is known to the window system's window, which exists once the window has
// been shown.
void TScreenFit::WatchWindow()
{
    if (screenChanged_ || !window_.windowHandle()) return;
    screenChanged_ = connect(window_.windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { RefitLater(); });
}

// Once, after the window system's pending events: a drag reports many moves, and the screen a
// window has moved onto is known only once its move has been handled.
void TScreenFit::RefitLater()
{
    if (refitDue_) return;
    refitDue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refitDue_ = false;
            Refit(false);
        },
        Qt::QueuedConnection);
}

void TScreenFit::Refit(bool place)
{
    if (QScreen* screen = window_.screen()) {
        WatchScreen(screen);
        FitInto(screen->availableGeometry(), place);
    }
}

void TScreenFit::WatchScreen(QScreen* screen)
{
    if (screen == watched_) return;
    watched_ = screen;
    disconnect(areaChanged_);
    areaChanged_ = connect(screen, &QScreen::availableGeometryChanged, this, [this] { RefitLater(); });
}

bool TScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Show:
            WatchWindow();
            // The frame's size is known once the window system has framed the window, at the
            // latest when it places it; a window its frame makes scroll is placed as at Follow.
            Refit(true);
            break;
        case QEvent::Move: RefitLater(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TScreenFit::FitInto(const QRect& available, bool place)
{
    // Zero until the window has been framed.
    const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
    const QSize room = available.size() - frame;
    if (content_.width() <= room.width() && content_.height() <= room.height()) {
        Unwrap();
        window_.setFixedSize(content_);
        return;
    }
    Wrap();
    // A scroll bar takes room across it, which may make the other one needed too.
    const int barWidth = area_->verticalScrollBar()->sizeHint().width();
    const int barHeight = area_->horizontalScrollBar()->sizeHint().height();
    bool tall = content_.height() > room.height();
    bool wide = content_.width() > room.width();
    wide = wide || (tall && content_.width() + barWidth > room.width());
    tall = tall || (wide && content_.height() + barHeight > room.height());
    wide = wide || (tall && content_.width() + barWidth > room.width());
    // A screen too small for anything still gets a window one can scroll in.
    const QSize smallest = QSize(barWidth, barHeight) * 4;
    const QSize size = QSize(std::min(room.width(), content_.width() + (tall ? barWidth : 0)),
                             std::min(room.height(), content_.height() + (wide ? barHeight : 0)))
                           .expandedTo(smallest);
    window_.setFixedSize(size);
    area_->setGeometry(QRect(QPoint(), size));
    if (place) window_.move(available.topLeft());
}

bool TScreenFit::Scrolls() const { return !area_.isNull(); }

QScrollArea* TScreenFit::Area() const { return area_.data(); }

void TScreenFit::Reveal(QWidget& widget)
{
    if (!area_ || !area_->widget() || !area_->widget()->isAncestorOf(&widget)) return;
    // The whole control, where QScrollArea::ensureWidgetVisible shows only a field's text cursor.
    constexpr int margin = 8;
    const QRect rect(widget.mapTo(area_->widget(), QPoint()), widget.size());
    const QSize view = area_->viewport()->size();
    area_->ensureVisible(rect.center().x(), rect.center().y(), std::min(rect.width() / 2 + margin, view.width() / 2),
                         std::min(rect.height() / 2 + margin, view.height() / 2));
}

void TScreenFit::MoveChildren(QWidget& from, QWidget& to)
{
    QWidget* const focus = window_.focusWidget();
    for (QWidget* child : from.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child == area_ || child == &to) continue;
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        // Reparented widgets are hidden, and keep their geometry and their place in the tab order.
        child->setParent(&to);
        if (!hidden) child->show();
    }
    if (focus && !window_.focusWidget()) focus->setFocus(Qt::OtherFocusReason);
}

void TScreenFit::Wrap()
{
    if (area_) return;
    auto* area = new QScrollArea(&window_);
    area->setObjectName(QStringLiteral("ScreenFitArea"));
    area->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own in the tab order: the controls inside it are.
    area->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScreenFitContent"));
    content->setFixedSize(content_);
    // Inside the window before the controls move, so that they never leave it: shown in a
    // parentless widget, they would show it as a window of its own.
    area->setWidget(content);
    area->setGeometry(window_.rect());
    area_ = area;
    MoveChildren(window_, *content);
    area->show();
}

void TScreenFit::Unwrap()
{
    if (!area_) return;
    QWidget* const content = area_->widget();
    QScrollArea* const area = area_.data();
    area_.clear();
    if (content) MoveChildren(*content, window_);
    delete area;
}

} // namespace MolvexMain
