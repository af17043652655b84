// What the filled tabs share: the progress texts of the experiment tabs, and the image save,
// which writes the format chosen in the dialog from every tab that offers it.

#include "WindowFixture.hpp"

#include "IntegratorTestTab.hpp"
#include "PlotTab.hpp"
#include "SweepTab.hpp"
#include "TabTools.hpp"

#include <qcustomplot.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

// The image tests judge a file by its first bytes, since its name alone would not show which
// format was written.
const QByteArray PngSignature("\x89PNG\r\n\x1A\n", 8);
const QByteArray PdfSignature("%PDF");

// A file that cannot be opened gives an empty array, so the comparison with a signature fails
// instead of needing a check of its own.
QByteArray FirstBytes(const QString& path, int count)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// A dialog that answers `name` in `folder` with the filter of `format`, and keeps what it was
// offered.
TSaveDialog AnsweringDialog(const QString& folder, const QString& name, TImageFormat format, QString& suggested)
{
    // The folder, name and format are copied because the dialog is called after this function has
    // returned. Only `suggested` is held by reference, so the caller's string must still exist
    // when the dialog is called.
    return [=, &suggested](const QString& offered, const QStringList& filters, QString& filter) {
        suggested = offered;
        // The filters are expected with PNG first and PDF second. The choice goes back through the
        // `filter` argument, and the name is returned without any suffix added.
        filter = filters[format == TImageFormat::Pdf ? 1 : 0];
        return QDir(folder).filePath(name);
    };
}

// Returns a reference, so that assigning to the result replaces the tab's own dialog. A name other
// than the first two is taken as the integrator test tab.
TSaveDialog& DialogOf(TShownForm& form, const QString& tab)
{
    if (tab == "PlotTab") return form->findChild<TPlotTab*>(tab)->SaveDialogHook;
    if (tab == "SweepTab") return form->findChild<TSweepTab*>(tab)->SaveDialogHook;
    return form->findChild<TIntegratorTestTab*>(tab)->SaveDialogHook;
}

} // namespace

// Lets the enumeration be a column of test data. The macro has to stand outside every namespace,
// hence the full name.
Q_DECLARE_METATYPE(MolvexMain::TImageFormat)

