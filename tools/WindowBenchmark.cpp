// Iterations per second of the real window (drawing, readouts, message pumping and the screen
// included) against the headless runner, measured in one run so that the ratios mean something:
// the window on the offscreen platform and, when a display is present, on X.
//   molvex-window-bench [--iterations N]    (default 3000)
// Prints the medians of five alternated rounds: each platform's ratio to a molvex-sim run made
// just before it, and the text the readout "Производительность" showed at the end of a window's
// run. The ratio of the wall-clock rates is what the user sees; the ratio of the rates per
// processor second is the window's own cost, steadier on a shared machine. A platform is chosen once per process, so
// each window round runs in a child: this program with --window (and --plots).
// Also, in the same rounds: the window with the plotting tab shown against the demonstration tab
// (should keep 0.8), and the headless iteration with and without what the plotting tab records
// (the recorder and the speed histogram; should cost at most 3 %).

#include "Recorder.hpp"
#include "RunEngine.hpp"
#include "SpeedHistogram.hpp"
#include "TMainForm.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view WindowOption = "--window";
constexpr std::string_view PlotsOption = "--plots";

struct TRound {
    double rate = 0;    // iterations per second
    double cpuRate = 0; // iterations per processor second
    QByteArray power;   // the window's readout at the end
};

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the children waited for so far.
double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The child's part: one run of the window on the platform the parent chose.
int MeasureWindow(int argc, char* argv[], int iterations, bool plotsShown)
{
    QApplication application(argc, argv);
    MolvexMain::TMainForm form;
    form.ErrorReportHook = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    form.show();
    auto* start = form.findChild<QAbstractButton*>(QStringLiteral("ViewStartButton"));
    if (plotsShown)
        form.findChild<QTabWidget*>(QStringLiteral("PageControl"))
            ->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("PlotSheet")));
    // On a real display the run should start on a window the server has mapped.
    QElapsedTimer exposure;
    exposure.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposure.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();

    // Checked from inside the run's own pumping; the run is stopped as a click would stop it.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form.Model().Iteration > iterations && form.Run().Running) start->click();
    });
    watch.start();
    QElapsedTimer clock;
    clock.start();
    const double processorStart = ProcessSeconds();
    start->click();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    const double processor = ProcessSeconds() - processorStart;
    std::printf("window_iterations_per_second\t%.1f\n", (form.Model().Iteration - 1) / seconds);
    std::printf("window_iterations_per_cpu_second\t%.1f\n", (form.Model().Iteration - 1) / processor);
    std::printf("power_readout\t%s\n",
                qPrintable(form.findChild<QLabel*>(QStringLiteral("ViewCurrentPowerLabel"))->text()));
    return 0;
}

// The headless runner's processor time includes its start, a few milliseconds.
std::optional<TRound> HeadlessRate(int iterations)
{
    QProcess sim;
    const double processorStart = ChildrenSeconds();
    sim.start(QCoreApplication::applicationDirPath() + "/molvex-sim", {"--iterations", QString::number(iterations)});
    if (!sim.waitForFinished(-1) || sim.exitStatus() != QProcess::NormalExit || sim.exitCode() != 0)
        return std::nullopt;
    const double processor = ChildrenSeconds() - processorStart;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields[0] == "iterations_per_second" && processor > 0)
            return TRound{fields[1].trimmed().toDouble(), iterations / processor, {}};
    }
    return std::nullopt;
}

std::optional<TRound> WindowRate(const QString& platform, int iterations, bool plotsShown)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(WindowOption), "--iterations", QString::number(iterations)};
    if (plotsShown) arguments << QString::fromLatin1(PlotsOption);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    TRound round;
    bool rated = false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2) continue;
        if (fields[0] == "window_iterations_per_second") {
            round.rate = fields[1].trimmed().toDouble(&rated);
        } else if (fields[0] == "window_iterations_per_cpu_second") {
            round.cpuRate = fields[1].trimmed().toDouble();
        } else if (fields[0] == "power_readout") {
            round.power = fields[1].trimmed();
        }
    }
    if (!rated) return std::nullopt;
    return round;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the plotting tab does after every iteration, shown or not.
