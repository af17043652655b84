#pragma once

#include "RunObserver.hpp"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "Preset.hpp"

class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace MolvexMain {

class TMainForm;

// The options tab: keeping a run and continuing it later, ready scenarios.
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

private:
    void UpdateButtons();
    QString DefaultChooseFile(bool save);
    void LoadPresets();
    void ShowPreset();

    TMainForm& form_;
    QWidget& panel_;
    bool stoppedRun_ = false; // the last run ended by Stop, not stalled by an error
    std::vector<MolvexAnalysis::TPreset> presets_;
};

} // namespace MolvexMain
