/*
 * Runs an integrator test in the background and shows its energy curves, a table row per method, a
 * time reversal result and notes. StartTest turns the start panel and this tab's fields into a
 * plan, creates test_ and starts a timer; Poll redraws when the count of done runs has changed,
 * and Finish waits for the workers, draws the final state and gives the buttons back. test_ is
 * kept after the finish so that its curves can still be saved. Curves and graphs share one index,
 * method * 3 + step.
 */
#include "IntegratorTestTab.hpp"

#include "FieldMessages.hpp"
#include "Plural.hpp"
#include "RunArguments.hpp"
#include "RunControl.hpp"
#include "StartPanel.hpp"
#include "TabTools.hpp"
#include "Words.hpp"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <qcustomplot.h>

#include <cmath>

namespace MolvexMain {

namespace {

using namespace MolvexAnalysis;

constexpr int PollMs = 100;

// Indexed by method, while StepPens and StepNames are indexed by step: a curve's colour tells its
// method and its line pattern the step.
const QColor MethodColors[MethodCount] = {QColor(0x20, 0x60, 0xC0), QColor(0x20, 0xA0, 0x40), QColor(0xD0, 0x40, 0x20)};
const Qt::PenStyle StepPens[3] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
const char* const StepNames[3] = {"h", "h/2", "h/4"};

QSpinBox* PlaceSpin(QWidget* parent, const QString& name, int y, int low, int high, int value)
{
    auto* spin = Place<QSpinBox>(parent, name, 184, y, 104, 21);
    // The range goes first: a new spin box holds 0 to 99 and would cut a value of 1000 to 99.
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

} // namespace

TIntegratorTestTab::TIntegratorTestTab(QWidget& panel, const TWindowPort& window, char decimalSeparator,
                                       TErrorReport report)
    : QWidget(&panel), window_(window), separator_(decimalSeparator), report_(std::move(report)),
      poll_(new QTimer(this))
{
    setObjectName(QStringLiteral("IntegratorTestTab"));
    setGeometry(panel.rect());

    auto* box = Place<QGroupBox>(this, QStringLiteral("TestSettingsBox"), 8, 8, 300, 694);
    box->setTitle(tr(" Параметры теста "));
    PlaceLabel(box, QStringLiteral("TestSeedLabel"), tr("Зерно"), 16, 32);
    // A spin box holds an int, so the seed ends at 2147483647 and is never negative: the cast to
    // unsigned in StartTest keeps its value.
    SeedEdit = PlaceSpin(box, QStringLiteral("TestSeedEdit"), 28, 0, 0x7fffffff, 1);
    PlaceLabel(box, QStringLiteral("TestIterationsLabel"), tr("Итераций при базовом шаге"), 16, 64);
    IterationsEdit = PlaceSpin(box, QStringLiteral("TestIterationsEdit"), 60, 2, 10'000'000, 1000);
    PlaceLabel(box, QStringLiteral("TestJobsLabel"), tr("Потоков"), 16, 96);
    JobsEdit = PlaceSpin(box, QStringLiteral("TestJobsEdit"), 92, 1, 1024, DefaultJobs());

    auto* note = Place<QLabel>(box, QStringLiteral("TestNoteLabel"), 16, 128, 272, 110);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setText(
        tr("Подвод энергии на время теста отключен (Изменение Ек = 0), шаг базовый. Каждый метод идет с шагом "
           "h = «Шаг по времени», h/2 и h/4 за одно и то же модельное время. Остальные параметры берутся из "
           "вкладки « Демонстрация ». Порядок — наклон логарифма дрейфа энергии по логарифму шага."));
    const TRunControls run = PlaceRunControls(box, QStringLiteral("Test"), 250);
    StartButton = run.Start;
    CancelButton = run.Cancel;
    Progress = run.Progress;
    TimeLabel = run.Time;
    progress_ = TRunProgress(*Progress, *TimeLabel);
    SaveCsvButton = PlaceButton(box, QStringLiteral("TestSaveCsvButton"), tr("Сохранить CSV…"), 16, 616, 272, 30);
    SaveImageButton =
        PlaceButton(box, QStringLiteral("TestSaveImageButton"), tr("Сохранить изображение…"), 16, 652, 272, 30);

    Plot = Place<QCustomPlot>(this, QStringLiteral("TestPlot"), 318, 8, 684, 420);
    Plot->yAxis->setScaleType(QCPAxis::stLogarithmic);
    // The scale type changes only how values map to pixels; this ticker puts the ticks at powers
    // of ten, and the format below, with no decimals, writes them as such.
    Plot->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    Plot->yAxis->setNumberFormat(QStringLiteral("eb"));
    Plot->yAxis->setNumberPrecision(0);
    Plot->xAxis->setLabel(tr("Модельное время, с"));
    Plot->yAxis->setLabel(QStringLiteral("|E − E₀| / |E₀|"));
    Plot->legend->setVisible(true);
    Plot->legend->setFont(font());
    // Beside the axes: the curves fill the whole of them.
    Plot->plotLayout()->addElement(0, 1, Plot->legend);
    // The legend now has a column of its own; the tiny stretch factor keeps it near its smallest
    // width and leaves the rest to the axes.
    Plot->plotLayout()->setColumnStretchFactor(1, 0.001);
    // The order of adding fixes the graph numbers that ShowResults relies on: method 1 at h/4 is
    // graph 1 * 3 + 2 = 5.
    for (int method = 0; method < MethodCount; ++method) {
        for (int step = 0; step < 3; ++step) {
            QCPGraph* graph = Plot->addGraph();
            // Verlet and Runge-Kutta nearly coincide here: the wider Verlet shows beneath.
            graph->setPen(QPen(MethodColors[method], method == 0 ? 4 : 1.5, StepPens[step]));
            graph->setName(QStringLiteral("%1, %2").arg(Translated(MethodName(method)), StepNames[step]));
        }
    }

    Table = Place<QTableWidget>(this, QStringLiteral("TestTable"), 318, 436, 684, 100);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setColumnCount(9);
    Table->setHorizontalHeaderLabels({tr("Метод"), tr("Дрейф до удара (h)"), QStringLiteral("(h/2)"),
                                      QStringLiteral("(h/4)"), tr("Порядок"), tr("Ударов"),
                                      tr("Порядок за весь расчет"), tr("мкс на итерацию"), tr("Ошибка")});
    Table->setRowCount(MethodCount);
    for (int method = 0; method < MethodCount; ++method)
        Table->setItem(method, 0, new QTableWidgetItem(Translated(MethodName(method))));
    Table->verticalHeader()->setVisible(false);
    Table->verticalHeader()->setDefaultSectionSize(18);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->resizeColumnsToContents();
    ReversalLabel = Place<QLabel>(this, QStringLiteral("TestReversalLabel"), 318, 544, 684, 40);
    ReversalLabel->setWordWrap(true);
    ReversalLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ReversalLabel->setText(tr("Обращение времени (Верле): после теста."));
    // What the numbers mean and where they mean nothing: the test's notes, under its results.
    NotesMemo = Place<QPlainTextEdit>(this, QStringLiteral("TestNotesMemo"), 318, 588, 684, 88);
    NotesMemo->setReadOnly(true);
    NotesMemo->setPlaceholderText(tr("Пояснения к результатам — после теста"));
    CommandEdit = Place<QLineEdit>(this, QStringLiteral("TestCommandEdit"), 318, 682, 684, 21);
    CommandEdit->setReadOnly(true);
    CommandEdit->setPlaceholderText(tr("Команда molvex-sim этого теста"));

    ApplyPanelStyle(*this);

    connect(StartButton, &QPushButton::clicked, this, &TIntegratorTestTab::StartTest);
    connect(CancelButton, &QPushButton::clicked, this, &TIntegratorTestTab::CancelTest);
    connect(poll_, &QTimer::timeout, this, &TIntegratorTestTab::Poll);
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] {
        if (const auto choice = AskCsvFile(this, SaveDialogHook, tr("Сохранить кривые"),
                                           SuggestedSavePath(QStringLiteral("integrator-test"))))
            SaveCsv(choice->first, choice->second);
    });
    connect(SaveImageButton, &QPushButton::clicked, this, &TIntegratorTestTab::SaveImage);
}

