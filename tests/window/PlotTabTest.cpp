// The plotting tab during a run: points arrive while it is shown, recording goes on while it is
// not, the saved CSV reads back as the labels showed the run, and a failed save says so.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "OptionsTab.hpp"
#include "PlotTab.hpp"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

// The tab with its dialogs replaced: saves go to `path` in the chosen filter, messages are kept.
struct TPlotFixture {
    // The hooks capture `this`, so a fixture has to stay where it was built: a copy or a move
    // would leave them writing to the old object.
    TPlotFixture() : tab(form->findChild<TPlotTab*>("PlotTab"))
    {
        // Stands in for the file dialog: it keeps the suggested name for a test to check, hands
        // the chosen filter back through the reference and returns `path`. A test leaves `path`
        // empty to play a cancelled dialog.
        tab->SaveDialogHook = [this](const QString& suggested, const QStringList& filters, QString& filter) {
            this->suggested = suggested;
            filter = filters[filterIndex];
            return path;
        };
        form->ErrorReportHook = [this](const QString& text) { messages << text; };
    }

    // Points the first curve holds, not rows recorded. The two agree on a short run against time,
    // while a long run against a readout draws fewer points than it records.
    int Points() const { return tab->Chart().graph(0)->dataCount(); }

    // Declared before `tab`, since members are initialised in declaration order and the
    // constructor looks the tab up inside the form.
    TShownForm form;
    TPlotTab* tab;
    QString path;
    // Index into the filters the tab offers, so its meaning depends on the save: for CSV 0 is the
    // semicolon form and 1 the comma form, for images 0 is PNG, 1 PDF and 2 PNG for print.
    int filterIndex = 0;
    QString suggested;
    QStringList messages;
};

// Records split at CRLF and `separator`; the Excel dialect's fields hold no quotes but the header's.
// Comment lines ("# ...") before the header go to `comments`.
QList<QStringList> ReadTable(const QString& path, QChar separator, QStringList* comments = nullptr)
{
    QFile file(path);
    // A file that cannot be opened gives an empty table, which callers notice by checking the
    // number of rows.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in the text would hide the '#' of the first line, which would then be
    // taken for the header row.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QList<QStringList> rows;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Comments are recognised until the first row is stored. A later line starting with '#'
        // would be kept as a table row and so upset the row counts.
        if (rows.isEmpty() && line.startsWith(QLatin1Char('#'))) {
            if (comments != nullptr) *comments << line;
            continue;
        }
        // A plain split, so a separator inside quotes would cut the field in two. Quotes are
        // stripped by position: "abc" in quotes has 5 characters, and mid(1, 3) leaves abc.
        QStringList fields = line.split(separator);
        for (QString& field : fields)
            if (field.startsWith('"')) field = field.mid(1, field.size() - 2);
        rows << fields;
    }
    return rows;
}

