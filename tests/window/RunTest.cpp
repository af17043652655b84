// The run as the user drives it through the window: Start, Pause, Stop, keys, errors, closing.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "BitBtn.hpp"
#include "ColorBox.hpp"
#include "Defaults.hpp"
#include "Image.hpp"
#include "OptionsTab.hpp"
#include "Readouts.hpp"
#include "RunEngine.hpp"
#include "RunObserver.hpp"
#include "Scene.hpp"
#include "VesselEscapes.hpp"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <utility>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

QStringList ReadoutTexts(TTestedForm& form)
{
    QStringList texts;
    for (int k = 0; k < ReadoutCount; ++k)
        texts << form.findChild<QLabel*>(QString::fromUtf8(LabelNameOf(static_cast<TReadout>(k))))->text();
    return texts;
}

int Cycles(TTestedForm& form) { return form.ViewCurrentCyclesLabel->text().toInt(); }

bool ShowsRun(TTestedForm& form)
{
    return form.ViewMainPanel->isVisible() && !form.ViewStartPanel->isVisible() &&
           form.ViewStartButton->text() == "Стоп" && form.ViewStartButton->Kind() == TBitBtnKind::bkCancel;
}

bool ShowsIdle(TTestedForm& form)
{
    return !form.ViewMainPanel->isVisible() && form.ViewStartPanel->isVisible() &&
           form.ViewStartButton->text() == "Старт" && form.ViewStartButton->Kind() == TBitBtnKind::bkYes &&
           form.ViewPauseButton->text() == "Пауза" && !form.Run().Running && !form.Run().Paused;
}

// Starts a run with whatever the fields hold and stops it after a few iterations.
void RunBriefly(TTestedForm& form)
{
    DuringRun(form, [&] { Click(form.ViewStartButton); }, {[&] { return Cycles(form) >= 3; }});
}

void PressKey(TTestedForm& form, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &form, key);
}

// Keeps what the last iteration showed: its molecules and its readout values.
class TLastIteration : public TRunObserver {
public:
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        molecules = model.Molecules;
        vessel = model.VesselSize;
        values = readouts;
        iteration = model.Iteration;
    }

    decltype(MolvexCore::TModel::Molecules) molecules{};
    MolvexCore::Real vessel = 0;
    TReadoutValues values;
    std::int32_t iteration = 0;
};

// The scene redrawn whole from those molecules, as the window draws a frame.
QImage FullRedraw(const TLastIteration& last, const TDisplaySettings& display, const QPalette& palette)
{
    QImage image(ScreenSize, ScreenSize, QImage::Format_RGB32);
    image.fill(ResolveColor(display.BackColor, palette));
    TDiscShape disc;
    disc.Prepare(display.DotRadius);
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const auto& molecule = last.molecules[static_cast<std::size_t>(i)];
        const QRgb color = ResolveColor(molecule.Liquid ? display.LiquidColor : display.GasColor, palette);
        const std::int32_t px = ToScreen(molecule.Cur.X, last.vessel);
        const std::int32_t py = ToScreen(molecule.Cur.Y, last.vessel);
        if (disc.Kept())
            disc.Stamp(image, px, py, color);
        else
            DrawDiscDirect(image, px, py, display.DotRadius, color);
    }
    return image;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Calls its function at every key pressed on the object it watches.
class TKeyWatch : public QObject {
public:
    explicit TKeyWatch(std::function<void()> onKey) : onKey_(std::move(onKey)) {}
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++seen;
            onKey_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onKey_;
};

// The first readout label whose text is not the last iteration's; empty when none.
QString TextMismatch(TTestedForm& form, const TLastIteration& last)
{
    for (int k = 0; k < ReadoutCount; ++k) {
        const auto readout = static_cast<TReadout>(k);
        auto* label = form.findChild<QLabel*>(QString::fromUtf8(LabelNameOf(readout)));
        const QString text =
            QString::fromStdString(ReadoutText(readout, last.values[readout], form.Run().DecimalSeparator()));
        if (label->text() != text)
            return QString("text of %1: %2, not %3").arg(label->objectName(), label->text(), text);
    }
    return {};
}

