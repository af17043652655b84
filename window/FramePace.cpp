#include "FramePace.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace MolvexMain {

namespace {

// Where the screen reports no usable rate.
constexpr double DefaultRefreshHz = 60;

qint64 RefreshIntervalNs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0;
    if (!(rate >= 20 && rate <= 500)) rate = DefaultRefreshHz;
    return static_cast<qint64>(1e9 / rate);
}

} // namespace

TFramePace::TFramePace(QWidget& window) : window_(window), intervalNs_(RefreshIntervalNs())
{
    window.installEventFilter(this);
}

void TFramePace::Hold()
{
    held_ = true;
    SetQuiet(true);
}

// The quiet widgets ask first: a column of labels grows the toolkit's dirty and flush regions
// one appended rectangle at a time, and a frame's many scattered ones then join them once.
// Asked the other way round, every label is merged into the frame's rectangles.
void TFramePace::Refresh(const std::function<void()>& frame)
{
    SetQuiet(false);
    frame();
    Paint();
    SetQuiet(true);
}

void TFramePace::Show(const std::function<void()>& frame)
{
    SetQuiet(false);
    frame();
    Paint();
}

// A widget's updates enabled again repaint it whole.
void TFramePace::SetQuiet(bool quiet)
{
    if (quiet == quieted_) return;
    quieted_ = quiet;
    for (QWidget* widget : quiet_) widget->setUpdatesEnabled(!quiet);
}

void TFramePace::Paint()
{
    shown_.start();
    // The toolkit's own request, sent rather than posted: it repaints every dirty widget of the
    // window and flushes them, and lets the next change post a request again.
    passing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window_, &request);
    passing_ = false;
}

bool TFramePace::eventFilter(QObject* watched, QEvent* event)
{
    // A request held back stays marked as sent, so the toolkit posts no more until Paint.
    if (watched == &window_ && event->type() == QEvent::UpdateRequest && held_ && !passing_) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace MolvexMain
