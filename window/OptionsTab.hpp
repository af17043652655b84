#pragma once

#include "RunObserver.hpp"

#include <QObject>
#include <QSettings>
#include <QString>

#include <functional>
#include <vector>

#include "Preset.hpp"

class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace MolvexMain {

class TMainForm;

// The options tab: keeping a run and continuing it later, ready scenarios, the run's speed, the
// single step, remembered fields and colours for colour-blind viewers. Every option starts as
// the program behaves without it and is kept in the user's settings from one launch to the next.
class TOptionsTab : public QObject, public TRunObserver {
    Q_OBJECT

public:
    TOptionsTab(TMainForm& form, QWidget& panel);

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

    void RunStarted(const MolvexCore::Model&) override;
    void IterationDone(const MolvexCore::Model&, const TReadoutValues&) override {}
    void RunStopped(const MolvexCore::Model&) override;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    QString DefaultChooseFile(bool save);
    void LoadPresets();
    void ShowPreset();
    void ApplySpeed();
    void StoreOptions();

    TMainForm& form_;
    bool stoppedRun_ = false; // the last run ended by Stop, not stalled by an error
    std::vector<MolvexAnalysis::TPreset> presets_;
    QSettings settings_;
};

} // namespace MolvexMain
