// The speed limit of the options tab on the real window (offscreen): for each rate, the
// iterations per second reached over a few seconds of a run, and their ratio to the rate.
//   molvex-pacer-bench [--seconds S]    (default 2 per rate)
// The limit should hold the rate within 10 %.

#include "TMainForm.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double PacedRate(int rate, double seconds)
{
    MolvexMain::TMainForm form;
    form.ErrorReportHook = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    form.Pacer.SetRate(rate);
    form.show();
    QCoreApplication::processEvents();
    auto* start = form.findChild<QAbstractButton*>(QStringLiteral("ViewStartButton"));

    // The first iterations start the clock, so set-up is not counted.
    QElapsedTimer clock;
    int first = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!clock.isValid()) {
            clock.start();
            first = form.Model().Iteration;
        } else if (clock.nsecsElapsed() * 1e-9 >= seconds && form.Run().Running) {
            start->click();
        }
    });
    watch.start();
    start->click();
    return (form.Model().Iteration - first) / (clock.nsecsElapsed() * 1e-9);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 2;
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "--seconds") == 0) seconds = std::atof(argv[++k]);
    if (!(seconds > 0)) {
        std::fprintf(stderr, "error: --seconds must be positive\n");
        return 2;
    }
    QApplication application(argc, argv);
    std::printf("%-8s %12s %8s\n", "limit", "reached/s", "ratio");
    for (const int rate : {20, 100, 500, 2000}) {
        const double reached = PacedRate(rate, seconds);
        std::printf("%-8d %12.1f %8.3f\n", rate, reached, reached / rate);
    }
    return 0;
}