class TabToolsTest : public QObject {
    Q_OBJECT

private slots:
    void progressTexts_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Negative seconds mean that there is no estimate yet, and the remaining time is left out.
        QTest::newRow("no time yet") << false << 0 << 10 << -1.0 << "Выполнено 0 из 10";
        QTest::newRow("seconds, rounded up") << false << 2 << 10 << 15.2 << "Выполнено 2 из 10, осталось 16 с";
        QTest::newRow("nothing left") << false << 10 << 10 << 0.0 << "Выполнено 10 из 10, осталось 0 с";
        // Seconds are rounded up before they are split into minutes: 59.5 becomes 60 and reads as
        // 1 min 0 s, never as 60 s.
        QTest::newRow("just under a minute") << false << 2 << 10 << 59.5 << "Выполнено 2 из 10, осталось 1 мин 0 с";
        QTest::newRow("minutes") << false << 2 << 10 << 65.0 << "Выполнено 2 из 10, осталось 1 мин 5 с";
        // From an hour on the seconds are dropped, not rounded: 7384 s is 2 h, 3 min and 4 s, and
        // the text stops at 3 min.
        QTest::newRow("hours") << false << 1 << 100 << 7384.0 << "Выполнено 1 из 100, осталось 2 ч 3 мин";
        QTest::newRow("done") << true << 10 << 10 << 12.5 << "Готово за 13 с";
        QTest::newRow("done in minutes") << true << 10 << 10 << 150.0 << "Готово за 2 мин 30 с";
        // A finished run with fewer done than planned is one that was cancelled. It gives the
        // counts in place of the time taken.
        QTest::newRow("cancelled") << true << 3 << 10 << 12.5 << "Отменено: готово 3 из 10";
    }

    void progressTexts()
    {
        QFETCH(bool, finished);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(finished ? FinishedText(done, total, seconds) : ProgressText(done, total, seconds), text);
    }

    void imageSavesInTheChosenFormat_data()
    {
        QTest::addColumn<TImageFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("png chosen") << TImageFormat::Png << "plot"
                                    << "plot.png" << PngSignature;
        QTest::newRow("pdf chosen") << TImageFormat::Pdf << "plot"
                                    << "plot.pdf" << PdfSignature;
        // Only a png or pdf ending counts as a suffix. The ".1" here belongs to the name, so
        // ".pdf" is added after it rather than put in its place.
        QTest::newRow("pdf chosen, dotted name") << TImageFormat::Pdf << "Опыт 2.1"
                                                 << "Опыт 2.1.pdf" << PdfSignature;
        QTest::newRow("png chosen, dotted name") << TImageFormat::Png << "run.v2"
                                                 << "run.v2.png" << PngSignature;
        // A name that already ends in a known suffix, in either case, overrides the chosen filter:
        // it is kept as typed, and the content follows it.
        QTest::newRow("png chosen, named pdf") << TImageFormat::Png << "plot.PDF"
                                               << "plot.PDF" << PdfSignature;
        QTest::newRow("pdf chosen, named png") << TImageFormat::Pdf << "plot.png"
                                               << "plot.png" << PngSignature;
    }

    void imageSavesInTheChosenFormat()
    {
        QFETCH(TImageFormat, format);
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QFETCH(QByteArray, signature);
        QTemporaryDir dir;
        QCustomPlot plot;
        plot.resize(200, 150);
        plot.addGraph()->setData({0, 1, 2}, {1, 3, 2});
        QString suggested;
        // The result may be empty, so it is checked before it is dereferenced. The suffix and
        // format are settled here, and SavePlotImage then writes what it is given.
        const auto file =
            AskImageFile(&plot, AnsweringDialog(dir.path(), name, format, suggested), "Сохранить", "molvex-x");
        QVERIFY(file);
        QCOMPARE(suggested, "molvex-x");
        QStringList reports;
        QVERIFY(SavePlotImage(plot, *file, [&](const QString& text) { reports << text; }));
        QVERIFY(reports.isEmpty());
        // Listing the folder shows that exactly one file was made, with no second one under the
        // name as typed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});
        QCOMPARE(FirstBytes(dir.filePath(saved), signature.size()), signature);
    }

    void imageThatCannotBeWrittenIsReported()
    {
        QTemporaryDir dir;
        QCustomPlot plot;
        QStringList reports;
        // The file description is built by hand, without a dialog. Its folder does not exist, so
        // the write must fail, give one report naming the path, and create neither the folder nor
        // a file.
        const TImageFile file{dir.filePath("missing/plot.pdf"), TImageFormat::Pdf};
        QVERIFY(!SavePlotImage(plot, file, [&](const QString& text) { reports << text; }));
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].contains("missing"));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // Each tab offers its own name and saves what the dialog chose, a dotted name in PDF too.
    void everyTabSavesItsImageInTheChosenFormat_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suggested");
        // The plotting tab offers a name that already ends in .png, while the other two offer
        // theirs without a suffix.
        QTest::newRow("plotting") << "PlotTab"
                                  << "PlotSaveImageButton"
                                  << R"(^molvex-[-0-9]+\.png$)";
        QTest::newRow("sweep") << "SweepTab"
                               << "SweepSaveImageButton"
                               << R"(^molvex-sweep-[-0-9]+$)";
        QTest::newRow("integrator test") << "IntegratorTestTab"
                                         << "TestSaveImageButton"
                                         << R"(^molvex-integrator-test-[-0-9]+$)";
    }

    void everyTabSavesItsImageInTheChosenFormat()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QString, suggested);
        TShownForm form;
        // setCurrentWidget() needs a page of the tab widget, and that page is two parents above
        // the tab. A change in the nesting has to be followed here.
        form->PageControl->setCurrentWidget(form->findChild<QWidget*>(tab)->parentWidget()->parentWidget());
        QTemporaryDir dir;
        QString offered;
        // The dialog has to be replaced before the click, which asks it for the file name.
        DialogOf(form, tab) = AnsweringDialog(dir.path(), "Опыт 2.1", TImageFormat::Pdf, offered);
        Click(form->findChild<QPushButton*>(button));
        QVERIFY(form.errors.empty());
        QVERIFY2(QRegularExpression(suggested).match(QFileInfo(offered).fileName()).hasMatch(), qPrintable(offered));
        QCOMPARE(FirstBytes(dir.filePath("Опыт 2.1.pdf"), 4), PdfSignature);
    }

    // A keyboard user in any drop-down list of a filled tab moves on with Ctrl+Tab and back with
    // Ctrl+Shift+Tab, as from any other field; the list keeps its choice.
    void tabKeysLeaveEveryDropDownList()
    {
        TShownForm form;
        QTabWidget& pages = *form->PageControl;
        int lists = 0;
        for (int k = 0; k < pages.count(); ++k) {
            QWidget* page = pages.widget(k);
            if (page == form->ViewSheet) continue;
            for (QComboBox* list : page->findChildren<QComboBox*>()) {
                // A list that is disabled or takes no focus cannot be reached from the keyboard,
                // so it has no keys to pass on.
                if (!list->isEnabled() || list->focusPolicy() == Qt::NoFocus) continue;
                ++lists;
                // The page is shown first, because a list on a hidden page cannot take the focus.
                pages.setCurrentIndex(k);
                list->setFocus();
                const int choice = list->currentIndex();
                QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
                // The order wraps round: with 5 pages, Ctrl+Tab on page 4 leads to page 0.
                QCOMPARE(pages.currentIndex(), (k + 1) % pages.count());
                // The first key has left the page, so page and focus are put back before the
                // opposite direction is tried.
                pages.setCurrentIndex(k);
                list->setFocus();
                // Qt reports Tab with Shift as Key_Backtab, so that is the key to send.
                QTest::keyClick(list, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
                // Adding the count before the remainder keeps the number from going negative: from
                // page 0 of 5, (0 + 5 - 1) % 5 gives 4.
                QCOMPARE(pages.currentIndex(), (k + pages.count() - 1) % pages.count());
                QCOMPARE(list->currentIndex(), choice);
            }
        }
        // Without this the test would also pass if the loops had found no list to try.
        QVERIFY(lists > 0);
    }
};

// Creates the application object and runs the private slots of the class. The moc file has to be
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TabToolsTest)
#include "TabToolsTest.moc"
