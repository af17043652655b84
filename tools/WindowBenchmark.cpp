// Iterations per second of the real window (drawing, readouts, message pumping and the screen
// included) against the headless runner, measured in one run so that the ratios mean something:
// the window on the offscreen platform and, when a display is present, on X.
//   molvex-window-bench [--iterations N] [--late W] [--rounds R]    (default 3000, 0, 5)
// Prints the medians of five alternated rounds: each platform's ratio to a molvex-sim run made
// just before it, and the text the readout "Производительность" showed at the end of a window's
// run. The ratio of the wall-clock rates is what the user sees; the ratio of the rates per
// processor second is the window's own cost, steadier on a shared machine. A platform is chosen once per process, so
// each window round runs in a child: this program with --window (and --plots).
// Also, in the same rounds: the window with the plotting tab shown against the demonstration tab
// (should keep 0.8), and the headless iteration with and without what the plotting tab records
// (the recorder and the speed histogram; should cost at most 3 %).
// Also each measured quantity the plotting tab can show instead of the readouts, with the small
// scene's structure colours and two tracer paths on, against the demonstration tab (should keep
// 0.8 too).
// With --late W, the same tabs late in a long run: the rate of N iterations after W already
// recorded, the whole run shown, against time and against a readout ("Полная температура"),
// each against the demonstration tab at the same point; and the largest resident memory of the
// plotting tab's runs.

#include "Controls.hpp"
#include "MeasuredPlots.hpp"
#include "Recorder.hpp"
#include "RunEngine.hpp"
#include "SpeedHistogram.hpp"
#include "TMainForm.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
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
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view WindowOption = "--window";
constexpr std::string_view PlotsOption = "--plots";
constexpr std::string_view XColumnOption = "--x-column";
constexpr std::string_view MeasureOption = "--measure";

struct TRound {
    double rate = 0;    // iterations per second
    double cpuRate = 0; // iterations per processor second
    QByteArray power;   // the window's readout at the end
    double peakMb = 0;  // the child's largest resident memory
};

// What a window round runs: `warmup` iterations before the `iterations` timed; the plots' x
// axis at `xColumn` of the recording's header (-1 leaves it at the time).
struct TWindowCase {
    int iterations = 0;
    int warmup = 0;
    bool plotsShown = false;
    int xColumn = -1;
    int measure = 0; // the plots' choice: 0 the readouts, k the k-th measured quantity, marks on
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
int MeasureWindow(int argc, char* argv[], const TWindowCase& measured)
{
    const int iterations = measured.iterations;
    const bool plotsShown = measured.plotsShown;
    QApplication application(argc, argv);
    MolvexMain::TMainForm form;
    form.ErrorReportHook = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    form.show();
    auto* start = form.findChild<QAbstractButton*>(QStringLiteral("ViewStartButton"));
    if (plotsShown)
        form.findChild<QTabWidget*>(QStringLiteral("PageControl"))
            ->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("PlotSheet")));
    if (measured.xColumn >= 0)
        form.findChild<QComboBox*>(QStringLiteral("PlotXAxisBox"))->setCurrentIndex(measured.xColumn);
    if (measured.measure > 0) {
        form.findChild<QComboBox*>(QStringLiteral("PlotShowsBox"))->setCurrentIndex(measured.measure);
        form.findChild<QCheckBox*>(QStringLiteral("PlotStructureColoursCheckBox"))->setChecked(true);
        auto* tracers = form.findChild<QLineEdit*>(QStringLiteral("PlotTracersEdit"));
        tracers->setText(QStringLiteral("1, 50"));
        emit tracers->editingFinished();
    }
    // On a real display the run should start on a window the server has mapped.
    QElapsedTimer exposure;
    exposure.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposure.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();

    // Checked from inside the run's own pumping; the run is stopped as a click would stop it.
    // The clock starts at the first iteration past the warm-up.
    QTimer watch;
    watch.setInterval(5);
    QElapsedTimer clock;
    double processorStart = 0;
    std::int64_t timedFrom = 1;
    const auto startClock = [&] {
        clock.start();
        processorStart = ProcessSeconds();
    };
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!clock.isValid() && form.Model().Iteration > measured.warmup) {
            timedFrom = form.Model().Iteration;
            startClock();
        }
        if (clock.isValid() && form.Model().Iteration >= timedFrom + iterations && form.Run().Running) start->click();
    });
    watch.start();
    if (measured.warmup == 0) startClock();
    start->click();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    const double processor = ProcessSeconds() - processorStart;
    const double timed = static_cast<double>(form.Model().Iteration - timedFrom);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("window_iterations_per_second\t%.1f\n", timed / seconds);
    std::printf("window_iterations_per_cpu_second\t%.1f\n", timed / processor);
    std::printf("peak_rss_mb\t%.1f\n", static_cast<double>(usage.ru_maxrss) / 1024);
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