// What differs between the last iteration and the window: its visible image, its readout
// texts and, when `onScreen`, what the platform holds as flushed to the screen for both.
// Empty when nothing does.
QString Mismatch(TTestedForm& form, const TLastIteration& last, bool onScreen)
{
    const QImage frame = FullRedraw(last, form.Run().Display, form.palette());
    if (Rgb(form.ViewMainScreen->Canvas()) != frame) return "visible image";
    const QImage screen = onScreen ? Rgb(form.screen()->grabWindow(form.winId()).toImage()) : QImage();
    if (onScreen && screen.copy(QRect(form.ViewMainScreen->mapTo(&form, QPoint()), frame.size())) != frame)
        return "scene on the screen";
    if (const QString texts = TextMismatch(form, last); !texts.isEmpty()) return texts;
    for (int k = 0; k < ReadoutCount; ++k) {
        auto* label = form.findChild<QLabel*>(QString::fromUtf8(LabelNameOf(static_cast<TReadout>(k))));
        if (onScreen &&
            screen.copy(QRect(label->mapTo(&form, QPoint()), label->size())) != Rgb(label->grab().toImage()))
            return QString("%1 on the screen").arg(label->objectName());
    }
    return {};
}

} // namespace

class RunTest : public QObject {
    Q_OBJECT

private slots:
    // The defaults start under either separator, since they are shown with the locale's.
    void startPauseStop_data()
    {
        QTest::addColumn<char>("separator");
        QTest::newRow("comma locale") << ',';
        QTest::newRow("point locale") << '.';
    }