TIntegratorTestTab::~TIntegratorTestTab()
{
    poll_->stop();
    test_.reset(); // stops and joins the workers before the controls go
}

// The start panel is read before anything is dropped: a bad field is reported, and the previous
// test with its results stays in place.
void TIntegratorTestTab::StartTest()
{
    if (Running()) return;
    TIntegratorTestPlan plan;
    try {
        TDisplaySettings display;
        ReadStartPanelForTab(window_, separator_, plan.Base, display);
    } catch (const std::exception& error) {
        report_(ToQString(ErrorReportText(error.what())));
        return;
    }
    plan.Seed = static_cast<std::uint32_t>(SeedEdit->value());
    plan.Iterations = IterationsEdit->value();

    poll_->stop();
    // Assignment alone would build the new test while the old one still exists; the reset ends the
    // old one first.
    test_.reset();
    test_ = std::make_unique<TIntegratorTest>(plan, JobsEdit->value());
    finished_ = false;
    shownCurves_ = 0;
    // ShowResults fills only empty graphs, so points left here would stay on show as the new
    // test's curves.
    for (int k = 0; k < Plot->graphCount(); ++k) Plot->graph(k)->data()->clear();
    Plot->replot();
    // A null item deletes what the cell held; column 0 keeps the method names.
    for (int method = 0; method < MethodCount; ++method)
        for (int column = 1; column < Table->columnCount(); ++column) Table->setItem(method, column, nullptr);
    ReversalLabel->setText(tr("Обращение времени (Верле): идет расчет…"));
    NotesMemo->clear();
    // Made from the plan the test was given, so later edits of the fields do not change the
    // command shown.
    std::vector<std::string> arguments = IntegratorTestArguments(plan);
    arguments.insert(arguments.begin(), "molvex-sim");
    CommandEdit->setText(ToQString(ShellCommand(arguments)));
    progress_.Start(test_->RunCount());
    StartButton->setEnabled(false);
    CancelButton->setEnabled(true);
    poll_->start(PollMs);
}