std::optional<TRound> WindowRate(const QString& platform, const TWindowCase& measured)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(WindowOption), "--iterations", QString::number(measured.iterations),
                          "--late", QString::number(measured.warmup)};
    if (measured.plotsShown) arguments << QString::fromLatin1(PlotsOption);
    if (measured.xColumn >= 0) arguments << QString::fromLatin1(XColumnOption) << QString::number(measured.xColumn);
    if (measured.measure > 0) arguments << QString::fromLatin1(MeasureOption) << QString::number(measured.measure);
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
        } else if (fields[0] == "peak_rss_mb") {
            round.peakMb = fields[1].trimmed().toDouble();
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
    int late = 0;
    int rounds = 5;
    int xColumn = -1;
    int measure = 0;
    bool window = false;
    bool plotsShown = false;
    const auto number = [&](int& i, int& into, int least) {
        bool ok = false;
        into = QByteArray(argv[i + 1]).toInt(&ok);
        if (!ok || into < least) {
            std::fprintf(stderr, "error: %s takes a whole number of at least %d, not '%s'\n", argv[i], least,
                         argv[i + 1]);
            return false;
        }
        ++i;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == WindowOption) {
            window = true;
        } else if (argument == PlotsOption) {
            plotsShown = true;
        } else if (argument == "--iterations" && i + 1 < argc) {
            if (!number(i, iterations, 1)) return 2;
        } else if (argument == "--late" && i + 1 < argc) {
            if (!number(i, late, 0)) return 2;
        } else if (argument == "--rounds" && i + 1 < argc) {
            if (!number(i, rounds, 1)) return 2;
        } else if (argument == XColumnOption && i + 1 < argc) {
            if (!number(i, xColumn, 0)) return 2;
        } else if (argument == MeasureOption && i + 1 < argc) {
            if (!number(i, measure, 0)) return 2;
        } else {
            std::fprintf(stderr,
                         "error: unknown argument '%s'\nusage: molvex-window-bench [--iterations N] [--late W] "
                         "[--rounds R]\n",
                         argv[i]);
            return 2;
        }
    }
    if (window) return MeasureWindow(argc, argv, {iterations, late, plotsShown, xColumn, measure});

    QCoreApplication application(argc, argv);
    QStringList platforms{"offscreen"};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << "xcb";
    else
        std::fprintf(stderr, "no DISPLAY: the X window is not measured (run under xvfb-run for it)\n");

    // Alternated rounds, medians: a busy machine slows one round, not the comparison. Each window
    // run is paired with a headless run just before it, and the ratios are the medians of the
    // pairs: a machine whose speed drifts during the rounds moves both sides of a pair alike.
    constexpr int TemperatureColumn = 1 + static_cast<int>(MolvexMain::TReadout::Temperature);
    const auto count = static_cast<std::size_t>(platforms.size());
    std::vector<double> headless;
    std::vector<std::vector<double>> rates(count);
    std::vector<std::vector<double>> ratios(count);
    std::vector<std::vector<double>> cpuRatios(count);
    std::vector<std::vector<double>> plots(count);
    std::vector<std::vector<double>> plotsRatios(count);
    std::vector<QByteArray> power(count);
    std::vector<std::vector<double>> lateRatios(count);
    std::vector<std::vector<double>> readoutRatios(count);
    const std::span<const MolvexMain::TMeasuredChoice> choices = MolvexMain::MeasuredChoices();
    // [platform][choice]: the tab showing the quantity against the demonstration tab.
    std::vector<std::vector<std::vector<double>>> measureRatios(count,
                                                                std::vector<std::vector<double>>(choices.size()));
    double peakMb = 0;
    std::vector<double> recordingCost;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t p = 0; p < count; ++p) {
            const std::optional<TRound> sim = HeadlessRate(iterations);
            if (!sim) {
                std::fprintf(stderr, "error: molvex-sim did not report its rate\n");
                return 1;
            }
            const QString& platform = platforms[static_cast<qsizetype>(p)];
            const std::optional<TRound> measured = WindowRate(platform, {iterations, 0, false});
            const std::optional<TRound> withPlots = WindowRate(platform, {iterations, 0, true});
            std::optional<TRound> lateDemo;
            std::optional<TRound> latePlots;
            std::optional<TRound> lateReadout;
            if (late > 0) {
                lateDemo = WindowRate(platform, {iterations, late, false});
                latePlots = WindowRate(platform, {iterations, late, true});
                lateReadout = WindowRate(platform, {iterations, late, true, TemperatureColumn});
            }
            if (!measured || !withPlots || (late > 0 && (!lateDemo || !latePlots || !lateReadout))) {
                std::fprintf(stderr, "error: the window on %s did not report its rate\n", qPrintable(platform));
                return 1;
            }
            for (std::size_t c = 0; c < choices.size(); ++c) {
                const std::optional<TRound> shown =
                    WindowRate(platform, {iterations, 0, true, -1, static_cast<int>(c + 1)});
                if (!shown) {
                    std::fprintf(stderr, "error: the window on %s did not report its rate\n", qPrintable(platform));
                    return 1;
                }
                measureRatios[p][c].push_back(shown->rate / measured->rate);
                peakMb = std::max(peakMb, shown->peakMb);
            }
            headless.push_back(sim->rate);
            rates[p].push_back(measured->rate);
            ratios[p].push_back(measured->rate / sim->rate);
            cpuRatios[p].push_back(measured->cpuRate / sim->cpuRate);
            power[p] = measured->power;
            plots[p].push_back(withPlots->rate);
            plotsRatios[p].push_back(withPlots->rate / measured->rate);
            peakMb = std::max(peakMb, withPlots->peakMb);
            if (late > 0) {
                lateRatios[p].push_back(latePlots->rate / lateDemo->rate);
                readoutRatios[p].push_back(lateReadout->rate / lateDemo->rate);
                peakMb = std::max({peakMb, latePlots->peakMb, lateReadout->peakMb});
            }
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
        for (std::size_t c = 0; c < choices.size(); ++c)
            std::printf("%s_plots_tab_measure%zu_ratio\t%.3f\t%s\n", name.constData(), c + 1,
                        Median(measureRatios[p][c]), choices[c].caption);
        if (late > 0) {
            std::printf("%s_plots_tab_late_ratio\t%.3f\n", name.constData(), Median(lateRatios[p]));
            std::printf("%s_plots_readout_x_late_ratio\t%.3f\n", name.constData(), Median(readoutRatios[p]));
        }
    }
    std::printf("recording_cost\t%.4f\n", Median(recordingCost));
    std::printf("peak_rss_mb\t%.1f\n", peakMb);
    return 0;
}
