#pragma once

#include <QElapsedTimer>

namespace MolvexMain {

// Holds the demonstration to at most a given number of iterations per second. Called once per
// iteration before the pump, it waits for the iteration's due time in an event loop, so the
// window stays live and the processor sleeps. A run that falls behind (a pause, a slow frame)
// is not hurried to catch up.
class TRunPacer {
public:
    // 0: unlimited, the default; Pace then returns at once.
    void SetRate(int perSecond);
    int Rate() const { return rate_; }
    void Pace();

private:
    int rate_ = 0;
    qint64 interval_ = 0; // ns
    qint64 due_ = 0;      // ns on clock_
    bool started_ = false;
    QElapsedTimer clock_;
};

} // namespace MolvexMain