// Leaves the timer and the buttons alone: Poll goes on until the test reports that it has
// finished, and Finish then resets them.
void TIntegratorTestTab::CancelTest()
{
    if (Running()) test_->Cancel();
}

void TIntegratorTestTab::Poll()
{
    if (!test_) return;
    // Read first: once the workers are seen gone, every result and count read after it is final.
    const bool finished = test_->Finished();
    const int done = test_->Done();
    progress_.Show(done);
    // Several runs may end within one interval: a count going from 2 to 5 brings one redraw, and
    // an unchanged count none.
    if (done != shownCurves_) {
        shownCurves_ = done;
        ShowResults();
    }
    if (finished) Finish();
}

// Has to cope with a test still under way: a missing curve, an incomplete method or an absent
// reversal is passed over, and the next call picks it up.
void TIntegratorTestTab::ShowResults()
{
    const QChar separator = QLatin1Char(separator_);
    // Four digits are all a drift or an order says; the exact values go to the CSV.
    const auto number = [&](Real value, char format = 'g', int precision = 4) {
        return QString::number(static_cast<double>(value), format, precision).replace(QLatin1Char('.'), separator);
    };
    for (int index = 0; index < TIntegratorTest::CurveCount; ++index) {
        const TEnergyCurve* curve = test_->Curve(index);
        // A curve is copied whole when it first appears, so a graph that has points needs nothing
        // more.
        if (curve == nullptr || !Plot->graph(index)->data()->isEmpty()) continue;
        QVector<double> time, error;
        // Time and error are skipped together, which keeps the two lists equally long. The negated
        // comparison drops NaN too: errors of 0, 2e-9, NaN and 4e-9 leave two points.
        for (std::size_t k = 0; k < curve->Time.size(); ++k) {
            // A logarithmic axis has no place for an error of exactly 0.
            if (!(curve->RelativeError[k] > 0)) continue;
            time << static_cast<double>(curve->Time[k]);
            error << static_cast<double>(curve->RelativeError[k]);
        }
        Plot->graph(index)->setData(time, error);
    }
    for (int method = 0; method < MethodCount; ++method) {
        bool complete = true;
        // The summary is asked for only when all three steps are there: for method 2 these are
        // curves 6, 7 and 8. Until then the row keeps only its name.
        for (int step = 0; step < 3; ++step) complete = complete && test_->Curve(method * 3 + step) != nullptr;
        if (!complete) continue;
        const TMethodSummary summary = test_->Summary(method);
        for (int step = 0; step < 3; ++step)
            Table->setItem(method, 1 + step,
                           new QTableWidgetItem(number(summary.HitFreeDrift[static_cast<std::size_t>(step)])));
        // An order that the drifts do not bear out is no order: the notes below say why.
        const auto order = [&](Real value, bool meaningful) {
            return new QTableWidgetItem(std::isnan(value) || !meaningful ? QStringLiteral("—") : number(value, 'f', 2));
        };
        Table->setItem(method, 4, order(summary.Order, summary.OrderMeaningful));
        Table->setItem(method, 5, new QTableWidgetItem(QString::number(summary.WallHits)));
        // No flag judges this order, so only NaN turns it into a dash, whereas column 4 may show a
        // dash for an ordinary number.
        Table->setItem(method, 6, order(summary.WholeRunOrder, true));
        // Seconds to microseconds: 1.234e-5 is shown as 12.3.
        Table->setItem(method, 7, new QTableWidgetItem(number(summary.SecondsPerIteration * 1e6, 'f', 1)));
        Table->setItem(method, 8, new QTableWidgetItem(ToQString(summary.Fault)));
    }
    if (const TReversal* reversal = test_->Reversal()) {
        const auto steps = static_cast<int>(reversal->Steps);
        // %1 stands twice in the text and the first arg fills both places with the same step
        // count; the second then puts the distance into %2 and the ratio into %3.
        ReversalLabel->setText(
            reversal->Fault.empty()
                ? tr("Обращение времени (Верле) из равновесного состояния: %1 вперед, все скорости "
                     "обращены, %1 назад; молекулы дальше всего от начала на %2 (%3 от размера "
                     "сосуда).")
                      .arg(RussianPlural(steps, tr("%n шаг", nullptr, steps), tr("%n шага", nullptr, steps),
                                         tr("%n шагов", nullptr, steps)))
                      .arg(number(reversal->Distance, 'g', 3), number(reversal->Relative, 'g', 3))
                : tr("Обращение времени (Верле): %1").arg(ToQString(reversal->Fault)));
    }
    QStringList notes;
    for (const std::string& note : IntegratorTestNotes(*test_)) notes << Translated(note);
    // Setting the text anew would scroll the memo to its top and drop the selection, so unchanged
    // notes are left alone.
    if (NotesMemo->toPlainText() != notes.join(QLatin1Char('\n')))
        NotesMemo->setPlainText(notes.join(QLatin1Char('\n')));
    Table->resizeColumnsToContents();
    Plot->rescaleAxes();
    Plot->replot();
}