    void startPauseStop()
    {
        QFETCH(char, separator);
        TShownForm form(separator);
        QStringList running;
        QStringList paused;
        int startCycles = 0;
        int pausedCycles = 0;
        int pausedTicks = 0;
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {
                      [&] {
                          if (Cycles(*form) < 3) return false;
                          CHECK(ShowsRun(*form));
                          CHECK(form->ViewPauseButton->text() == "Пауза");
                          running = ReadoutTexts(*form);
                          startCycles = Cycles(*form);
                          return true;
                      },
                      [&] {
                          if (Cycles(*form) < startCycles + 10) return false;
                          const QStringList now = ReadoutTexts(*form);
                          CHECK(now[0] != running[0]);   // Время
                          CHECK(now[19] != running[19]); // Системное время
                          Click(form->ViewPauseButton);
                          CHECK(form->ViewPauseButton->text() == "Продолжить");
                          CHECK(form->ViewPauseButton->Kind() == TBitBtnKind::bkRetry);
                          paused = ReadoutTexts(*form);
                          pausedCycles = Cycles(*form);
                          return true;
                      },
                      [&] {
                          CHECK(form->Run().Paused);
                          CHECK(ReadoutTexts(*form) == paused);
                          if (++pausedTicks < 4) return false;
                          Click(form->ViewPauseButton);
                          CHECK(form->ViewPauseButton->text() == "Пауза");
                          CHECK(form->ViewPauseButton->Kind() == TBitBtnKind::bkNo);
                          return true;
                      },
                      [&] {
                          if (Cycles(*form) <= pausedCycles) return false;
                          Click(form->ViewStartButton);
                          return true;
                      },
                  });
        QVERIFY(ShowsIdle(*form));
        QVERIFY(form.errors.empty());
        QVERIFY(Cycles(*form) > pausedCycles);
        QCOMPARE(form->ViewCurrentErrorLabel->text(), "0");
    }

    // A field that does not convert ends the start with the message; the run stays stalled
    // until one click on "Стоп".
    void badFieldStalls_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("real") << "ViewConstR0Edit"
                              << "4e-8x"
                              << "'4e-8x' is not a valid floating point value.";
        QTest::newRow("empty real") << "ViewStartMaxElEdit"
                                    << ""
                                    << "'' is not a valid floating point value.";
        QTest::newRow("radius with a blank") << "ViewSystemRdEdit"
                                             << "5 "
                                             << "'5 ' is not a valid integer value.";
    }

    void badFieldStalls()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TShownForm form;
        TypeInto(form->findChild<QLineEdit*>(field), text);
        Click(form->ViewStartButton);
        QCOMPARE(form.errors, std::vector<QString>{message});
        QVERIFY(form->Run().Running);
        QVERIFY(ShowsRun(*form));
        QCOMPARE(form->ViewCurrentCyclesLabel->text(), "0");
        Click(form->ViewStartButton);
        QVERIFY(ShowsIdle(*form));
    }

    // Escape does nothing before the first run; Enter in a field starts one; during it Escape
    // pauses, and once paused stops.
    void keyboardRoles()
    {
        TShownForm form;
        form->ViewConstLEdit->setFocus();
        PressKey(*form, Qt::Key_Escape);
        QVERIFY(ShowsIdle(*form));

        TypeInto(form->ViewSystemBackColorEdit, "Черный");
        DuringRun(*form, [&] { QTest::keyClick(form->ViewSystemBackColorEdit, Qt::Key_Return); },
                  {
                      [&] {
                          if (Cycles(*form) < 2) return false;
                          CHECK(ShowsRun(*form));
                          CHECK(form->SelectedIndex(TChoice::ViewSystemBackColorEdit) == -1);
                          PressKey(*form, Qt::Key_Escape);
                          CHECK(form->Run().Paused);
                          PressKey(*form, Qt::Key_Escape);
                          CHECK(!form->Run().Running);
                          return true;
                      },
                  });
        QVERIFY(ShowsIdle(*form));
        // Typed text before any run: the background keeps its start value, black.
        QCOMPARE(form->Run().Display.BackColor, 0u);
    }

    // Enter from a field starts a run and puts the focus on "Стоп", where the next Enter acts.
    void enterShowsWhereTheNextEnterActs()
    {
        TShownForm form;
        QWidget* focused = nullptr;
        DuringRun(*form, [&] { QTest::keyClick(form->ViewStartFullEkEdit, Qt::Key_Return); }, {[&] {
            if (Cycles(*form) < 2) return false;
            focused = QApplication::focusWidget();
            PressKey(*form, Qt::Key_Return);
            CHECK(!form->Run().Running);
            return true;
        }});
        QCOMPARE(focused, static_cast<QWidget*>(form->ViewStartButton));
        QVERIFY(ShowsIdle(*form));
    }

    void colourFieldWithTypedTextKeepsItsColour()
    {
        TShownForm form;
        RunBriefly(*form);
        QCOMPARE(form->Run().Display.LiquidColor, 0xFF0000u);
        TypeInto(form->ViewSystemPhase1ColorEdit, "Белый");
        RunBriefly(*form);
        QCOMPARE(form->Run().Display.LiquidColor, 0xFF0000u);
        form->SetSelectedIndex(TChoice::ViewSystemPhase1ColorEdit, 16);
        RunBriefly(*form);
        QCOMPARE(form->Run().Display.LiquidColor, 0xFFFFFFu);
        QVERIFY(form.errors.empty());
    }

    // The window's run, with a change given during it, runs again without a window from its seed
    // and its events alone, to the same readouts bit for bit.
    void runReplaysFromItsSeedAndEvents()
    {
        TShownForm form;
        TRunEngine& engine = form->Run().Engine();
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {[&] {
                       if (Cycles(*form) < 3) return false;
                       engine.Command({0, TRunEventKind::Reverse, 0, 0, 0});
                       engine.Command({0, TRunEventKind::WallTemperature, 450, 0, 0});
                       return true;
                   },
                   [&] { return Cycles(*form) >= 12; }});
        QVERIFY(engine.Seed().has_value());
        QCOMPARE(engine.Events().size(), 2u);
        const auto iterations = static_cast<int>(engine.Readouts()[TReadout::Iteration]);
        TRunEngine replay;
        replay.SetParameters(engine.Parameters());
        replay.SetEvents(engine.Events());
        replay.Begin(*engine.Seed());
        for (int k = 0; k < iterations; ++k) replay.RunIteration();
        for (int r = 0; r < ReadoutCount; ++r) {
            const auto readout = static_cast<TReadout>(r);
            if (readout == TReadout::WallClock || readout == TReadout::IterationRate) continue;
            QVERIFY2(replay.Readouts()[readout] == engine.Readouts()[readout], NameOf(readout).data());
        }
    }

    // A close request during a run leaves the window open and the run going; the program ends
    // once the run has stopped.
    void closeDuringRun()
    {
        TShownForm form;
        int closedAt = 0;
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {
                      [&] {
                          if (Cycles(*form) < 2) return false;
                          form->close();
                          CHECK(form->isVisible());
                          closedAt = Cycles(*form);
                          return true;
                      },
                      [&] {
                          if (Cycles(*form) < closedAt + 3) return false;
                          CHECK(form->isVisible());
                          Click(form->ViewStartButton);
                          return true;
                      },
                  });
        QVERIFY(!form->isVisible());
    }

    // The close request is shown at once; a paused run can still be saved before Stop, and the
    // unsaved recording of the plotting tab is asked about when the run stops.
    void closeDuringRunShowsItselfAndAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("closeAnyway") << true;
        QTest::newRow("keepTheWindow") << false;
    }

    // A run only the demonstration tab showed leaves nothing to ask about: the window closes as
    // it always did.
    void closeAfterADemonstrationRunAsksNothing()
    {
        TShownForm form;
        DuringRun(*form, [&] { Click(form->ViewStartButton); }, {[&] { return Cycles(*form) >= 2; }});
        form->close();
        QVERIFY(form.questions.empty());
        QVERIFY(!form->isVisible());
    }

    void closeDuringRunShowsItselfAndAsks()
    {
        QFETCH(bool, answer);
        QTemporaryDir folder;
        const QString path = folder.filePath("run.molvexrun");
        TShownForm form;
        form.closeAnswer = answer;
        form->OptionsTab->ChooseFile = [&](bool) { return path; };
        QVERIFY(!form->ClosingLabel->isVisible());
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {
                      [&] {
                          if (Cycles(*form) < 2) return false;
                          // The recording looked at, so that closing has work to ask about.
                          form->PageControl->setCurrentWidget(form->PlotSheet);
                          form->PageControl->setCurrentWidget(form->ViewSheet);
                          Click(form->ViewPauseButton);
                          form->close();
                          CHECK(form->isVisible());
                          CHECK(form->ClosingLabel->isVisible());
                          return true;
                      },
                      [&] {
                          form->OptionsTab->SaveState();
                          CHECK(QFileInfo::exists(path));
                          CHECK(form.questions.empty());
                          return true;
                      },
                  });
        QVERIFY(form.errors.empty());
        QCOMPARE(form.questions.size(), std::size_t{1});
        QVERIFY2(form.questions[0].contains("Построение"), qPrintable(form.questions[0]));
        QCOMPARE(form->isVisible(), !answer);
        QVERIFY(!form->ClosingLabel->isVisible());
        QCOMPARE(form->Run().CloseRequested(), answer);
    }

    // Molecules that leave the vessel are named once a run, with the first iteration that lost
    // one, as molvex-sim warns; a run that keeps them shows nothing. The line stays clear of the
    // tabs' captions.
    void escapesNamedOncePerRun()
    {
        TShownForm form;
        MolvexAnalysis::TVesselEscapes escapes;
        form->Engine().AddObserver(escapes);
        RunBriefly(*form);
        QVERIFY(!form->EscapeLabel->isVisible());

        TypeInto(form->ViewStartFullEkEdit, "1e30");
        QString during;
        DuringRun(*form, [&] { Click(form->ViewStartButton); }, {[&] {
            if (Cycles(*form) < 5) return false;
            during = form->EscapeLabel->isVisible() ? form->EscapeLabel->text() : QString();
            return true;
        }});
        QVERIFY(form.errors.empty());
        const QString first = QString::number(escapes.FirstIteration());
        QVERIFY(escapes.FirstIteration() > 0);
        QCOMPARE(during, "Молекулы покидают сосуд с итерации " + first);
        QVERIFY(form->EscapeLabel->isVisible());
        const QString after = form->EscapeLabel->text();
        QVERIFY2(after.contains("покинул") && after.endsWith("первая — в итерации " + first), qPrintable(after));
        const QTabBar* tabs = form->PageControl->tabBar();
        const QRect lastTab = tabs->tabRect(tabs->count() - 1).translated(tabs->mapTo(&*form, QPoint()));
        QVERIFY(!form->EscapeLabel->geometry().intersects(lastTab));
        QVERIFY(form->EscapeLabel->geometry().right() < form->width());

        TypeInto(form->ViewStartFullEkEdit, "1");
        RunBriefly(*form);
        QVERIFY(!form->EscapeLabel->isVisible());
    }

    void closeWhileIdle()
    {
        TShownForm form;
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
    }

    // However the run halts, the window shows the last iteration's frame and texts: while
    // paused and when an error is reported on the screen too, after a stop (which hides the
    // scene) in the visible image and the labels.
    void haltShowsTheLastIteration_data()
    {
        QTest::addColumn<QString>("halt");
        QTest::newRow("pause") << "pause";
        QTest::newRow("stop") << "stop";
        QTest::newRow("error") << "error";
    }

    void haltShowsTheLastIteration()
    {
        QFETCH(QString, halt);
        TLastIteration last;
        TShownForm form;
        form->Engine().AddObserver(last);
        QString mismatch = "not checked";
        QStringList errors;
        form->ErrorReportHook = [&](const QString& text) {
            errors << text;
            mismatch = Mismatch(*form, last, true);
        };
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {
                      [&] {
                          if (Cycles(*form) < 20) return false;
                          if (halt == "pause") Click(form->ViewPauseButton);
                          if (halt == "stop") Click(form->ViewStartButton);
                          // Far too fast for the next step's positions: the force pass overflows.
                          if (halt == "error") form->Model().Molecules[40].Cur.Vx = 1e4900L;
                          return true;
                      },
                      [&] {
                          if (halt == "pause") {
                              CHECK(form->Run().Paused);
                              CHECK(form->Model().Iteration == last.iteration);
                              mismatch = Mismatch(*form, last, true);
                              Click(form->ViewPauseButton);
                          }
                          return true;
                      },
                  });
        if (halt == "stop") {
            QCOMPARE(form->Model().Iteration, last.iteration + 1);
            mismatch = Mismatch(*form, last, false);
        }
        QCOMPARE(errors, halt == "error" ? QStringList{"Floating point overflow."} : QStringList{});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The screen shows the labels at its own pace, but whatever handles an event during a run,
    // a timer's or the user's, reads the texts of the iteration just done.
    void eventsReadTheLastIterationsTexts()
    {
        TLastIteration last;
        TShownForm form;
        form->Engine().AddObserver(last);
        QStringList mismatches;
        int ticks = 0;
        const auto check = [&] {
            if (const QString mismatch = TextMismatch(*form, last); !mismatch.isEmpty())
                mismatches << QString("iteration %1: %2").arg(last.iteration).arg(mismatch);
        };
        TKeyWatch watch(check);
        form->ViewPauseButton->installEventFilter(&watch);
        DuringRun(
            *form, [&] { Click(form->ViewStartButton); },
            {
                [&] {
                    check();
                    // Delivered in the run's pump, after iterations the screen has not shown.
                    QCoreApplication::postEvent(form->ViewPauseButton, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, {}));
                    return ++ticks == 8;
                },
            },
            5);
        QVERIFY(watch.seen > 0);
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join("; ")));
    }
};

QTEST_MAIN(RunTest)
#include "RunTest.moc"
