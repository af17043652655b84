#pragma once

#include "Preset.hpp"
#include "RunObserver.hpp"
#include "SavedRun.hpp"
#include "TabTools.hpp"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QWidget;

namespace MolvexMain {

class TRunControl;
class TRunPacer;
class TWindowPort;

// The user's settings, as QSettings() gives them, unless `file` (where those are kept) exists
// and is not a regular file: a FIFO or a device would hang the start or be replaced by the next
// save, so it is left alone with a warning on stderr and the program starts with its defaults,
// kept in a throwaway file until it ends.
std::unique_ptr<QSettings> OpenUserSettings(const QString& file);
// Where QSettings() keeps the user's settings of this program.
QString UserSettingsFile();

// A saved run's problem in the window's words: the file, the line, the value's name (with the
// field's caption for a parameter) and what is wrong with it.
QString SavedRunProblemText(const MolvexAnalysis::TSavedRunError& error);

// The options tab: keeping a run and continuing it later, ready scenarios, the run's speed, the
// single step, remembered fields, colours for colour-blind viewers and the window's language.
// Every option starts as the program behaves without it and is kept in the user's settings from
// one launch to the next.
class TOptionsTab : public QObject, public TRunObserver {
    Q_OBJECT

public:
    // Built into `panel`; drives `run`, fills the start panel through `window`, keeps the options
    // in `settings`, paces the run with `pacer`, and shows the demonstration tab with
    // `showDemonstration` when a run or its fields are ready there.
    TOptionsTab(QWidget& panel, TRunControl& run, TWindowPort& window, QSettings& settings, TRunPacer& pacer,
                TErrorReport report, std::function<void()> showDemonstration);

    // Asks for a file to write (save) or to read; an empty path cancels. Tests replace the dialog.
    std::function<QString(bool save)> ChooseFile;

    // While a run is paused in its loop, or after it was stopped by Stop.
    bool CanSave() const;
    // When no run is going on.
    bool CanOpen() const;

    void SaveState();
    void OpenAndContinue();
    // The selected preset into the start panel, as typed; the run begins with Start as usual.
    void ApplyPreset();
    const std::vector<MolvexAnalysis::TPreset>& Presets() const { return presets_; }
    // Blue and yellow on grey: told apart under every common colour-vision deficiency.
    void PickColorBlindColors();
    // The start panel's fields, choices and checks into the settings, and back.
    void RememberFields();
    void RestoreFields();

    static constexpr int ColorBlindBackItem = 8;    // dark grey
    static constexpr int ColorBlindLiquidItem = 13; // blue
    static constexpr int ColorBlindGasItem = 12;    // yellow

    void RunStarted(const MolvexCore::TModel&) override;
    void IterationDone(const MolvexCore::TModel&, const TReadoutValues&) override {}
    void RunStopped(const MolvexCore::TModel&) override;

    // The buttons as the run's state allows them; the window calls it whenever that state may
    // have changed where no observer sees it, and when the tab is shown.
    void UpdateButtons();

    QGroupBox* RunGroup;
    QPushButton* SaveButton;
    QPushButton* OpenButton;
    QGroupBox* PresetGroup;
    QListWidget* PresetList;
    QPlainTextEdit* PresetText;
    QPushButton* PresetApplyButton;
    QGroupBox* ProgramGroup;
    QCheckBox* SpeedCheckBox;
    QSpinBox* SpeedEdit;
    QLabel* SpeedLabel;
    QLabel* StepLabel;
    QCheckBox* RememberCheckBox;
    QPushButton* ColorBlindButton;
    QLabel* LanguageLabel;
    QComboBox* LanguageBox; // the system's, Russian, English
    QLabel* LanguageNoteLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString DefaultChooseFile(bool save);
    void LoadPresets();
    void ShowPreset();
    void ApplySpeed();
    void StoreOptions();
    void StoreLanguage();

    TRunControl& run_;
    TWindowPort& port_;
    QSettings& settings_;
    TRunPacer& pacer_;
    TErrorReport report_;
    std::function<void()> showDemonstration_;
    QWidget& window_;         // the top-level window: its close and its keys
    bool stoppedRun_ = false; // the last run ended by Stop, not stalled by an error
    std::vector<MolvexAnalysis::TPreset> presets_;
};

} // namespace MolvexMain