// The timer stops first, so that no Poll follows. ShowResults comes after Wait and without regard
// to shownCurves_, so results that arrived without a change of the count are drawn too.
void TIntegratorTestTab::Finish()
{
    poll_->stop();
    test_->Wait();
    finished_ = true;
    ShowResults();
    progress_.Finish(test_->Done());
    // ShowResults does not touch the label when there is no reversal, and it would go on saying
    // that the calculation is under way.
    if (test_->Reversal() == nullptr) ReversalLabel->setText(tr("Обращение времени (Верле): отменено"));
    StartButton->setEnabled(true);
    CancelButton->setEnabled(false);
}

// Before the first start there is no test, and the call returns without writing a file or
// reporting anything.
void TIntegratorTestTab::SaveCsv(const QString& path, TCsvDialect dialect)
{
    if (!test_) return;
    const TCsvFormat format(dialect, separator_, WindowCaptionWords());
    SaveText(report_, path, IntegratorTestCsv(*test_, format));
}

// Saves the plot as it stands and needs no test; without a file chosen nothing is written.
void TIntegratorTestTab::SaveImage()
{
    if (const auto file = AskImageFile(this, SaveDialogHook, tr("Сохранить изображение графика"),
                                       SuggestedSavePath(QStringLiteral("integrator-test"))))
        SavePlotImage(*Plot, *file, report_);
}

} // namespace MolvexMain
