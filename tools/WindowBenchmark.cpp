// Iterations per second of the real window (drawing, readouts, message pumping and the screen
// included) against the headless runner, measured in one run so that the ratios mean something:
// the window on the offscreen platform and, when a display is present, on X.
//   molvex-window-bench [--iterations N]    (default 3000)
// Prints the medians of five alternated rounds, each platform's ratio to molvex-sim and the
// text the readout "Производительность" showed at the end of a window's run. A platform is
// chosen once per process, so each window round runs in a child: this program with --window.

#include "TMainForm.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view WindowOption = "--window";

struct TWindowRound {
    double rate = 0;
    QByteArray power; // the readout's last text
};

// The child's part: one run of the window on the platform the parent chose.
int MeasureWindow(int argc, char* argv[], int iterations)
{
    QApplication application(argc, argv);
    MolvexMain::TMainForm form;
    form.ErrorReportHook = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    form.show();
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
        if (form.Model().Iteration > iterations && form.Run().Running) form.ViewStartButton->click();
    });
    watch.start();
    QElapsedTimer clock;
    clock.start();
    form.ViewStartButton->click();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    std::printf("window_iterations_per_second\t%.1f\n", (form.Model().Iteration - 1) / seconds);
    std::printf("power_readout\t%s\n", qPrintable(form.ViewCurrentPowerLabel->text()));
    return 0;
}

std::optional<double> HeadlessRate(int iterations)
{
    QProcess sim;
    sim.start(QCoreApplication::applicationDirPath() + "/molvex-sim", {"--iterations", QString::number(iterations)});
    if (!sim.waitForFinished(-1) || sim.exitStatus() != QProcess::NormalExit || sim.exitCode() != 0) return std::nullopt;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields[0] == "iterations_per_second") return fields[1].trimmed().toDouble();
    }
    return std::nullopt;
}

std::optional<TWindowRound> WindowRate(const QString& platform, int iterations)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(WindowOption), "--iterations", QString::number(iterations)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    TWindowRound round;
    bool rated = false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2) continue;
        if (fields[0] == "window_iterations_per_second") {
            round.rate = fields[1].trimmed().toDouble(&rated);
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

} // namespace

int main(int argc, char* argv[])
{
    int iterations = 3000;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == WindowOption) {
            window = true;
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
    if (window) return MeasureWindow(argc, argv, iterations);

    QCoreApplication application(argc, argv);
    QStringList platforms{"offscreen"};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << "xcb";
    else
        std::fprintf(stderr, "no DISPLAY: the X window is not measured (run under xvfb-run for it)\n");

    // Alternated rounds, medians: a busy machine slows one round, not the comparison.
    constexpr int Rounds = 5;
    std::vector<double> headless;
    std::vector<std::vector<double>> rates(static_cast<std::size_t>(platforms.size()));
    std::vector<QByteArray> power(static_cast<std::size_t>(platforms.size()));
    for (int round = 0; round < Rounds; ++round) {
        const std::optional<double> rate = HeadlessRate(iterations);
        if (!rate) {
            std::fprintf(stderr, "error: molvex-sim did not report its rate\n");
            return 1;
        }
        headless.push_back(*rate);
        for (qsizetype p = 0; p < platforms.size(); ++p) {
            const std::optional<TWindowRound> measured = WindowRate(platforms[p], iterations);
            if (!measured) {
                std::fprintf(stderr, "error: the window on %s did not report its rate\n", qPrintable(platforms[p]));
                return 1;
            }
            rates[static_cast<std::size_t>(p)].push_back(measured->rate);
            power[static_cast<std::size_t>(p)] = measured->power;
        }
    }
    const double base = Median(headless);
    std::printf("headless_iterations_per_second\t%.1f\n", base);
    for (qsizetype p = 0; p < platforms.size(); ++p) {
        const auto k = static_cast<std::size_t>(p);
        const QByteArray name = platforms[p].toLatin1();
        std::printf("%s_iterations_per_second\t%.1f\n", name.constData(), Median(rates[k]));
        std::printf("%s_ratio\t%.3f\n", name.constData(), Median(rates[k]) / base);
        std::printf("%s_power_readout\t%s\n", name.constData(), power[k].constData());
    }
    return 0;
}
