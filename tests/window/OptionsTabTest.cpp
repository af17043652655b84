// The options tab: a run kept while paused or stopped and continued from its file exactly, files
// that cannot be continued refused without touching anything, presets, the single step, and
// options that start as the program behaves without them and come back at the next launch.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "Defaults.hpp"
#include "OptionsTab.hpp"
#include "RunEngine.hpp"
#include "SavedRun.hpp"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

// Text that is not a whole number reads as 0, so waiting for Cycles to reach 1 or more keeps
// waiting until the label shows a count.
int Cycles(TTestedForm& form) { return form.ViewCurrentCyclesLabel->text().toInt(); }

// These two readouts depend on elapsed real time, so two runs with identical molecules can still
// differ in them. Comparisons between runs leave them out.
bool IsClockReadout(TReadout readout) { return readout == TReadout::WallClock || readout == TReadout::IterationRate; }

// The run's whole state as its file would hold it, the wall clock left out.
std::string StateText(const MolvexCore::TModel& model, int method)
{
    // The method goes into the text along with the model, so both sides of a comparison must pass
    // the same number or they differ even for equal models.
    MolvexAnalysis::TSavedRun run = MolvexAnalysis::CaptureRun(model, method, 0);
    // Both clock values are zeroed before the text is made, so runs started at different moments
    // give the same text when the rest of their state agrees.
    run.Accumulators.StartMoment = 0;
    run.Accumulators.WallClock = 0;
    return MolvexAnalysis::SavedRunText(run);
}

// A snapshot in fixed order: edits, choices, then the two check boxes as a letter when set or "-"
// when not. Two snapshots are equal only if each entry is. The loops end at the last enumerator
// named here, so one added after it would not be covered.
std::vector<std::string> FieldTexts(TTestedForm& form)
{
    std::vector<std::string> texts;
    for (int k = 0; k <= static_cast<int>(TEditField::ViewSystemRdEdit); ++k)
        texts.push_back(form.EditText(static_cast<TEditField>(k)));
    for (int k = 0; k <= static_cast<int>(TChoice::ViewSystemPhase2ColorEdit); ++k)
        texts.push_back(std::to_string(form.SelectedIndex(static_cast<TChoice>(k))));
    texts.push_back(form.IsChecked(TCheckBox::ViewConstGravityCheckBox) ? "g" : "-");
    texts.push_back(form.IsChecked(TCheckBox::StartDeltaTimeCheckBox) ? "l" : "-");
    return texts;
}

} // namespace

// Each private slot is a test that builds its own window. Runs go through DuringRun, which takes
// an action that starts the run and a list of steps: a step returning false is asked again later,
// one returning true gives way to the next. Messages the window reports gather in form.errors, so
// tests compare that list instead of answering dialogs.
class OptionsTabTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;

    // The settings of each test in a folder of its own, empty at the start.
    static void ClearSettings() { QSettings().clear(); }

