#pragma once

#include "Model.hpp"
#include "RunControl.hpp"
#include "RunPacer.hpp"
#include "WindowPort.hpp"
#include "ui_MainForm.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QSettings;

namespace MolvexTest {
class TTestedForm;
}

namespace MolvexMain {

class TEscapeNotice;
class TFramePace;
class TScene;
class TScreenFit;
class THelpTab;
class TOptionsTab;
class TPlotTab;
class TSweepTab;
class TWindowStyle;

// The decimal separator of the user's locale, read once at start-up; "." where the locale's
// separator is not a single ASCII character.
char LocaleDecimalSeparator();

// The main window. Its controls, laid out in MainForm.ui, are its own: the run control drives
// them through the window port, and each filled tab gets its panel and the services it uses.
class TMainForm : public QWidget, public TWindowPort {
    Q_OBJECT

public:
    explicit TMainForm(char decimalSeparator = LocaleDecimalSeparator(), QWidget* parent = nullptr);
    ~TMainForm() override;

    // Keeps the window inside its screen's available area from now on: as laid out where it
    // fits, scrolling where it does not.
    void FitToScreen();
    TScreenFit& ScreenFit() { return *fit_; }

    TRunControl& Run() { return runControl_; }
    TRunEngine& Engine() { return engine_; }
    MolvexCore::TModel& Model() { return engine_.Model(); }

    // Replaces the message box of the error report, so that tests can read it without blocking.
    std::function<void(const QString&)> ErrorReportHook;
    // Replaces the question before closing with work not saved: true closes.
    std::function<bool(const QString&)> CloseQuestionHook;
    // Says that a close asked for during a run waits for the run to stop.
    QLabel* ClosingLabel = nullptr;
    // Says that molecules have left the vessel, and from which iteration.
    QLabel* EscapeLabel = nullptr;

    // The filled tabs, owned by their panels.
    TOptionsTab* OptionsTab = nullptr;
    THelpTab* HelpTab = nullptr;
    // Waits before each pump of a run while a speed limit is set.
    TRunPacer Pacer;

    // The window port.
    void SetPanelVisible(TPanel panel, bool visible) override;
    void SetButton(TButton button, TBitBtnKind kind, const std::string& caption) override;
    std::string EditText(TEditField field) const override;
    bool IsChecked(TCheckBox box) const override;
    int SelectedIndex(TChoice choice) const override;
    void SetEditText(TEditField field, const std::string& text) override;
    void SetChecked(TCheckBox box, bool checked) override;
    void SetSelectedIndex(TChoice choice, int index) override;
    void SetReadoutText(TReadout readout, std::string_view text) override;
    void SetReadoutValue(TReadout readout, MolvexCore::Real value, char separator) override;
    void RepaintScene() override;
    void ClearScene(const TDisplaySettings& display) override;
    void DrawScene(const MolvexCore::TModel& model, const TDisplaySettings& display) override;
    void ProcessMessages() override;
    void WaitForMessages() override;
    void FlushScreen() override;
    MolvexCore::Real Now() override;
    std::uint32_t ClockSeed() override;
    void ReportError(const std::string& text) override;
    void EndProgram() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The five click handlers, each run as the application dispatches an event.
    void ViewStartButtonClick();
    void ViewPauseButtonClick();
    void ViewConstDefaultButtonClick();
    void ViewStartDefaultButtonClick();
    void ViewSystemDefaultButtonClick();

    void ApplyFonts();
    void PrepareControls();
    void WriteInitialState();
    void ShowError(const QString& message);
    // True where nothing unsaved would be lost, or the user chose to lose it.
    bool ConfirmClose();
    TBitBtn* ButtonOf(TButton button) const;
    QLineEdit* EditOf(TEditField field) const;
    QCheckBox* CheckBoxOf(TCheckBox box) const;
    void ShowReadoutText(std::size_t k, std::string_view text);
    // Writes the texts of the values given since the last time.
    void ShowPendingReadouts();

    class TBeforeEvents;

    // The window tests reach the controls by their layout names.
    friend class MolvexTest::TTestedForm;

    Ui_TMainForm ui_;
    TRunEngine engine_;
    TRunControl runControl_;
    std::unique_ptr<TWindowStyle> style_;
    std::unique_ptr<QSettings> settings_; // the options kept from one launch to the next
    std::unique_ptr<TScene> scene_;
    std::unique_ptr<TFramePace> pace_;
    std::array<QLabel*, ReadoutCount> readoutLabels_{};
    // A readout's last text as given and as its label holds it. The label's text is one of two
    // strings kept here, the other one written in place for the next text, so that setting a
    // text allocates nothing.
    struct TShownReadout {
        std::string utf8;
        std::array<QString, 2> texts;
        std::size_t shown = 0;
    };
    std::array<TShownReadout, ReadoutCount> shownReadouts_{};
    // During a run loop the labels, repainted only at a refresh, get their texts only when they
    // can be seen or read: the values given since, and whether each was.
    std::array<MolvexCore::Real, ReadoutCount> pendingValues_{};
    std::array<bool, ReadoutCount> pending_{};
    char pendingSeparator_ = '.';
    bool readoutsPending_ = false;
    std::unique_ptr<TBeforeEvents> beforeEvents_;
    std::unique_ptr<TEscapeNotice> escapeNotice_;
    std::unique_ptr<TScreenFit> fit_;
    TPlotTab* plotTab_ = nullptr;
    TSweepTab* sweepTab_ = nullptr;
    bool ending_ = false;
};

} // namespace MolvexMain
