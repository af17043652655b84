#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace MolvexMain {

// Keeps a window's repaints to the display's refresh while a run pumps its messages once per
// iteration: the person at the screen sees no more frames than the display shows, and each
// repaint and flush to the screen costs more than an iteration. While held, the toolkit's
// requests to repaint the window wait; Refresh and Show paint and flush whatever is pending.
class TFramePace : public QObject {
public:
    explicit TFramePace(QWidget& window);

    // A widget that changes at every iteration: between refreshes its changes are not even
    // recorded, and at each refresh it is repainted whole.
    void AddQuiet(QWidget& widget) { quiet_.push_back(&widget); }

    // Held only around the run's own pumping: a nested loop (a message box, the pause wait)
    // repaints as usual. Hold also quiets the quiet widgets until the next Show.
    void Hold();
    void Release() { held_ = false; }
    // A refresh interval has passed since the last repaint.
    bool Due() const { return !shown_.isValid() || shown_.nsecsElapsed() >= intervalNs_; }
    // Repaints and flushes whatever is pending, and what `frame` asks to repaint once the quiet
    // widgets have asked; they stay quiet afterwards.
    void Refresh(const std::function<void()>& frame);
    // The same, with the quiet widgets updating as usual from now on: the run has halted.
    void Show(const std::function<void()>& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetQuiet(bool quiet);
    void Paint();

    QWidget& window_;
    std::vector<QWidget*> quiet_;
    QElapsedTimer shown_;
    qint64 intervalNs_;
    bool held_ = false;
    bool quieted_ = false;
    bool passing_ = false;
};

} // namespace MolvexMain
