// The experiment tabs driven as a user drives them: a small sweep fills its table while the
// window goes on answering, cancel keeps what finished, a bad field starts nothing, and the
// integrator test fills its table.
#include "WindowFixture.hpp"

#include "IntegratorTestTab.hpp"
#include "SweepTab.hpp"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

// Brings the sweep's page to the front before looking the tab up, so the tests act on controls
// that are on show. The form owns the tab, so the pointer is good only while the TShownForm lives.
TSweepTab* SweepTabOf(TShownForm& form)
{
    form->PageControl->setCurrentWidget(form->CountSheet);
    return form->findChild<TSweepTab*>("SweepTab");
}

// A sweep makes count × repeats rows, so 3 values with 2 repeats give 6. The two jobs set here are
// what the worker count in closingDuringASweepStopsItsWorkers relies on.
void SetSmallSweep(TSweepTab& tab, int count, int repeats, int iterations)
{
    tab.CountEdit->setValue(count);
    tab.RepeatsEdit->setValue(repeats);
    tab.IterationsEdit->setValue(iterations);
    tab.ResultBox->setCurrentIndex(0); // final values, comparable with the iteration count
    tab.JobsEdit->setValue(2);
}

// Threads of this process named as the sweep's workers.
int WorkerThreads()
{
    int count = 0;
    // Linux lists each thread of the process as a directory here. Where /proc does not exist the
    // list is empty and the result is 0.
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        // The kernel ends the name with a line break, hence trimmed(). A thread that exits between
        // the listing and the open makes the open fail and is not counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == MolvexAnalysis::WorkerName) ++count;
    }
    return count;
}

} // namespace