struct TTabRecording final : MolvexMain::TRunObserver {
    MolvexAnalysis::TRecorder recorder;
    MolvexAnalysis::TSpeedHistogram histogram;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override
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
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexCore::DefaultParameters());
    engine.Begin(1);
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < iterations; ++k) engine.RunIteration();
    const double headless = static_cast<double>(clock.nsecsElapsed()) * 1e-9 / iterations;

    TTabRecording tab;
    const int calls = iterations * 20;
    clock.restart();
    for (int k = 0; k < calls; ++k) tab.IterationDone(engine.Model(), engine.Readouts());
    const double recording = static_cast<double>(clock.nsecsElapsed()) * 1e-9 / calls;
    return {headless, recording};
}

} // namespace

int main(int argc, char* argv[])
{
    int iterations = 3000;
    bool window = false;
    bool plotsShown = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == WindowOption) {
            window = true;
        } else if (argument == PlotsOption) {
            plotsShown = true;
        } else if (argument == "--iterations" && i + 1 < argc) {
            bool ok = false;
            iterations = QByteArray(argv[++i]).toInt(&ok);
            if (!ok || iterations < 1) {
                std::fprintf(stderr, "error: --iterations takes a whole number of at least 1, not '%s'\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "error: unknown argument '%s'\nusage: molvex-window-bench [--iterations N]\n",
                         argv[i]);
            return 2;
        }
    }
    if (window) return MeasureWindow(argc, argv, iterations, plotsShown);

    QCoreApplication application(argc, argv);
    QStringList platforms{"offscreen"};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << "xcb";
    else
        std::fprintf(stderr, "no DISPLAY: the X window is not measured (run under xvfb-run for it)\n");

    // Alternated rounds, medians: a busy machine slows one round, not the comparison. Each window
    // run is paired with a headless run just before it, and the ratios are the medians of the
    // pairs: a machine whose speed drifts during the rounds moves both sides of a pair alike.
    constexpr int Rounds = 5;
    const auto count = static_cast<std::size_t>(platforms.size());
    std::vector<double> headless;
    std::vector<std::vector<double>> rates(count);
    std::vector<std::vector<double>> ratios(count);
    std::vector<std::vector<double>> cpuRatios(count);
    std::vector<std::vector<double>> plots(count);
    std::vector<std::vector<double>> plotsRatios(count);
    std::vector<QByteArray> power(count);
    std::vector<double> recordingCost;
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t p = 0; p < count; ++p) {
            const std::optional<TRound> sim = HeadlessRate(iterations);
            if (!sim) {
                std::fprintf(stderr, "error: molvex-sim did not report its rate\n");
                return 1;
            }
            const QString& platform = platforms[static_cast<qsizetype>(p)];
            const std::optional<TRound> measured = WindowRate(platform, iterations, false);
            const std::optional<TRound> withPlots = WindowRate(platform, iterations, true);
            if (!measured || !withPlots) {
                std::fprintf(stderr, "error: the window on %s did not report its rate\n", qPrintable(platform));
                return 1;
            }
            headless.push_back(sim->rate);
            rates[p].push_back(measured->rate);
            ratios[p].push_back(measured->rate / sim->rate);
            cpuRatios[p].push_back(measured->cpuRate / sim->cpuRate);
            power[p] = measured->power;
            plots[p].push_back(withPlots->rate);
            plotsRatios[p].push_back(withPlots->rate / measured->rate);
        }
        const auto [headlessSeconds, recordingSeconds] = HeadlessAndRecordingSeconds(iterations);
        recordingCost.push_back(recordingSeconds / headlessSeconds);
    }
    std::printf("headless_iterations_per_second\t%.1f\n", Median(headless));
    for (std::size_t p = 0; p < count; ++p) {
        const QByteArray name = platforms[static_cast<qsizetype>(p)].toLatin1();
        std::printf("%s_iterations_per_second\t%.1f\n", name.constData(), Median(rates[p]));
        std::printf("%s_ratio\t%.3f\n", name.constData(), Median(ratios[p]));
        std::printf("%s_cpu_ratio\t%.3f\n", name.constData(), Median(cpuRatios[p]));
        std::printf("%s_power_readout\t%s\n", name.constData(), power[p].constData());
        std::printf("%s_plots_tab_iterations_per_second\t%.1f\n", name.constData(), Median(plots[p]));
        std::printf("%s_plots_tab_ratio\t%.3f\n", name.constData(), Median(plotsRatios[p]));
    }
    std::printf("recording_cost\t%.4f\n", Median(recordingCost));
    return 0;
}
