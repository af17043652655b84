// The window on screens smaller and larger than its layout: as laid out where it fits, scrolling
// where it does not, with every control of the demonstration tab within reach and the window's
// own handling of keys and closing unchanged.

#include "WindowFixture.hpp"

#include "ScreenFit.hpp"

#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

const QSize LaidOut(1018, 744);

// The widgets Tab stops at, from the tab bar round to it again.
QList<QWidget*> TabStops(TTestedForm& form)
{
    QList<QWidget*> stops;
    form.PageControl->tabBar()->setFocus();
    for (QWidget* at = QApplication::focusWidget(); at && !stops.contains(at); at = QApplication::focusWidget()) {
        stops << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return stops;
}

// The part of the window that shows the controls.
QWidget* Visible(TTestedForm& form)
{
    QScrollArea* area = form.ScreenFit().Area();
    return area ? area->viewport() : static_cast<QWidget*>(&form);
}

bool InView(TTestedForm& form, const QWidget* widget)
{
    QWidget* visible = Visible(form);
    return visible->rect().contains(QRect(widget->mapTo(visible, QPoint()), widget->size()));
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTheAvailableArea_data()
    {
        // A framed area grows by the window's frame.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<bool>("wide");
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << false << false << false;
        QTest::newRow("exactly the layout") << QRect(0, 0, 1018, 744) << true << false << false;
        QTest::newRow("beside another screen") << QRect(1920, 200, 1280, 800) << false << false << false;
        QTest::newRow("one pixel short") << QRect(0, 0, 1018, 743) << true << true << true;
        QTest::newRow("the layout without its frame") << QRect(0, 0, 1018, 744) << false << true << true;
        QTest::newRow("1280 x 720 below a panel") << QRect(0, 32, 1280, 688) << false << true << false;
        QTest::newRow("1024 x 600") << QRect(0, 0, 1024, 600) << false << true << true;
        QTest::newRow("narrow and tall") << QRect(0, 0, 900, 1200) << false << false << true;
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << false << true << true;
    }
    void fitsTheAvailableArea()
    {
        QFETCH(QRect, available);
        QFETCH(bool, framed);
        QFETCH(bool, tall);
        QFETCH(bool, wide);
        TShownForm form;
        const QList<QWidget*> stops = TabStops(*form);
        if (framed) available.setSize(available.size() + form->frameGeometry().size() - form->size());
        form->ScreenFit().FitInto(available, true);
        QCoreApplication::processEvents();

        QCOMPARE(form->ScreenFit().Scrolls(), tall || wide);
        if (!tall && !wide) {
            QCOMPARE(form->size(), LaidOut);
            QCOMPARE(form->minimumSize(), LaidOut);
            QCOMPARE(form->maximumSize(), LaidOut);
            QCOMPARE(form->PageControl->parentWidget(), form.form.get());
            QCOMPARE(form->PageControl->geometry(), QRect(QPoint(), LaidOut));
            QVERIFY(!form->findChild<QScrollArea*>("ScreenFitArea"));
        } else {
            QVERIFY(available.contains(form->frameGeometry()));
            QCOMPARE(form->pos(), available.topLeft());
            QScrollArea* area = form->ScreenFit().Area();
            QCOMPARE(area->geometry(), form->rect());
            QCOMPARE(area->verticalScrollBar()->isVisible(), tall);
            QCOMPARE(area->horizontalScrollBar()->isVisible(), wide);
            // The controls scroll as laid out, and nothing is cut off for good.
            QCOMPARE(form->PageControl->geometry(), QRect(QPoint(), LaidOut));
            QCOMPARE(area->viewport()->height() + area->verticalScrollBar()->maximum(), LaidOut.height());
            QCOMPARE(area->viewport()->width() + area->horizontalScrollBar()->maximum(), LaidOut.width());
        }
        // Every stop of the keyboard, in the order it had, is shown when it takes the focus.
        const QList<QWidget*> stopsNow = TabStops(*form);
        QCOMPARE(stopsNow, stops);
        form->PageControl->tabBar()->setFocus();
        for (QWidget* stop : stops) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), stops.value(stops.indexOf(stop) + 1, stops.front()));
            QVERIFY2(InView(*form, QApplication::focusWidget()), qPrintable(QApplication::focusWidget()->objectName()));
        }
        // Every button of the start panel is reached, whatever held the view before.
        for (QAbstractButton* button : form->ViewStartPanel->findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) continue;
            if (QScrollArea* area = form->ScreenFit().Area()) {
                area->verticalScrollBar()->setValue(0);
                area->horizontalScrollBar()->setValue(0);
            }
            button->setFocus(Qt::OtherFocusReason);
            QVERIFY2(InView(*form, button), qPrintable(button->objectName() + " " + button->text()));
        }
        form->ViewStartButton->setFocus();
        QVERIFY(InView(*form, form->ViewStartButton));
    }

    // A window moved to a screen where it fits is as laid out again, its hidden lines still hidden.
    void laidOutAgainWhereItFits()
    {
        TShownForm form;
        form->ScreenFit().FitInto(QRect(0, 0, 1024, 600), true);
        QVERIFY(form->ScreenFit().Scrolls());
        form->ScreenFit().FitInto(QRect(0, 0, 1920, 1080), true);
        QVERIFY(!form->ScreenFit().Scrolls());
        QVERIFY(!form->findChild<QScrollArea*>());
        QCOMPARE(form->size(), LaidOut);
        for (QWidget* child : {static_cast<QWidget*>(form->PageControl), static_cast<QWidget*>(form->ClosingLabel),
                               static_cast<QWidget*>(form->EscapeLabel)})
            QCOMPARE(child->parentWidget(), form.form.get());
        QVERIFY(form->PageControl->isVisible());
        QVERIFY(!form->ClosingLabel->isVisible());
        QVERIFY(!form->EscapeLabel->isVisible());
    }

    // An area too small for anything, or none, still gives a window one can scroll in.
    void smallestWindow()
    {
        TShownForm form;
        for (const QRect& available : {QRect(0, 0, 40, 30), QRect()}) {
            form->ScreenFit().FitInto(available, true);
            QVERIFY(form->ScreenFit().Scrolls());
            QVERIFY(form->width() >= 4 * form->ScreenFit().Area()->verticalScrollBar()->sizeHint().width());
            QVERIFY(form->height() >= 4 * form->ScreenFit().Area()->horizontalScrollBar()->sizeHint().height());
            form->ViewSystemDefaultButton->setFocus();
            QWidget* visible = Visible(*form);
            QVERIFY(visible->rect().intersects(
                QRect(form->ViewSystemDefaultButton->mapTo(visible, QPoint()), form->ViewSystemDefaultButton->size())));
        }
    }

    // The screen the tests run on is smaller than the layout: the window follows it, frame included.
    void followsItsScreen()
    {
        TShownForm form;
        form->FitToScreen();
        QCoreApplication::processEvents();
        const QRect available = form->screen()->availableGeometry();
        QVERIFY2(form->ScreenFit().Scrolls(), "the test screen is larger than the layout");
        QVERIFY(available.contains(form->frameGeometry()));
    }

    // Dragged onto a screen where it fits, the window is as laid out; back on the small one it
    // scrolls.
    void followsAScreenChange()
    {
        QScreen* small = QGuiApplication::screenAt(QPoint(0, 0));
        QScreen* large = nullptr;
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != small) large = screen;
        if (!large) QSKIP("one screen: the test runs again on two");
        QCOMPARE(small->size(), QSize(1024, 600));
        TShownForm form;
        form->FitToScreen();
        QCoreApplication::processEvents();
        QVERIFY(form->ScreenFit().Scrolls());
        form->move(large->geometry().topLeft() + QPoint(40, 40));
        QCoreApplication::processEvents();
        QVERIFY(!form->ScreenFit().Scrolls());
        QCOMPARE(form->size(), LaidOut);
        form->move(small->geometry().topLeft());
        QCoreApplication::processEvents();
        QVERIFY(form->ScreenFit().Scrolls());
        QVERIFY(small->availableGeometry().contains(form->frameGeometry()));
    }

    // Enter, Escape and closing act on the window as they do when it does not scroll: a close asked
    // for during a run is shown, scrolled into view, and the window closes at Stop.
    void runAndCloseWhileScrolling()
    {
        TShownForm form;
        form->ScreenFit().FitInto(QRect(0, 0, 1024, 600), true);
        QScrollArea* area = form->ScreenFit().Area();
        QVERIFY(area);
        bool paused = false;
        bool closeShown = false;
        DuringRun(*form,
                  [&] {
                      form->ViewStartFullEkEdit->setFocus();
                      QTest::keyClick(form->ViewStartFullEkEdit, Qt::Key_Return);
                  },
                  {
                      [&] {
                          if (!form->Run().Running) return false;
                          area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                          QTest::keyClick(form->ViewPauseButton, Qt::Key_Escape);
                          return true;
                      },
                      [&] {
                          paused = form->ViewPauseButton->text() != QStringLiteral("Пауза");
                          form->close();
                          closeShown =
                              form->isVisible() && form->ClosingLabel->isVisible() && InView(*form, form->ClosingLabel);
                          return true;
                      },
                  });
        QVERIFY(form.errors.empty());
        QVERIFY(paused);
        QVERIFY(closeShown);
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
