// Iterations per second of the real window (offscreen: drawing, readouts and message pumping
// included) against the headless runner, measured in one run so that the ratio means something.
//   molvex-window-bench [--iterations N]    (default 3000)
// Prints the medians of three alternated rounds of each and their ratio; the window should keep at least half the headless rate.

#include "TMainForm.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

double WindowRate(int iterations)
{
    MolvexMain::TMainForm form;
    form.ErrorReportHook = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    form.show();
    QCoreApplication::processEvents();

    // Checked from inside the run's own pumping; the run is stopped as a click would stop it.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form.Model().Iteration > iterations && form.Run().Running) form.ViewStartButton->click();
    });
    watch.start();
    QElapsedTimer clock;
    clock.start();
    form.ViewStartButton->click();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    return (form.Model().Iteration - 1) / seconds;
}

std::optional<double> HeadlessRate(int iterations)
{
    QProcess sim;
    sim.start(QCoreApplication::applicationDirPath() + "/molvex-sim",
              {"--iterations", QString::number(iterations)});
    if (!sim.waitForFinished(-1) || sim.exitCode() != 0) return std::nullopt;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields[0] == "iterations_per_second") return fields[1].trimmed().toDouble();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int iterations = 3000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--iterations") == 0) iterations = std::atoi(argv[i + 1]);

    // Alternated rounds, medians: a busy machine slows one round, not the comparison.
    constexpr int Rounds = 3;
    std::vector<double> headless;
    std::vector<double> window;
    for (int round = 0; round < Rounds; ++round) {
        const std::optional<double> rate = HeadlessRate(iterations);
        if (!rate) {
            std::fprintf(stderr, "error: molvex-sim did not report its rate\n");
            return 1;
        }
        headless.push_back(*rate);
        window.push_back(WindowRate(iterations));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("window_iterations_per_second\t%.1f\n", median(window));
    std::printf("headless_iterations_per_second\t%.1f\n", median(headless));
    std::printf("ratio\t%.3f\n", median(window) / median(headless));
    return 0;
}
