#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace MolvexMain {

// Keeps a window's repaints to the display's refresh while a run pumps its messages once per
// iteration: the person at the screen sees no more frames than the display shows, and each
// repaint and flush to the screen costs more than an iteration. While held, the toolkit's
// requests to repaint the window wait; Show paints and flushes whatever is pending at once.
class TFramePace : public QObject {
public:
    explicit TFramePace(QWidget& window);

    // Held only around the run's own pumping: a nested loop (a message box, the pause wait)
    // repaints as usual.
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }
    // A refresh interval has passed since the last repaint.
    bool Due() const { return !shown_.isValid() || shown_.nsecsElapsed() >= intervalNs_; }
    // Repaints and flushes whatever is pending now.
    void Show();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QElapsedTimer shown_;
    qint64 intervalNs_;
    bool held_ = false;
    bool passing_ = false;
};

} // namespace MolvexMain
