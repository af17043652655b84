#pragma once

#include "IntegratorTest.hpp"
#include "TabTools.hpp"

#include <QString>
#include <QWidget>

#include <memory>

class QCustomPlot;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace MolvexMain {

class TWindowPort;

// The " Тест " tab: each method at the base step, its half and its quarter, on worker
// threads; the energy error against time, the drift, the measured order and the cost per
// iteration of each method, and Verlet run back to its start.
class TIntegratorTestTab : public QWidget {
    Q_OBJECT

public:
    // Built into `panel`, which it fills; reads the start panel through `window`.
    TIntegratorTestTab(QWidget& panel, const TWindowPort& window, char decimalSeparator, TErrorReport report);
    ~TIntegratorTestTab() override;

    void StartTest();
    void CancelTest();
    bool Running() const { return test_ != nullptr && !finished_; }
    const MolvexAnalysis::TIntegratorTest* Test() const { return test_.get(); }
    void SaveCsv(const QString& path, MolvexAnalysis::TCsvDialect dialect);
    void SaveImage();

    // Replaces the file dialogs, so that tests can save without blocking.
    TSaveDialog SaveDialogHook;

    QSpinBox* SeedEdit;
    QSpinBox* IterationsEdit;
    QSpinBox* JobsEdit;
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QProgressBar* Progress;
    QLabel* TimeLabel;
    QCustomPlot* Plot;
    QTableWidget* Table;
    QLabel* ReversalLabel;
    QPlainTextEdit* NotesMemo;
    QLineEdit* CommandEdit;
    QPushButton* SaveCsvButton;
    QPushButton* SaveImageButton;

private:
    void Poll();
    void ShowResults();
    void Finish();

    const TWindowPort& window_;
    char separator_;
    TErrorReport report_;
    std::unique_ptr<MolvexAnalysis::TIntegratorTest> test_;
    bool finished_ = true;
    int shownCurves_ = 0;
    QTimer* poll_;
    TRunProgress progress_;
};

} // namespace MolvexMain
