#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QScreen;
class QScrollArea;
class QWidget;

namespace MolvexMain {

// Keeps a fixed-size window inside its screen's available area. Where the laid-out window fits,
// it is left exactly as laid out; where it does not, its controls move unchanged into a scroll
// area that fills a window of the largest size the area allows, and keyboard focus scrolls the
// focused control into view. Nothing happens until it is asked to fit.
class TScreenFit final : public QObject {
    Q_OBJECT

public:
    // The window's size as it is now is the size its controls are laid out in.
    explicit TScreenFit(QWidget& window);

    // Fits the window into its screen's available area now, and again whenever that area, the
    // window's screen or its frame changes.
    void Follow();
    // Fits the window's frame into `available`, in screen coordinates. A window that has to
    // scroll is moved to the area's top left when `place` is set.
    void FitInto(const QRect& available, bool place);

    bool Scrolls() const;
    // The scroll area, null while the window is as laid out.
    QScrollArea* Area() const;
    // Scrolls `widget` into view where the window scrolls.
    void Reveal(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refit(bool place);
    void RefitLater();
    void WatchScreen(QScreen* screen);
    void WatchWindow();
    void Wrap();
    void Unwrap();
    void MoveChildren(QWidget& from, QWidget& to);

    QWidget& window_;
    QSize content_;
    QPointer<QScrollArea> area_;
    bool following_ = false;
    bool refitDue_ = false;
    QMetaObject::Connection screenChanged_;
    QMetaObject::Connection areaChanged_;
    QPointer<QScreen> watched_;
};

} // namespace MolvexMain
