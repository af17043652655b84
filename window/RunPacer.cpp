/*
 * Advances a due time by one interval per call, waiting in a local event loop until it arrives.
 */
#include "RunPacer.hpp"

#include <QEventLoop>
#include <QTimer>

namespace MolvexMain {

void TRunPacer::SetRate(int perSecond)
{
    rate_ = perSecond > 0 ? perSecond : 0;
    interval_ = rate_ > 0 ? 1'000'000'000 / rate_ : 0;
    started_ = false;
}

void TRunPacer::Pace()
{
    if (rate_ == 0) return;
    if (!clock_.isValid()) clock_.start();
    const qint64 now = clock_.nsecsElapsed();
    // Only a lag above one interval restarts the schedule: at 50 a second, 30 ms late exceeds 20
    // ms.
    if (!started_ || now > due_ + interval_) {
        due_ = now;
        started_ = true;
    }
    if (due_ > now) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Rounded down to whole milliseconds: 16.9 ms left waits 16.
        timer.start(static_cast<int>((due_ - now) / 1'000'000));
        loop.exec();
    }
    due_ += interval_;
}

} // namespace MolvexMain