// Ends a waiting step that would otherwise wait for ever, as a failure.
bool Overdue(const QElapsedTimer& deadline)
{
    // Waiting steps write `condition || Overdue(deadline)`, so the clock is looked at while the
    // condition is still false. Returning true lets the step end and the run go on to its stop.
    const bool overdue = deadline.elapsed() > 20000;
    // qFail records the failure but does not leave the calling function, so the steps after an
    // overdue wait still run and have to cope with a short recording.
    if (overdue) QTest::qFail("the run did not get there in 20 s", __FILE__, __LINE__);
    return overdue;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Each test builds its own fixture, so no run, recording or setting passes from one to
// the next.
class PlotTabTest : public QObject {
    Q_OBJECT

private slots:
    // The table, comments and labels are gathered in locals during the run and mostly compared
    // after it, because the recording moves on as soon as the step returns.
    void pointsArriveAndTheCsvReadsBackAsTheLabels()
    {
        TPlotFixture f;
        QTemporaryDir dir;
        f.path = dir.filePath("run.csv");
        QList<QStringList> table;
        QStringList comments;
        QStringList labels;
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] {
                       // The points are counted on the chart, which is not redrawn while its sheet
                       // is hidden, so the sheet has to be shown before the wait for 20 points.
                       f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
                       return true;
                   },
                   [&] { return f.Points() >= 20 || Overdue(deadline); },
                   [&] {
                       // Saved from inside the run's pumping, as a click would: the readouts
                       // on screen are those of the recording's latest row.
                       for (int k = 0; k < ReadoutCount; ++k)
                           labels << f.form
                                         ->findChild<QLabel*>(QString::fromUtf8(LabelNameOf(static_cast<TReadout>(k))))
                                         ->text();
                       // The file is read back on the next line, so the click has to finish the
                       // save before it returns. No iteration may come between reading the labels
                       // and saving, or the last row would be newer than the labels.
                       Click(f.form->findChild<QPushButton*>("PlotSaveCsvButton"));
                       table = ReadTable(f.path, ';', &comments);
                       CHECK(!table.isEmpty());
                       // One header row and one row for each recorded iteration: 20 records give
                       // 21 rows.
                       CHECK(static_cast<std::size_t>(table.size()) == 1 + f.tab->Recorder().Count());
                       return true;
                   }});
        QVERIFY(f.messages.isEmpty());
        QVERIFY(QRegularExpression(R"(/molvex-\d{4}-\d\d-\d\d-\d{6}\.csv$)").match(f.suggested).hasMatch());
        QVERIFY(QFileInfo(f.suggested).dir().exists());
        QVERIFY(table.size() > 20);
        QCOMPARE(table[0].size(), 1 + ReadoutCount);
        QCOMPARE(table[0][0], "Итерация");
        QCOMPARE(table[0][1], QString::fromUtf8(CaptionOf(TReadout::ModelTime)));
        QCOMPARE(table[1][0], "1");
        // mid(1) drops the iteration number, leaving the readouts in TReadout order, the order in
        // which the labels were collected. The comparison is of text, so the number of digits has
        // to agree too.
        QCOMPARE(table.back().mid(1), labels);
        // The run's parameters before the header, as molvex-sim --set takes them, and the seed
        // that replays it (a run without changes has no event lines).
        QCOMPARE(comments.size(), static_cast<qsizetype>(std::size(ParameterFields)) + 1);
        QVERIFY(QRegularExpression(R"(^# seed=\d+$)").match(comments.back()).hasMatch());
        QVERIFY(comments.contains(QStringLiteral("# VesselSize=1e-06 cm")));
        QVERIFY(comments.contains(QStringLiteral("# StartEk=1 in units of U0")));
        // The stopped run stays on the plots, its last iteration now among the points.
        QCOMPARE(static_cast<std::size_t>(f.Points()), f.tab->Recorder().Count());
    }

    // A phase picked by speed is drawn beside the whole system's law, named in the legend; the
    // averages' choices set the histogram's window.
    void histogramShowsTheSystemsLawAndItsWindow()
    {
        TPlotFixture f;
        auto* phase = f.form->findChild<QComboBox*>("PlotPhaseBox");
        auto* averaging = f.form->findChild<QComboBox*>("PlotAveragingBox");
        // The law is recognised by its pen: the names of the visible dashed graphs are returned,
        // so a hidden law does not count.
        const auto dashed = [&] {
            QStringList names;
            for (int k = 0; k < f.tab->Chart().graphCount(); ++k) {
                const QCPGraph* graph = f.tab->Chart().graph(k);
                if (graph->visible() && graph->pen().style() == Qt::DashLine) names << graph->name();
            }
            return names;
        };
        f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] { return f.tab->Recorder().Count() >= 20; },
                   [&] {
                       // Before a phase is picked there is no separate law to compare it with, so
                       // no dashed curve may be visible.
                       CHECK(dashed().isEmpty());
                       phase->setCurrentIndex(2);
                       averaging->setCurrentIndex(2);
                       return true;
                   },
                   [&] { return f.tab->Redraws() >= 2; },
                   [&] {
                       const QStringList names = dashed();
                       CHECK(names.size() == 1);
                       // value(0) gives an empty string for an empty list, so this line can run
                       // even when the size check before it has failed.
                       CHECK(names.value(0).contains(QStringLiteral("всей системы")));
                       CHECK(f.tab->Histogram().Window() == 1000);
                       averaging->setCurrentIndex(1);
                       // Checked right after the choice, with no redraw awaited: the window has to
                       // change with the box itself. The second choice gives 1000 and the first
                       // gives 0.
                       CHECK(f.tab->Histogram().Window() == 0);
                       phase->setCurrentIndex(0);
                       return true;
                   }});
        QVERIFY(f.messages.isEmpty());
    }

    // H over the model time, on the distribution's top and right axes: a point per redraw, never
    // above 0, gone with Clear.
    void hFunctionFollowsTheRun()
    {
        TPlotFixture f;
        QCPGraph* h = nullptr;
        // H is found by its axis, not by its index: it is the graph whose values are read on a
        // right-hand axis. The pointer is used to the end of the test, so Clear has to empty the
        // graph and not replace it.
        for (int k = 0; k < f.tab->Chart().graphCount(); ++k)
            if (f.tab->Chart().graph(k)->valueAxis()->axisType() == QCPAxis::atRight) h = f.tab->Chart().graph(k);
        QVERIFY(h);
        QCOMPARE(h->dataCount(), 0);
        f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] { return f.tab->Recorder().Count() >= 20 && f.tab->Redraws() >= 4; }});
        // Two points at least, so that the loop below compares a real pair of times.
        QVERIFY(h->dataCount() >= 2);
        // Below any model time, so a first point at time 0 passes the strict comparison.
        double lastTime = -1;
        for (auto point = h->data()->constBegin(); point != h->data()->constEnd(); ++point) {
            QVERIFY(point->key > lastTime);
            // The small allowance is for rounding where H comes to 0.
            QVERIFY(point->value <= 1e-12);
            lastTime = point->key;
        }
        Click(f.form->findChild<QPushButton*>("PlotClearButton"));
        QCOMPARE(h->dataCount(), 0);
        QVERIFY(f.messages.isEmpty());
    }

    // The form's starting sheet stays in front for the first 50 records, then the plot sheet is
    // shown for half a second. The same form is started again at the end to see the old recording
    // dropped.
    void recordsWhileHiddenAndRedrawsOnlyWhileShown()
    {
        TPlotFixture f;
        int hiddenRedraws = 0;
        std::size_t hiddenCount = 0;
        int shownRedraws = 0;
        QElapsedTimer shown;
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] {
                       // The baseline is taken once the run is going, so redraws made while the
                       // form was built or the run was starting are not charged to the hidden
                       // time.
                       hiddenRedraws = f.tab->Redraws();
                       return true;
                   },
                   [&] { return f.tab->Recorder().Count() >= 50 || Overdue(deadline); },
                   [&] {
                       // Worked out before the sheet is switched, since showing the plots brings a
                       // redraw of its own.
                       const int redrawsWhileHidden = f.tab->Redraws() - hiddenRedraws;
                       hiddenCount = f.tab->Recorder().Count();
                       f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
                       shownRedraws = f.tab->Redraws();
                       shown.start();
                       CHECK(redrawsWhileHidden == 0);
                       return true;
                   },
                   [&] { return shown.elapsed() >= 500; },
                   [&] {
                       // The bound below grows with the time really elapsed, in whole numbers: at
                       // 500 ms it is 2 + 12 + 1 = 15 redraws, at 1000 ms it is 28. A slow machine
                       // that overshoots the 500 ms is thus not failed for it.
                       const int redraws = f.tab->Redraws() - shownRedraws;
                       CHECK(redraws > 0);
                       // At most 25 a second, the one on showing and a tick's worth besides.
                       CHECK(redraws <= 2 + 25 * shown.elapsed() / 1000 + 1);
                       return true;
                   }});
        QVERIFY(hiddenCount >= 50);
        // The rows recorded while the sheet was hidden have to be among the points, so the chart
        // holds at least as many as were counted then.
        QVERIFY(f.Points() >= static_cast<int>(hiddenCount));
        // A new start begins the plots afresh.
        const std::size_t before = f.tab->Recorder().Count();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); }, {[&] {
            CHECK(f.tab->Recorder().Count() < before);
            // The count alone could shrink through trimming; the first row being iteration 1 shows
            // that the recording began again with the new run.
            CHECK(f.tab->Recorder()[0].Iteration == 1);
            return true;
        }});
        Click(f.form->findChild<QPushButton*>("PlotClearButton"));
        QCOMPARE(f.tab->Recorder().Count(), 0u);
        QCOMPARE(f.Points(), 0);
    }

    // Against a readout, a run longer than the curves' columns: each curve draws a bounded cloud,
    // and the axes span every recorded value of the curves shown, as a rescale over all would.
    void aLongRunAgainstAReadoutIsDrawnFromBoundedPoints()
    {
        TPlotFixture f;
        // Column 0 is the iteration, so readout r stands in column 1 + r. The same numbering
        // serves the x axis box, ColumnValue and the CSV.
        const int xColumn = 1 + static_cast<int>(TReadout::Temperature);
        f.form->findChild<QComboBox*>("PlotXAxisBox")->setCurrentIndex(xColumn);
        f.form->findChild<QCheckBox*>("PlotSeries1CheckBox")->setChecked(false);
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] {
                       f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
                       return true;
                   },
                   [&] { return f.tab->Recorder().Count() >= 3000 || Overdue(deadline); }});
        const MolvexAnalysis::TRecorder& recorder = f.tab->Recorder();
        QCustomPlot& chart = f.tab->Chart();
        // Starts from the first row's value and not from 0, which would stretch the range of a
        // column that never comes near 0. It needs at least one recorded row.
        const auto rangeOf = [&](int column) {
            QCPRange range(ColumnValue(recorder[0], column), ColumnValue(recorder[0], column));
            for (std::size_t k = 0; k < recorder.Count(); ++k) range.expand(ColumnValue(recorder[k], column));
            return range;
        };
        const QCPRange keys = rangeOf(xColumn);
        // The expected range is built from all the rows of the three energies still ticked,
        // independently of the points the chart kept.
        QCPRange energies = rangeOf(1 + static_cast<int>(TReadout::TotalEk));
        for (const TReadout shown : {TReadout::TotalE, TReadout::SuppliedEnergy})
            energies.expand(rangeOf(1 + static_cast<int>(shown)));
        for (int k = 0; k < 9; ++k) {
            QVERIFY(chart.graph(k)->dataCount() > 0);
            // Fewer points than rows shows that the curves were thinned, so an axis fitted to the
            // drawn points alone could miss an extreme that the rows still hold.
            QVERIFY(static_cast<std::size_t>(chart.graph(k)->dataCount()) < recorder.Count());
        }
        QCPAxis* keyAxis = chart.graph(0)->keyAxis();
        QCOMPARE(keyAxis->range().lower, keys.lower);
        QCOMPARE(keyAxis->range().upper, keys.upper);
        // The unticked potential energy is left out.
        const QCPRange values = chart.graph(0)->valueAxis()->range();
        QCOMPARE(values.center(), energies.center());
        // The keys fit their axis exactly, while the values get a tenth more room around the same
        // centre: energies from 2 to 4 expect an axis from 1.9 to 4.1.
        QCOMPARE(values.size(), 1.1 * energies.size());
    }

    // The changes as a user gives them, by mouse and by keyboard, during a run: each becomes an
    // event stamped with the iteration it came before, and takes effect there; stopped, the
    // buttons wait for the next run.
    void changesDuringARunBecomeEvents()
    {
        TPlotFixture f;
        auto* walls = f.form->findChild<QDoubleSpinBox*>("PlotWallTemperatureEdit");
        auto* setWalls = f.form->findChild<QPushButton*>("PlotSetWallsButton");
        auto* reverse = f.form->findChild<QPushButton*>("PlotReverseButton");
        auto* ramp = f.form->findChild<QPushButton*>("PlotRampButton");
        auto* pistonHeight = f.form->findChild<QSpinBox*>("PlotPistonHeightEdit");
        auto* piston = f.form->findChild<QPushButton*>("PlotPistonButton");
        QVERIFY(walls && setWalls && reverse && ramp && pistonHeight && piston);
        // Before a run there is no iteration a change could come before, so the buttons start
        // disabled.
        QVERIFY(!piston->isEnabled());
        QVERIFY(!setWalls->isEnabled());
        const TRunEngine& engine = f.form->Run().Engine();
        std::int32_t setAt = 0;
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] {
                       f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
                       return true;
                   },
                   [&] { return f.tab->Recorder().Count() >= 5 || Overdue(deadline); },
                   [&] {
                       CHECK(setWalls->isEnabled());
                       TypeInto(walls, QStringLiteral("450"));
                       Click(setWalls);
                       // Read in the same step as the click, before the run can go on, so it is
                       // the iteration K after which the change was asked for.
                       setAt = engine.Model().Iteration;
                       return true;
                   },
                   [&] { return engine.Model().Iteration > setAt + 1 || Overdue(deadline); },
                   [&] {
                       // The wait passed iteration K + 1, so the change has been applied. 450 is
                       // exact in binary floating point, which allows the plain comparison.
                       CHECK(engine.Model().WallTemperature == 450);
                       // A button takes the space key as a press while it has the focus, so the
                       // focus is set first. The reverse and the piston go by keyboard, the walls
                       // and the ramp by mouse.
                       reverse->setFocus();
                       QTest::keyClick(reverse, Qt::Key_Space);
                       Click(ramp);
                       TypeInto(pistonHeight, QStringLiteral("60"));
                       piston->setFocus();
                       QTest::keyClick(piston, Qt::Key_Space);
                       return true;
                   },
                   [&] { return engine.Events().size() == 4 || Overdue(deadline); }});
        const std::vector<TRunEvent>& events = engine.Events();
        // QCOMPARE leaves the test on a mismatch, which keeps the indexing below within the four
        // events.
        QCOMPARE(events.size(), 4u);
        QCOMPARE(events[0].Kind, TRunEventKind::WallTemperature);
        QCOMPARE(static_cast<double>(events[0].Value), 450.0);
        // Clicked in the pump of iteration K, after its readouts: applied before K + 1.
        QCOMPARE(events[0].Iteration, setAt + 1);
        QCOMPARE(events[1].Kind, TRunEventKind::Reverse);
        QCOMPARE(events[2].Kind, TRunEventKind::WallRamp);
        // No temperature was typed between the two changes, so the ramp carries the 450 of the
        // earlier step.
        QCOMPARE(static_cast<double>(events[2].Value), 450.0);
        // Both were given in one step with no iteration between them, so they share a stamp, and
        // their order in the list is the order of the clicks.
        QCOMPARE(events[1].Iteration, events[2].Iteration);
        QCOMPARE(events[3].Kind, TRunEventKind::PistonHeight);
        // The edit holds a percentage of the vessel's size: 60 typed becomes 0.6 of it in the
        // event. The casts give QCOMPARE two operands of one type.
        QCOMPARE(static_cast<double>(events[3].Value), static_cast<double>(engine.Model().VesselSize * 60 / 100));
        QCOMPARE(static_cast<double>(events[3].To), static_cast<double>(DefaultPistonSpeed));
        QVERIFY(!piston->isEnabled());
        QVERIFY(!setWalls->isEnabled());
        QVERIFY(!reverse->isEnabled());
        // A dashed line a change in each of the three curves' plots, while the x axis is time.
        QCOMPARE(f.tab->Chart().itemCount(), 12);
        // The twelve lines were four changes in each of three plots. A change has a place in time
        // but none along a temperature axis, so the lines go as soon as the column is chosen,
        // without a new run.
        f.form->findChild<QComboBox*>("PlotXAxisBox")->setCurrentIndex(1 + static_cast<int>(TReadout::Temperature));
        QCOMPARE(f.tab->Chart().itemCount(), 0);
    }

    // A run with changes given by the tab's buttons, saved as CSV in either form, runs again
    // without a window from that file alone to the readouts of its last row.
    void savedCsvReplaysHeadless_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QChar>("separator");
        // The filter index and the separator have to match: the separator is what ReadTable splits
        // at, and a wrong one would leave each row as a single field.
        QTest::newRow("excel") << 0 << QChar(';');
        QTest::newRow("standard") << 1 << QChar(',');
    }

    void savedCsvReplaysHeadless()
    {
        QFETCH(int, filter);
        QFETCH(QChar, separator);
        TPlotFixture f;
        QTemporaryDir dir;
        f.path = dir.filePath("run.csv");
        f.filterIndex = filter;
        auto* walls = f.form->findChild<QDoubleSpinBox*>("PlotWallTemperatureEdit");
        auto* setWalls = f.form->findChild<QPushButton*>("PlotSetWallsButton");
        auto* reverse = f.form->findChild<QPushButton*>("PlotReverseButton");
        QVERIFY(walls && setWalls && reverse);
        const TRunEngine& engine = f.form->Run().Engine();
        QList<QStringList> table;
        QStringList comments;
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] {
                       f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
                       return true;
                   },
                   [&] { return f.tab->Recorder().Count() >= 5 || Overdue(deadline); },
                   [&] {
                       // Both changes come in one step, early enough for rows after them to be
                       // recorded. The last row then depends on the events, and a replay that
                       // ignored them would not reach it.
                       TypeInto(walls, QStringLiteral("450"));
                       Click(setWalls);
                       Click(reverse);
                       return true;
                   },
                   [&] { return f.tab->Recorder().Count() >= 20 || Overdue(deadline); },
                   [&] {
                       // Saved while the run goes on, so the replay has to stop at the iteration
                       // of the file's last row and not at an end of its own.
                       Click(f.form->findChild<QPushButton*>("PlotSaveCsvButton"));
                       table = ReadTable(f.path, separator, &comments);
                       return true;
                   }});
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(engine.Events().size(), 2u);
        QCOMPARE(comments.filter(QRegularExpression("^# event=")).size(), 2);
        QVERIFY(table.size() > 20);
        const QStringList last = table.back();

        QProcess replay;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is inherited, and this entry overrides the user's locale in
        // the child process.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        replay.setProcessEnvironment(environment);
        // MOLVEX_SIM has to be a macro that expands to a string literal, since QStringLiteral
        // cannot take a variable.
        replay.start(QStringLiteral(MOLVEX_SIM), {QStringLiteral("--replay"), f.path});
        // False after 60 s and also when the program could not be started, so it is checked before
        // the exit code is read.
        QVERIFY(replay.waitForFinished(60000));
        const QString err = QString::fromUtf8(replay.readAllStandardError());
        QCOMPARE(replay.exitCode(), 0);
        QVERIFY2(err.contains(QStringLiteral("agrees with the table's row of iteration ") + last[0]), qPrintable(err));
        // And by the printed readouts themselves, the user's separator aside.
        const QStringList lines = QString::fromUtf8(replay.readAllStandardOutput()).split('\n');
        // Guards lines[k] below. Splitting at line ends leaves an empty last part, so ReadoutCount
        // printed lines already give ReadoutCount + 1 parts.
        QVERIFY(lines.size() > ReadoutCount);
        for (int k = 0; k < ReadoutCount; ++k) {
            const auto readout = static_cast<TReadout>(k);
            // These two depend on how fast the machine ran, not on the model, so a replay cannot
            // repeat them.
            if (readout == TReadout::WallClock || readout == TReadout::IterationRate) continue;
            // Takes what follows the first tab. The saved fields are shifted by one because field
            // 0 is the iteration number.
            QString printed = lines[k].section('\t', 1);
            QString saved = last[k + 1];
            // Both sides are brought to a decimal point, so 3,5 and 3.5 agree, while any
            // difference in the digits still fails.
            QCOMPARE(printed.replace(',', '.'), saved.replace(',', '.'));
        }
    }

    // A run as a student looks at it: legends clear of every plot's data, zoom kept through the
    // redraws and given back by a double click, the histogram's axis still between frames.
    void plotsReadWhileTheRunGoesOn()
    {
        TPlotFixture f;
        QCustomPlot& chart = f.tab->Chart();
        const auto rectLabelled = [&](const QString& label) {
            for (QCPAxisRect* rect : chart.axisRects())
                if (rect->axis(QCPAxis::atLeft)->label().startsWith(label)) return rect;
            // The cast gives both returns of the lambda one type; a bare nullptr would not match
            // the pointer type deduced from the loop.
            return static_cast<QCPAxisRect*>(nullptr);
        };
        QCPAxisRect* speeds = rectLabelled(QStringLiteral("Плотность вероятности"));
        QCPAxisRect* temperatures = rectLabelled(QStringLiteral("Температура"));
        QCPAxisRect* energies = rectLabelled(QStringLiteral("Энергия"));
        QVERIFY(speeds && temperatures && energies);
        // The top of the visible data read on the speeds' left axis. H, on the right axis, is
        // skipped, and so is a plottable without data, for which `found` comes back false.
        const auto highestValue = [&] {
            double high = 0;
            for (int k = 0; k < chart.plottableCount(); ++k) {
                QCPAbstractPlottable* plottable = chart.plottable(k);
                if (plottable->valueAxis() != speeds->axis(QCPAxis::atLeft) || !plottable->visible()) continue;
                bool found = false;
                const QCPRange range = plottable->getValueRange(found);
                if (found) high = std::max(high, range.upper);
            }
            return high;
        };
        // The histogram's data are in place when its axis is set: each move of the top must be
        // for data above it or far below it.
        int moves = 0;
        QStringList needless;
        connect(speeds->axis(QCPAxis::atLeft), qOverload<const QCPRange&, const QCPRange&>(&QCPAxis::rangeChanged),
                this, [&](const QCPRange& now, const QCPRange& before) {
                    ++moves;
                    const double high = highestValue();
                    // With a top of 10 before, data reaching 12 or falling to 4 justify a move,
                    // while 7 makes it needless. A new top below the data is also reported,
                    // whatever the reason for the move.
                    if (!(high > before.upper || high < 0.5 * before.upper) || high > now.upper)
                        needless << QStringLiteral("%1 -> %2 for %3").arg(before.upper).arg(now.upper).arg(high);
                });
        QElapsedTimer deadline;
        deadline.start();
        f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
        int firstRedraw = 0;
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] {
                       firstRedraw = f.tab->Redraws();
                       return true;
                   },
                   [&] { return f.tab->Redraws() >= firstRedraw + 30 || Overdue(deadline); }});
        QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QStringLiteral("; "))));
        // Even justified moves have to be rarer than redraws, or the axis would jump with each
        // frame.
        QVERIFY(moves < f.tab->Redraws() - firstRedraw);

        // The legends and axis rectangles get their places in a replot, so the chart is laid out
        // once more before their geometry is compared.
        chart.replot(QCustomPlot::rpImmediateRefresh);
        const QList<QCPLegend*> legends = chart.findChildren<QCPLegend*>();
        QVERIFY(legends.size() >= 4);
        for (const QCPLegend* legend : legends) {
            if (!legend->visible() || legend->itemCount() == 0) continue;
            // rect() is the plotting area without axis labels and margins. Each legend is held
            // against all the plots, since it could also spill over a neighbour's data.
            for (const QCPAxisRect* rect : chart.axisRects()) QVERIFY(!legend->outerRect().intersects(rect->rect()));
        }

        const QCPRange automatic = temperatures->axis(QCPAxis::atBottom)->range();
        const QPointF centre = temperatures->rect().center();
        // An angle of 120 is one notch of an ordinary wheel, turned forward. The event is sent,
        // not posted, so the zoom is in place when the range is read next.
        QWheelEvent wheel(centre, chart.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &wheel);
        const QCPRange zoomed = temperatures->axis(QCPAxis::atBottom)->range();
        QVERIFY(zoomed.size() < automatic.size());
        // Called by hand because the run is over. A redraw that fitted the axis again would undo
        // the zoom here.
        f.tab->Redraw();
        QCOMPARE(temperatures->axis(QCPAxis::atBottom)->range(), zoomed);
        // Only the plot zoomed keeps its range.
        QVERIFY(energies->axis(QCPAxis::atBottom)->range() != zoomed);
        // The energies were never zoomed and share the x column, so their range is what the
        // temperatures have to return to.
        QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCOMPARE(temperatures->axis(QCPAxis::atBottom)->range(), energies->axis(QCPAxis::atBottom)->range());
        QVERIFY(f.messages.isEmpty());
    }

    // A column that keeps one value through the recording (the supplied energy of a run without
    // supply) is said to on the plots, which show the points on one vertical line.
    void aConstantXColumnIsExplained()
    {
        TPlotFixture f;
        auto* xAxis = f.form->findChild<QComboBox*>("PlotXAxisBox");
        xAxis->setCurrentIndex(1 + static_cast<int>(TReadout::SuppliedEnergy));
        // Collects the texts visible at the moment of the call; hidden notices stay in the chart
        // and are passed over.
        const auto notices = [&] {
            QStringList texts;
            for (QCPTextElement* text : f.tab->Chart().findChildren<QCPTextElement*>())
                if (text->visible()) texts << text->text();
            return texts;
        };
        QVERIFY(notices().isEmpty());
        f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] { return f.tab->Recorder().Count() >= 20 || Overdue(deadline); }});
        const QStringList shown = notices();
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown[0].contains(QStringLiteral("«Подведенная энергия» не меняется")));
        // A constant column spans no width, and an axis from 0 to 0 could not be drawn. The axis
        // has to be widened while keeping the constant, 0 for a run without supply, inside it.
        const QCPRange keys = f.tab->Chart().graph(0)->keyAxis()->range();
        QVERIFY(keys.contains(0) && keys.size() > 0);
        // Choice 1 is the model time, which does change, so the notices have to go at once, from
        // the recording already there.
        xAxis->setCurrentIndex(1);
        QVERIFY(notices().isEmpty());
    }

    // The colour-blind colours of the scene recolour the plots; other scene colours give the
    // usual ones back.
    void colorBlindColorsRecolourThePlots()
    {
        TPlotFixture f;
        QCustomPlot& chart = f.tab->Chart();
        // Listed in plottable order, so two lists are equal when each plottable has its own colour
        // back, not merely when the same colours occur.
        const auto colors = [&] {
            QList<QRgb> list;
            for (int k = 0; k < chart.plottableCount(); ++k) list << chart.plottable(k)->pen().color().rgb();
            return list;
        };
        const QList<QRgb> usual = colors();
        const QSet<QRgb> okabeIto{QColor(0, 0, 0).rgb(),     QColor(230, 159, 0).rgb(),  QColor(86, 180, 233).rgb(),
                                  QColor(0, 158, 115).rgb(), QColor(240, 228, 66).rgb(), QColor(0, 114, 178).rgb(),
                                  QColor(213, 94, 0).rgb(),  QColor(204, 121, 167).rgb()};
        Click(f.form->OptionsTab->ColorBlindButton);
        QCOMPARE(f.tab->Palette(), TPlotPalette::ColorBlind);
        for (const QRgb color : colors()) QVERIFY(okabeIto.contains(color));
        // Membership alone would also pass if nothing had changed and the usual colours happened
        // to lie in the set.
        QVERIFY(colors() != usual);
        // A combo box reports a change when its index really changes, so this relies on the
        // colour-blind choice having set something other than entry 0.
        f.form->ViewSystemPhase2ColorEdit->setCurrentIndex(0);
        QCOMPARE(colors(), usual);
    }

    // A k changed during a recording waits for the next one, and says so until then.
    void aNewEveryWaitsAndSaysSo()
    {
        TPlotFixture f;
        auto* every = f.form->findChild<QSpinBox*>("PlotEveryEdit");
        auto* note = f.form->findChild<QLabel*>("PlotEveryNoteLabel");
        QVERIFY(every && note);
        f.form->PageControl->setCurrentWidget(f.form->PlotSheet);
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*f.form, [&] { Click(f.form->ViewStartButton); },
                  {[&] { return f.tab->Recorder().Count() >= 5 || Overdue(deadline); },
                   [&] {
                       CHECK(note->text().isEmpty());
                       TypeInto(every, QStringLiteral("5"));
                       CHECK(note->text().contains(QStringLiteral("k = 5")));
                       // The rows of one recording keep one spacing: the typed 5 is announced, but
                       // the stride stays 1 until a recording begins.
                       CHECK(f.tab->Recorder().Stride() == 1);
                       // Clear starts a new recording inside the same run, which is enough for the
                       // waiting value to be taken up and the note to go.
                       Click(f.form->findChild<QPushButton*>("PlotClearButton"));
                       CHECK(note->text().isEmpty());
                       CHECK(f.tab->Recorder().Stride() == 5);
                       return true;
                   }});
        QVERIFY(f.messages.isEmpty());
    }

    void failedOrCancelledSavesChangeNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("csv") << "PlotSaveCsvButton";
        QTest::newRow("image") << "PlotSaveImageButton";
    }

    void failedOrCancelledSavesChangeNothing()
    {
        QFETCH(QString, button);
        TPlotFixture f;
        QTemporaryDir dir;
        // The folder `missing` is never created, so the file cannot be opened for writing. The
        // message has to name the path, which the next check looks for.
        f.path = dir.filePath("missing/run");
        Click(f.form->findChild<QPushButton*>(button));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages[0].contains("missing"));
        f.path.clear(); // the dialog cancelled
        Click(f.form->findChild<QPushButton*>(button));
        QCOMPARE(f.messages.size(), 1);
        // Neither a partial file nor the missing folder may be left behind.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void imageSavesInTheChosenFormat_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        // The hex escape ends at P, which is not a hex digit, so the literal is the four opening
        // bytes of a PNG file.
        QTest::newRow("png by filter") << 0 << "plots" << QByteArray("\x89PNG");
        QTest::newRow("pdf by filter") << 1 << "plots" << QByteArray("%PDF");
        // A suffix typed in the name outranks the chosen filter: the PNG filter is passed here,
        // yet a PDF is expected.
        QTest::newRow("pdf by name") << 0 << "plots.pdf" << QByteArray("%PDF");
        QTest::newRow("png for print") << 2 << "plots" << QByteArray("\x89PNG");
    }

    void imageSavesInTheChosenFormat()
    {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        TPlotFixture f;
        QTemporaryDir dir;
        f.path = dir.filePath(name);
        f.filterIndex = filter;
        Click(f.form->findChild<QPushButton*>("PlotSaveImageButton"));
        QVERIFY(f.messages.isEmpty());
        // The folder is listed instead of opening `path`, because a name without a suffix may gain
        // one on saving. Exactly one file also rules out a stray second copy.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(dir.filePath(files[0]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4).startsWith(magic));
        if (filter != 2) return;
        // Drawn over the pixels of 300 dpi, the run's parameters above the plots.
        const QImage image(dir.filePath(files[0]));
        // The resolution is stored in whole dots per metre: 300 dpi becomes 11811, which times
        // 0.0254 is 299.9994, hence the rounding. lround returns long, so the literal is long as
        // well.
        QCOMPARE(std::lround(image.dotsPerMeterX() * 0.0254), 300L);
        // The chart's width counts as 96 pixels to the inch: 960 on screen give 3000 in the image.
        QCOMPARE(image.width(), static_cast<int>(std::lround(f.tab->Chart().width() * 300 / 96.0)));
        // Three text elements are the plots' own notices. The heading with the parameters belongs
        // to the saved image and must not remain in the chart on screen.
        QCOMPARE(f.tab->Chart().findChildren<QCPTextElement*>().size(), 3);
    }
};

// Supplies main with the application object the widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(PlotTabTest)
#include "PlotTabTest.moc"
