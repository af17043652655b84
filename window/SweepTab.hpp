#pragma once

#include "Sweep.hpp"
#include "TabTools.hpp"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace MolvexMain {

class TWindowPort;

// The " Рассчет " tab: one parameter of the start panel over a range, several seeds a point,
// the runs on worker threads while the window goes on; a table of the rows, the chosen
// readout against the parameter with its spread over the seeds, CSV, image and command lines.
class TSweepTab : public QWidget {
    Q_OBJECT

public:
    // Built into `panel`, which it fills; reads the start panel through `window`.
    TSweepTab(QWidget& panel, const TWindowPort& window, char decimalSeparator, TErrorReport report);
    ~TSweepTab() override;

    // Reads the start panel and this tab as a Start would, and starts the runs; a bad field
    // gives its message box and starts nothing.
    void StartSweep();
    void CancelSweep();
    bool Running() const { return sweep_ != nullptr && !finished_; }
    const MolvexAnalysis::TSweep* Sweep() const { return sweep_.get(); }

    void SaveCsv(const QString& path, MolvexAnalysis::TCsvDialect dialect);
    // The molvex-sim command line of a table row.
    QString CommandLine(int row) const;
    void SaveImage();
    // Finished rows not yet saved as a table.
    bool Unsaved() const { return unsaved_; }

    // Replaces the file dialogs, so that tests can save without blocking.
    TSaveDialog SaveDialogHook;

    QComboBox* ParameterBox;
    QLineEdit* FromEdit;
    QLineEdit* ToEdit;
    QSpinBox* CountEdit;
    QSpinBox* IterationsEdit;
    QSpinBox* RepeatsEdit;
    QSpinBox* SeedEdit;
    QComboBox* ResultBox;
    QLineEdit* FractionEdit;
    QSpinBox* JobsEdit;
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QProgressBar* Progress;
    QLabel* TimeLabel;
    QComboBox* ReadoutBox;
    QCustomPlot* Plot;
    QTableWidget* Table;
    QLineEdit* CommandEdit;
    QPushButton* CopyButton;
    QPushButton* SaveCsvButton;
    QPushButton* SaveImageButton;

private:
    void Poll();
    void ShowRow(int index, const MolvexAnalysis::TSweepRow& row);
    void UpdatePlot();
    void Finish();
    void ParameterChosen();

    const TWindowPort& window_;
    char separator_;
    TErrorReport report_;
    std::unique_ptr<MolvexAnalysis::TSweep> sweep_;
    std::vector<bool> shown_;
    bool finished_ = true;
    QTimer* poll_;
    TRunProgress progress_;
    bool unsaved_ = false;
};

} // namespace MolvexMain
