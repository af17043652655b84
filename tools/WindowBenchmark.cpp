// Iterations per second of the real window (offscreen: drawing, readouts and message pumping
// included) against the headless runner, measured in one run so that the ratio means something.
//   molvex-window-bench [--iterations N]    (default 3000)
// Prints the medians of three alternated rounds of each and their ratio; the window should keep at least half the headless rate.
// Also, in the same rounds: the window with the plotting tab shown against the demonstration tab
// (should keep 0.8), and the headless iteration with and without what the plotting tab records
// (the recorder and the speed histogram; should cost at most 3 %).

#include "Recorder.hpp"
#include "SpeedHistogram.hpp"
#include "TMainForm.hpp"
#include "TextPort.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

namespace {

double WindowRate(int iterations, bool plotsShown = false)
{
    MolvexMain::TMainForm form;
    form.ErrorReportHook = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    form.show();
    if (plotsShown) form.PageControl->setCurrentWidget(form.PlotSheet);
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

// What the plotting tab does after every iteration, shown or not.
struct TTabRecording final : MolvexMain::TRunObserver {
    MolvexAnalysis::TRecorder recorder;
    MolvexAnalysis::TSpeedHistogram histogram;
    void IterationDone(const MolvexCore::Model& model, const MolvexMain::TReadoutValues& readouts) override
    {
        recorder.IterationDone(model, readouts);
        histogram.Add(model);
    }
};

// The headless iteration in this process, and the recording alone on the state it ends with:
// seconds per iteration of each. Timing the recording apart keeps the loop's noise out of a
// difference of a few per cent.
std::pair<double, double> HeadlessAndRecordingSeconds(int iterations)
{
    auto model = std::make_unique<MolvexCore::Model>();
    MolvexCore::ApplyParameters(MolvexCore::DefaultParameters(), *model);
    MolvexMain::TextPort port(0, false);
    MolvexMain::RunControl control(*model, port, '.');
    control.BeginRun(1);
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < iterations; ++k) control.RunHeadlessIteration();
    const double headless = static_cast<double>(clock.nsecsElapsed()) * 1e-9 / iterations;

    TTabRecording tab;
    const int calls = iterations * 20;
    clock.restart();
    for (int k = 0; k < calls; ++k) tab.IterationDone(*model, control.Readouts);
    const double recording = static_cast<double>(clock.nsecsElapsed()) * 1e-9 / calls;
    return {headless, recording};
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
    std::vector<double> plots;
    std::vector<double> recordingCost;
    for (int round = 0; round < Rounds; ++round) {
        const std::optional<double> rate = HeadlessRate(iterations);
        if (!rate) {
            std::fprintf(stderr, "error: molvex-sim did not report its rate\n");
            return 1;
        }
        headless.push_back(*rate);
        window.push_back(WindowRate(iterations));
        plots.push_back(WindowRate(iterations, true));
        const auto [headlessSeconds, recordingSeconds] = HeadlessAndRecordingSeconds(iterations);
        recordingCost.push_back(recordingSeconds / headlessSeconds);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("window_iterations_per_second\t%.1f\n", median(window));
    std::printf("headless_iterations_per_second\t%.1f\n", median(headless));
    std::printf("ratio\t%.3f\n", median(window) / median(headless));
    std::printf("plots_tab_iterations_per_second\t%.1f\n", median(plots));
    std::printf("plots_tab_ratio\t%.3f\n", median(plots) / median(window));
    std::printf("recording_cost\t%.4f\n", median(recordingCost));
    return 0;
}