class SweepTabTest : public QObject {
    Q_OBJECT

private slots:
    void smallSweepFillsTheTableWhileTheWindowAnswers()
    {
        TShownForm form;
        TSweepTab* tab = SweepTabOf(form);
        QVERIFY(tab);
        // Three values with two repeats make the 6 rows checked below, each of 150 iterations.
        SetSmallSweep(*tab, 3, 2, 150);
        int ticks = 0;
        int ticksWhileRunning = 0;
        QTimer ticker;
        // The timer fires only when the window's thread gets back to its event loop, so a tick
        // counted while the sweep runs shows that the sweep does not block the window.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            if (tab->Running()) ++ticksWhileRunning;
        });
        ticker.start(5);
        Click(tab->StartButton);
        QVERIFY(tab->Running());
        // The wait keeps processing events, which lets the ticker fire and the tab take in its
        // results. A plain sleep here would starve both.
        QTRY_VERIFY_WITH_TIMEOUT(!tab->Running(), 60000);
        QVERIFY(ticksWhileRunning > 0);
        QCOMPARE(tab->Progress->value(), tab->Progress->maximum());
        QCOMPARE(tab->Progress->maximum(), 6);
        QCOMPARE(tab->Table->rowCount(), 6);
        // The cycles column is fourth from the end, so it is found from the column count and stays
        // right when readouts are added: with 10 columns it is column 6.
        const int cycles = tab->Table->columnCount() - 4; // value, seed, readouts..., cycles, state, fault, command
        for (int row = 0; row < 6; ++row) {
            QVERIFY(tab->Table->item(row, 2) && !tab->Table->item(row, 2)->text().isEmpty());
            QCOMPARE(tab->Table->item(row, cycles)->text(), "150");
        }
        // The repeats of a value stand in neighbouring rows and differ by seed: rows 0 and 1 share
        // the first value with seeds 1 and 2.
        QCOMPARE(tab->Table->item(1, 1)->text(), "2");
        QVERIFY(form.errors.empty());

        // With two repeats per value, row 3 is the second value's second repeat (3 = 1 × 2 + 1),
        // which is why its command must carry seed 2.
        tab->Table->setCurrentCell(3, 0);
        QVERIFY(tab->CommandEdit->text().startsWith("'molvex-sim' "));
        QVERIFY(tab->CommandEdit->text().contains("'--seed' '2' '--row'"));
        Click(tab->CopyButton);
        QCOMPARE(QApplication::clipboard()->text(), tab->CommandEdit->text());

        // Unsaved until written: closing the window asks, then not.
        QVERIFY(tab->Unsaved());
        // The fixture answers the window's question with this value. A refusal must make close()
        // return false and leave the window shown, with exactly one question asked.
        form.closeAnswer = false;
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(form.questions.size(), std::size_t{1});
        QVERIFY(form.questions[0].contains("Рассчет"));
        QTemporaryDir dir;
        const QString path = dir.filePath("sweep.csv");
        tab->SaveCsv(path, MolvexAnalysis::TCsvDialect::ExcelRussian);
        QVERIFY(!tab->Unsaved());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 8); // header, six rows, nothing after the last line break
        // The Russian Excel dialect starts with the UTF-8 byte order mark and separates fields
        // with semicolons, which leaves the comma free as the decimal sign: 0.5 with seed 1 is
        // written as 0,5;1; in the first row.
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                    "StartEk;"));
        QVERIFY(lines[1].startsWith("0,5;1;"));
    }

    void cancelKeepsTheFinishedRows()
    {
        TShownForm form;
        TSweepTab* tab = SweepTabOf(form);
        // Up to 100 rows of 300 iterations, enough work for the cancel to arrive while rows are
        // still outstanding. The upper bound on the kept rows depends on that.
        SetSmallSweep(*tab, 50, 2, 300);
        Click(tab->StartButton);
        // Cancelling before a first row is done could leave an empty table, so the test waits for
        // one.
        QTRY_VERIFY_WITH_TIMEOUT(tab->Sweep()->Done() >= 1, 60000);
        Click(tab->CancelButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab->Running(), 60000);
        // A cancelled sweep counts as finished too. The table must then hold exactly the rows the
        // sweep reports as finished, each with its readout filled in.
        QVERIFY(tab->Sweep()->Finished());
        const int kept = tab->Table->rowCount();
        QVERIFY(kept >= 1 && kept < 100);
        QCOMPARE(kept, static_cast<int>(tab->Sweep()->FinishedRows().size()));
        for (int row = 0; row < kept; ++row) QVERIFY(tab->Table->item(row, 2) != nullptr);
        QVERIFY(tab->StartButton->isEnabled());
    }

    // Closing the window stops the workers and waits for them: nothing runs on without a window.
    void closingDuringASweepStopsItsWorkers()
    {
        {
            // The inner block ends the form's life before the last check. Its destruction has to
            // stop the workers and wait for them, or the count after the block would not be 0.
            TShownForm form;
            TSweepTab* tab = SweepTabOf(form);
            // The long runs keep both workers busy, so that they are still there to be counted
            // after the click.
            SetSmallSweep(*tab, 50, 2, 5000);
            Click(tab->StartButton);
            QVERIFY(tab->Running());
            QCOMPARE(WorkerThreads(), 2);
        }
        QCOMPARE(WorkerThreads(), 0);
    }

    // A tab's own field and a start panel's field read for a tab are named, the latter with the
    // tab where it is.
    void badFieldGivesItsMessageAndStartsNothing_data()
    {
        // The first column chooses whose Start button is clicked: false for the sweep tab, true
        // for the integrator test tab.
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("start panel") << false << "ViewConstLEdit"
                                     << "abc"
                                     << "«abc» в поле «Линейный размер сосуда» на вкладке «Демонстрация» — не число.";
        QTest::newRow("from") << false << "SweepFromEdit"
                              << "abc"
                              << "«abc» в поле «От» — не число.";
        // An exponent without digits is refused: the whole text must be a number, not just its
        // beginning.
        QTest::newRow("to") << false << "SweepToEdit"
                            << "1e"
                            << "«1e» в поле «До» — не число.";
        // The escape character is shown as U+FFFD and the quotation is cut to 40 characters: of
        // the 54 entered, 1 + 3 + 36 remain, and the ellipsis follows the closing quotation mark.
        QTest::newRow("control characters, long")
            << false << "SweepToEdit"
            << "\x1b[2J" + QString(50, 'x') << "«\uFFFD[2J" + QString(36, 'x') + "»… в поле «До» — не число.";
        QTest::newRow("fraction") << false << "SweepFractionEdit"
                                  << "half"
                                  << "«half» в поле «Доля для среднего» — не число.";
        QTest::newRow("test tab, start panel") << true << "ViewStartFullEkEdit"
                                               << "abc"
                                               << "«abc» в поле «Начальная Ек» на вкладке «Демонстрация» — не число.";
        // A decimal comma is refused in this field, although the tabs' tables and the Russian CSV
        // dialect write one.
        QTest::newRow("test tab, radius") << true << "ViewSystemRdEdit"
                                          << "2,5"
                                          << "«2,5» в поле «Радиус молекулы» на вкладке «Демонстрация» — не число.";
    }

    void badFieldGivesItsMessageAndStartsNothing()
    {
        QFETCH(bool, test);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TShownForm form;
        TSweepTab* tab = SweepTabOf(form);
        auto* testTab = form->findChild<TIntegratorTestTab*>("IntegratorTestTab");
        // The search covers the whole form because the field may lie on the start panel rather
        // than on the tab whose button is clicked.
        form->findChild<QLineEdit*>(field)->setText(text);
        if (test) form->PageControl->setCurrentWidget(form->TestSheet);
        Click(test ? testTab->StartButton : tab->StartButton);
        // Comparing the whole list also proves that the message comes only once.
        QCOMPARE(form.errors, std::vector<QString>{message});
        QVERIFY(!tab->Running() && !testTab->Running());
        // A null sweep shows that the field is checked before any sweep is created, not that one
        // was started and stopped.
        QCOMPARE(tab->Sweep(), nullptr);
        QCOMPARE(tab->Table->rowCount(), 0);
    }

    void integratorTestFillsItsTable()
    {
        TShownForm form;
        form->PageControl->setCurrentWidget(form->TestSheet);
        auto* tab = form->findChild<TIntegratorTestTab*>("IntegratorTestTab");
        QVERIFY(tab);
        // The three methods each run with 20, 40 and 80 iterations. That gives 3 × 140 = 420
        // samples, and with the header and the empty piece after the last line break the 422 lines
        // expected at the end.
        tab->IterationsEdit->setValue(20);
        Click(tab->StartButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab->Running(), 60000);
        QCOMPARE(tab->Progress->value(), tab->Progress->maximum());
        for (int method = 0; method < 3; ++method) QVERIFY(tab->Table->item(method, 4) != nullptr);
        const double eulerOrder = tab->Table->item(2, 4)->text().replace(',', '.').toDouble();
        QVERIFY(std::abs(eulerOrder - 1) < 0.3);
        QVERIFY(tab->ReversalLabel->text().contains("2000 шагов вперед"));
        QVERIFY(tab->CommandEdit->text().contains("'--integrator-test'"));
        QVERIFY(form.errors.empty());

        QTemporaryDir dir;
        const QString path = dir.filePath("test.csv");
        tab->SaveCsv(path, MolvexAnalysis::TCsvDialect::Standard);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The standard dialect quotes its headings, separates them with commas and ends lines with
        // CR LF. Splitting at the line feed leaves the carriage return on each line, and the exact
        // comparison also rules out a byte order mark.
        QCOMPARE(lines[0], QByteArray("\"Метод\",\"Шаг\",\"Время\",\"Относительная ошибка энергии\"\r"));
        // Every iteration of each of the nine runs is a sample at this length.
        QCOMPARE(lines.size(), 2 + 3 * (20 + 40 + 80));
    }
};

QTEST_MAIN(SweepTabTest)
#include "SweepTabTest.moc"