private slots:
    // Qt Test calls this once before all tests. The path has to be set before the first QSettings
    // object exists, or that object would use the user's real folder.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("MolvexTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
    }

    // Qt Test calls this before every test function and again before every data row, so no test
    // sees options left by an earlier one.
    void init() { ClearSettings(); }

    void defaultsAreTheProgramWithoutOptions()
    {
        TShownForm form;
        TOptionsTab& tab = *form->OptionsTab;
        QVERIFY(!tab.SpeedCheckBox->isChecked());
        // A rate of 0 means no limit: with the box unchecked the pacer gets 0, whatever number
        // stands in the speed field.
        QCOMPARE(form->Pacer.Rate(), 0);
        QVERIFY(!tab.RememberCheckBox->isChecked());
        for (const TChoice field : ColorFields) QCOMPARE(form->SelectedIndex(field), 0);
    }

    void optionsAndFieldsComeBackAtTheNextLaunch()
    {
        {
            // Each block is one launch of the program. The window is closed and destroyed at the
            // closing brace, so the next one can know the choices only through the settings.
            TShownForm form;
            TOptionsTab& tab = *form->OptionsTab;
            form->PageControl->setCurrentWidget(form->OptionsSheet);
            Click(tab.SpeedCheckBox);
            tab.SpeedEdit->setValue(120);
            QCOMPARE(form->Pacer.Rate(), 120);
            Click(tab.RememberCheckBox);
            Click(tab.ColorBlindButton);
            form->PageControl->setCurrentWidget(form->ViewSheet);
            // The default is 4e-8, so finding 5e-8 at the next launch proves the text was kept.
            // Neither number has a decimal separator that a locale could change.
            TypeInto(form->ViewConstR0Edit, "5e-8");
            form->ViewStartMethodKindGroup->Items()[2]->click();
            form->close();
        }
        {
            TShownForm form;
            QVERIFY(form->OptionsTab->SpeedCheckBox->isChecked());
            QCOMPARE(form->Pacer.Rate(), 120);
            QCOMPARE(form->EditText(TEditField::ViewConstR0Edit), "5e-8");
            QCOMPARE(form->SelectedIndex(TChoice::ViewStartMethodKindGroup), 2);
            QCOMPARE(form->SelectedIndex(TChoice::ViewSystemPhase2ColorEdit), TOptionsTab::ColorBlindGasItem);
            // The box came back checked, so this click clears it. Closing the window then has to
            // leave the third launch without remembered fields.
            Click(form->OptionsTab->RememberCheckBox);
            form->close();
        }
        // Switched off, the fields start from their defaults again.
        TShownForm form;
        QCOMPARE(form->EditText(TEditField::ViewConstR0Edit), Localized("4e-8", ','));
        QCOMPARE(form->SelectedIndex(TChoice::ViewStartMethodKindGroup), 0);
    }

    // The choice is kept for the next start, which takes the window's texts in it; the system's
    // language keeps no key, as before anything was chosen.
    void languageIsKeptForTheNextStart()
    {
        {
            TShownForm form;
            QComboBox* box = form->OptionsTab->LanguageBox;
            QCOMPARE(box->currentIndex(), 0);
            QVERIFY(!QSettings().contains(LanguageKey));
            // Item 0 follows the system, 1 is Russian and 2 is English. A choice is stored as a
            // language code, here "en".
            box->setCurrentIndex(2);
            QCOMPARE(QSettings().value(LanguageKey).toString(), "en");
            // The list stands for the system's languages. The stored choice wins over it: "en" is
            // kept against a Russian system, and below Russian against an English one.
            QCOMPARE(ChosenLanguage(QSettings(), {"ru"}), TLanguage::English);
            box->setCurrentIndex(1);
            QCOMPARE(ChosenLanguage(QSettings(), {"en"}), TLanguage::Russian);
            // Nothing changes before the next start.
            QCOMPARE(InterfaceLanguage(), TLanguage::Russian);
            QCOMPARE(form->ViewStartButton->text(), "Старт");
        }
        {
            TShownForm form;
            QCOMPARE(form->OptionsTab->LanguageBox->currentIndex(), 1);
            form->OptionsTab->LanguageBox->setCurrentIndex(0);
            // Going back to item 0 removes the key instead of storing a value for it, so the
            // system list decides again. German is not offered, so it gives English.
            QVERIFY(!QSettings().contains(LanguageKey));
            QCOMPARE(ChosenLanguage(QSettings(), {"de"}), TLanguage::English);
        }
        // An unknown code is treated like no choice, and the box shows item 0.
        QSettings().setValue(LanguageKey, "klingon");
        TShownForm form;
        QCOMPARE(form->OptionsTab->LanguageBox->currentIndex(), 0);
    }

    void presetsInTheWindowsLanguage()
    {
        // The scope is declared before the window so that English is in force while the window
        // builds its texts, and it outlives the window, since locals are destroyed in reverse
        // order.
        TLanguageScope english(TLanguage::English);
        TShownForm form;
        TOptionsTab& tab = *form->OptionsTab;
        QCOMPARE(tab.PresetList->count(), int(tab.Presets().size()));
        for (int row = 0; row < tab.PresetList->count(); ++row) {
            const MolvexAnalysis::TPresetWords words = tab.Presets()[std::size_t(row)].WordsIn("en");
            tab.PresetList->setCurrentRow(row);
            QCOMPARE(tab.PresetList->item(row)->text(), QString::fromStdString(words.Title));
            QCOMPARE(tab.PresetText->toPlainText(), QString::fromStdString(words.Description));
            // The preset's own Description is in another language than the English words, so this
            // fails if the list shows that text untranslated.
            QVERIFY(tab.PresetText->toPlainText() !=
                    QString::fromStdString(tab.Presets()[std::size_t(row)].Description));
        }
    }

    // Settings edited by hand into values the window has no place for are passed over.
    void damagedSettingsAreIgnored()
    {
        {
            // The block ends before the window is built, so the bad values are already in the
            // settings when it reads them.
            QSettings settings;
            // This one is valid on purpose: without it the remembered fields below would not be
            // taken up at all, and their bad values would go untested.
            settings.setValue("options/rememberFields", true);
            settings.setValue("options/speedRate", "fast");
            settings.setValue("options/speedLimited", "maybe");
            settings.setValue("fields/ViewConstGravityCheckBox", "perhaps");
            settings.setValue("fields/ViewStartMethodKindGroup", 7);
            settings.setValue("fields/ViewSystemBackColorEdit", -3);
            settings.setValue("fields/ViewConstLEdit", QString(100000, 'x'));
        }
        TShownForm form;
        QCOMPARE(form->SelectedIndex(TChoice::ViewStartMethodKindGroup), 0);
        QCOMPARE(form->SelectedIndex(TChoice::ViewSystemBackColorEdit), 0);
        // An overlong text is cut, not dropped: of 100000 characters the first 256 remain.
        QCOMPARE(form->EditText(TEditField::ViewConstLEdit).size(), std::size_t(256));
        // Each falls back to its default, not to what its type makes of the text.
        QCOMPARE(form->OptionsTab->SpeedEdit->value(), 50);
        // Qt converts a non-empty string such as "maybe" to true, and "fast" to the number 0. The
        // unchecked box and the 50 above show that such conversions are not relied on.
        QVERIFY(!form->OptionsTab->SpeedCheckBox->isChecked());
        QCOMPARE(form->Pacer.Rate(), 0);
        QVERIFY(!form->IsChecked(TCheckBox::ViewConstGravityCheckBox));
    }

    // A settings file that is a FIFO is neither read (which would wait for a writer) nor
    // replaced: the settings start empty and go nowhere.
    void settingsFileThatIsNoFileIsLeftAlone()
    {
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("Molvex.conf"));
        // The name is encoded as Qt does for file calls. A result of 0 means the FIFO was really
        // made; otherwise the rest would test a missing file.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        {
            // The object is destroyed at the end of the block, so the checks after it also cover
            // whatever it writes on destruction.
            const std::unique_ptr<QSettings> settings = OpenUserSettings(fifo);
            QVERIFY(!settings->contains(QStringLiteral("options/speedRate")));
            settings->setValue(QStringLiteral("options/speedRate"), 120);
            settings->sync();
            QCOMPARE(settings->status(), QSettings::NoError);
        }
        // Writing by renaming a new file over the old one would leave a regular file here, so
        // existence alone is not enough.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        // An invalid QVariant is what an absent key gives, so the 120 did not reach the ordinary
        // settings either.
        QCOMPARE(QSettings().value(QStringLiteral("options/speedRate")), QVariant());
    }

    void colourBlindPairIsDrawn()
    {
        TShownForm form;
        Click(form->OptionsTab->ColorBlindButton);
        DuringRun(*form, [&] { Click(form->ViewStartButton); }, {[&] { return Cycles(*form) >= 1; }});
        QCOMPARE(form->Run().Display.LiquidColor, 0xFF0000u); // blue, 0x00BBGGRR
        // In the order blue, green, red this is 00, FF, FF: green and red together make yellow.
        QCOMPARE(form->Run().Display.GasColor, 0x00FFFFu);    // yellow
        QCOMPARE(form->Run().Display.BackColor, 0x808080u);
    }

    // F8 while paused runs exactly the iteration an unpaused run would run next, and stays
    // paused; while running or idle it does nothing.
    void singleStepIsOneIteration()
    {
        TShownForm form;
        // The idle case: the key must not start a run.
        QTest::keyClick(form.form.get(), Qt::Key_F8);
        QVERIFY(!form->Run().Running);
        std::unique_ptr<MolvexCore::TModel> before;
        int pausedAt = 0;
        bool runningIgnoresF8 = false;
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {[&] {
                       if (Cycles(*form) < 3) return false;
                       QTest::keyClick(form.form.get(), Qt::Key_F8);
                       // The result is kept in a variable and checked after the run, because
                       // QVERIFY leaves its function with a plain return, which a lambda returning
                       // bool cannot contain.
                       runningIgnoresF8 = !form->Run().Paused;
                       Click(form->ViewPauseButton);
                       return true;
                   },
                   [&] {
                       pausedAt = form->Model().Iteration;
                       // The model is copied before the key is pressed, so the engine below can
                       // repeat the same step from the same state.
                       before = std::make_unique<MolvexCore::TModel>(form->Model());
                       QTest::keyClick(form.form.get(), Qt::Key_F8);
                       return true;
                   },
                   [&] { return form->Model().Iteration == pausedAt + 1 && form->Run().Paused; },
                   [&] {
                       // Still paused a few ticks later: one step, not a resumed run.
                       return form->Model().Iteration == pausedAt + 1 && form->Run().Paused &&
                              form->ViewPauseButton->text() == "Продолжить";
                   }});
        QVERIFY(runningIgnoresF8);
        // With a pause at iteration 3, F8 makes it 4 and Stop counts once more to 5, without
        // computing another step.
        QCOMPARE(form->Model().Iteration, pausedAt + 2); // counted when Stop ended the loop
        TRunEngine engine;
        engine.Model() = *before;
        // The copy was taken in the pause, before its next iteration was counted. CountIteration
        // makes that count, and RunIteration computes the step and counts again, so 3 becomes 5 as
        // in the window.
        engine.CountIteration();
        engine.RunIteration();
        QCOMPARE(StateText(form->Model(), 0), StateText(engine.Model(), 0));
        // The label must show the step's result too, so a step that changes the model but leaves
        // the old readout on screen fails.
        QCOMPARE(
            form->ViewCurrentMinRLabel->text(),
            QString::fromStdString(ReadoutText(TReadout::MinDistance, engine.Readouts()[TReadout::MinDistance], ',')));
    }

    void buttonsFollowTheRun()
    {
        TShownForm form;
        TOptionsTab& tab = *form->OptionsTab;
        // Before the first run there is nothing to save, but a file can already be opened.
        QVERIFY(!tab.SaveButton->isEnabled());
        QVERIFY(tab.OpenButton->isEnabled());
        bool running = true, paused = true;
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {[&] {
                       if (Cycles(*form) < 2) return false;
                       // While the run goes on neither button may be enabled, so one enabled
                       // button is enough to make this true and fail the check after the run.
                       running = tab.SaveButton->isEnabled() || tab.OpenButton->isEnabled();
                       Click(form->ViewPauseButton);
                       return true;
                   },
                   [&] {
                       // In a pause the state can be saved, but another file cannot replace a run
                       // that has not ended.
                       paused = tab.SaveButton->isEnabled() && !tab.OpenButton->isEnabled();
                       return true;
                   }});
        QVERIFY(!running);
        QVERIFY(paused);
        // After Stop the finished run can still be saved, and opening is allowed again.
        QVERIFY(tab.SaveButton->isEnabled());
        QVERIFY(tab.OpenButton->isEnabled());
    }

    // Saved while paused at iteration n, the file holds what Stop leaves; continued from it, the
    // window runs on exactly as a run without a window continued from the same file.
    // The save dialog writes as molvex-sim --save does: a target that is no regular file is
    // refused and left as it was, in the window's words.
    void saveRefusesWhatIsNoRegularFile()
    {
        QTemporaryDir folder;
        const QString fifo = folder.filePath("run.molvexrun");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        TShownForm form;
        // The function takes the place of the file dialog and ignores its argument. It refers to
        // the local path, which is declared before the window and so outlives it.
        form->OptionsTab->ChooseFile = [&](bool) { return fifo; };
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {[&] {
                       if (Cycles(*form) < 3) return false;
                       Click(form->ViewPauseButton);
                       return true;
                   },
                   [&] {
                       // Saving happens in a step of its own, after the one that pressed Pause has
                       // returned.
                       form->OptionsTab->SaveState();
                       return true;
                   }});
        QCOMPARE(form.errors.size(), std::size_t(1));
        QCOMPARE(form.errors[0], "Состояние не записано в '" + fifo + "': это не обычный файл.");
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        // The refusal also leaves no partly written file next to the target.
        QVERIFY(!QFileInfo::exists(fifo + ".part"));
    }

    void savedWhilePausedContinuesExactly()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("run.molvexrun");
        TShownForm form;
        // Method 1 is not the default, so a file that lost the method would show when it is
        // continued.
        form->ViewStartMethodKindGroup->Items()[1]->click();
        TOptionsTab& tab = *form->OptionsTab;
        tab.ChooseFile = [&](bool) { return path; };

        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {[&] {
                       if (Cycles(*form) < 5) return false;
                       Click(form->ViewPauseButton);
                       return true;
                   },
                   [&] {
                       tab.SaveState();
                       return true;
                   }});
        QVERIFY(form.errors.empty());
        const auto saved = MolvexAnalysis::ReadSavedRun(path.toStdString());
        // The window's model is read after Stop, the file was written in the pause, and both must
        // agree, including the count that Stop adds. The restored model is a temporary that lives
        // until the whole comparison is done.
        QCOMPARE(StateText(form->Model(), 1), StateText(
                                                  *[&] {
                                                      auto model = std::make_unique<MolvexCore::TModel>();
                                                      MolvexAnalysis::RestoreRun(saved, *model);
                                                      return model;
                                                  }(),
                                                  1));

        // The energy and the method are changed from what was saved, so the 1 and the method 1
        // checked later can come only from the file.
        TypeInto(form->ViewStartFullEkEdit, "7");
        form->ViewStartMethodKindGroup->Items()[0]->click();
        int pausedAt = 0;
        QStringList windowReadouts;
        // Opening also starts the run, so Start is not clicked here.
        DuringRun(*form, [&] { tab.OpenAndContinue(); },
                  {[&] {
                       // Four iterations past the file's count: a file saved at 5 waits until the
                       // label shows 9, so several continued steps are compared, not just the
                       // restored state.
                       if (Cycles(*form) < saved.Accumulators.Iteration + 4) return false;
                       Click(form->ViewPauseButton);
                       return true;
                   },
                   [&] {
                       // The readouts are collected while paused, when the labels and the model
                       // stand still. Each label is found by the name that belongs to its readout.
                       pausedAt = form->Model().Iteration;
                       for (int k = 0; k < ReadoutCount; ++k)
                           if (!IsClockReadout(static_cast<TReadout>(k)))
                               windowReadouts
                                   << form->findChild<QLabel*>(QString::fromUtf8(LabelNameOf(static_cast<TReadout>(k))))
                                          ->text();
                       return true;
                   }});
        QVERIFY(form.errors.empty());
        QCOMPARE(form->SelectedIndex(TChoice::ViewStartMethodKindGroup), 1);
        QCOMPARE(form->EditText(TEditField::ViewStartFullEkEdit), "1");

        // The same file without a window, for as many iterations as the window ran.
        TRunEngine engine;
        MolvexAnalysis::RestoreRun(saved, engine.Model());
        // The loop below runs until the count is one above the pause, because Stop counts once
        // more in the window. A pause at 10 means both models end at 11.
        engine.SetParameters(saved.Parameters);
        while (engine.Model().Iteration <= pausedAt) engine.RunIteration();
        QStringList headlessReadouts;
        for (int k = 0; k < ReadoutCount; ++k) {
            const auto readout = static_cast<TReadout>(k);
            // The comma is the window's decimal separator, so the formatted texts can be compared
            // directly.
            if (!IsClockReadout(readout))
                headlessReadouts << QString::fromStdString(ReadoutText(readout, engine.Readouts()[readout], ','));
        }
        QCOMPARE(StateText(form->Model(), 1), StateText(engine.Model(), 1));
        QCOMPARE(windowReadouts, headlessReadouts);
        // This rules out a run that never moved past the file, where equal states would prove
        // nothing.
        QVERIFY(pausedAt > saved.Accumulators.Iteration);
    }

    // Every preset, applied and started under a comma locale, runs with its own values.
    void presetsStartWithTheirValues()
    {
        TShownForm form(',');
        TOptionsTab& tab = *form->OptionsTab;
        QCOMPARE(tab.PresetList->count(), int(tab.Presets().size()));
        QVERIFY(tab.PresetList->count() >= 5);
        // One window serves all rows, so each preset is applied over the fields of the one before
        // it and must replace every value it differs in.
        for (int row = 0; row < tab.PresetList->count(); ++row) {
            const MolvexAnalysis::TPreset& preset = tab.Presets()[std::size_t(row)];
            // Applying a preset switches to the view sheet, so each turn has to come back to the
            // options first.
            form->PageControl->setCurrentWidget(form->OptionsSheet);
            tab.PresetList->setCurrentRow(row);
            QCOMPARE(tab.PresetText->toPlainText(), QString::fromStdString(preset.Description));
            Click(tab.PresetApplyButton);
            QCOMPARE(form->PageControl->currentWidget(), form->ViewSheet);
            QCOMPARE(form->IsChecked(TCheckBox::ViewConstGravityCheckBox), preset.Parameters.Gravity != 0);
            std::string typed = preset.Texts[8]; // StartEk
            // Preset texts use a point, while the window under this locale shows a comma: 0.5
            // would have to appear as 0,5.
            std::replace(typed.begin(), typed.end(), '.', ',');
            QCOMPARE(form->EditText(TEditField::ViewStartFullEkEdit), typed);
            DuringRun(*form, [&] { Click(form->ViewStartButton); }, {[&] { return Cycles(*form) >= 1; }});
            QVERIFY(form.errors.empty());
            const auto ran = ParametersOf(form->Model(), form->SelectedIndex(TChoice::ViewStartMethodKindGroup),
                                          form->IsChecked(TCheckBox::StartDeltaTimeCheckBox) ? 1 : 0);
            // The values are read back from the model that ran, not from the fields, so a text
            // misread under the comma locale shows here. Both sides are formatted by the same
            // function.
            QCOMPARE(MolvexAnalysis::TextsOf(ran), MolvexAnalysis::TextsOf(preset.Parameters));
        }
    }

    // A good file with a display field that does not convert: reported, and the run stays put.
    void badRadiusLeavesTheRunAlone()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("good.molvexrun");
        TShownForm form;
        auto model = std::make_unique<MolvexCore::TModel>();
        // The parameters are applied and the generator seeded before the molecules are set up,
        // which gives a complete state to save without any window.
        MolvexCore::ApplyParameters(MolvexCore::DefaultParameters(), *model);
        model->Seed(3);
        model->SetupMolecules();
        MolvexAnalysis::WriteSavedRun(path.toStdString(), MolvexAnalysis::CaptureRun(*model, 0, 0));
        // The file is good, so the only reason to refuse is this field, which must be converted
        // before the run is restored.
        TypeInto(form->ViewSystemRdEdit, "abc");
        const std::string state = StateText(form->Model(), 0);
        form->OptionsTab->ChooseFile = [&](bool) { return path; };
        form->OptionsTab->OpenAndContinue();
        QCOMPARE(form.errors.size(), std::size_t(1));
        QVERIFY2(form.errors[0].contains("'abc'"), qPrintable(form.errors[0]));
        // Had the file been restored before the field was checked, the state would now be that of
        // the seeded model.
        QCOMPARE(StateText(form->Model(), 0), state);
        QVERIFY(!form->Run().Running);
    }

    // A file the program saved, with one line changed.
    static QByteArray SavedWith(const std::string& key, const std::string& line)
    {
        auto model = std::make_unique<MolvexCore::TModel>();
        ApplyParameters(DefaultParameters(), *model);
        const std::string good = MolvexAnalysis::SavedRunText(MolvexAnalysis::CaptureRun(*model, 0, 0));
        // Searching with the newline in front finds the key only at the start of a line, and
        // adding 1 skips that newline. The key must occur in the text: a failed search gives the
        // largest size, and adding 1 wraps to 0, which would replace the first line.
        const std::size_t at = good.find("\n" + key) + 1;
        // Everything before the line and everything from its newline on stays as saved, including
        // the checksum, which therefore no longer fits the changed text.
        const std::string text = good.substr(0, at) + line + good.substr(good.find('\n', at));
        return QByteArray(text.data(), qsizetype(text.size()));
    }

    // In the window's words, naming the line and the value with its field; %1 is the file.
    void badFilesChangeNothing_data()
    {
        // The column names and types must match the QFETCH lines of the test, which look the
        // values up by them.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not such a file") << QByteArray("X Y Vx Vy\n")
                                         << "Файл %1 — не сохраненное состояние Molvex (строка 1).";
        QTest::newRow("newer version") << QByteArray("Molvex saved run 9\n")
                                       << "Файл %1 сохранен более новой версией программы.";
        QTest::newRow("cut short") << QByteArray("Molvex saved run 1\nVesselSize 0x8p-23\n")
                                   << "Файл %1 обрывается: в строке 3 должно быть поле R0 (Равновесное расстояние).";
        QTest::newRow("nonsense")
            << QByteArray("Molvex saved run 1\nVesselSize big\n")
            << "Файл %1, строка 2, поле VesselSize (Линейный размер сосуда): 'big' — не число нужного вида.";
        // Zero is a well-formed number but no possible mass. The checksum is wrong as well, yet
        // the message names the value, so the more exact reason must win.
        QTest::newRow("no mass") << SavedWith("Mass ", "Mass 0x0p+0")
                                 << "Файл %1, строка 5, поле Mass (Масса одной молекулы): недопустимое значение "
                                    "'0x0p+0'.";
        // Method 1 is a valid value, so nothing but the checksum can tell that the line was
        // changed.
        QTest::newRow("changed after it was saved")
            << SavedWith("Method ", "Method 1") << "Файл %1 изменен после сохранения: контрольная сумма не совпадает.";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString path = folder.filePath("bad.molvexrun");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes out the buffered text before the window reads the file by its path.
        file.close();

        TShownForm form;
        // A value other than the default makes a silent reset of the fields visible in the
        // comparison below.
        TypeInto(form->ViewConstR0Edit, "5e-8");
        const std::vector<std::string> fields = FieldTexts(*form);
        const std::string state = StateText(form->Model(), 0);
        form->OptionsTab->ChooseFile = [&](bool) { return path; };
        form->OptionsTab->OpenAndContinue();
        QCOMPARE(form.errors.size(), std::size_t(1));
        QCOMPARE(form.errors[0], message.arg("'" + path + "'"));
        QVERIFY(FieldTexts(*form) == fields);
        QCOMPARE(StateText(form->Model(), 0), state);
        QVERIFY(!form->Run().Running);
        // The refusal must not switch sheets either.
        QCOMPARE(form->PageControl->currentWidget(), form->ViewSheet);
    }
};

// The macro supplies main with the application object that widgets need. The generated file after
// it must be included here because the class with Q_OBJECT is defined in this source file, not in
// a header.
QTEST_MAIN(OptionsTabTest)
#include "OptionsTabTest.moc"
