#include "TMainForm.hpp"

#include "Clock.hpp"
#include "Defaults.hpp"
#include "EscapeNotice.hpp"
#include "FramePace.hpp"
#include "HelpTab.hpp"
#include "IntegratorTestTab.hpp"
#include "NumberFormat.hpp"
#include "OptionsTab.hpp"
#include "Pictures.hpp"
#include "PlotTab.hpp"
#include "ProgramInfo.hpp"
#include "Readouts.hpp"
#include "Scene.hpp"
#include "ScreenFit.hpp"
#include "SweepTab.hpp"
#include "TabTools.hpp"
#include "WindowStyle.hpp"
#include "Words.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>

#include <algorithm>
#include <span>

namespace MolvexMain {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The window's fonts: Liberation Sans at 11 px, whose metrics the fixed layout of MainForm.ui is
// measured in; the memos in Courier New where installed.
QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // Crisp pixel text, as the fixed layout expects; no smoothing also keeps the readouts cheap to redraw.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFont MemoFont()
{
    QFont font;
    for (const QString& family :
         {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

} // namespace

// Writes the pending readout texts before the application delivers any event, so that
// whatever handles one, in the run's pump or a loop nested in it, reads the latest iteration's.
class TMainForm::TBeforeEvents final : public QObject {
public:
    explicit TBeforeEvents(TMainForm& form) : form_(form) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (form_.readoutsPending_) form_.ShowPendingReadouts();
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm& form_;
};

char LocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point.size() != 1 || point.front().unicode() >= 0x80) return '.';
    return static_cast<char>(point.front().unicode());
}

TMainForm::TMainForm(char decimalSeparator, QWidget* parent)
    : QWidget(parent), engine_(*this), runControl_(engine_, *this, decimalSeparator),
      style_(std::make_unique<TWindowStyle>()), settings_(OpenUserSettings(UserSettingsFile()))
{
    ui_.setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    move(0, 0);
    fit_ = std::make_unique<TScreenFit>(*this);
    setWindowIcon(QPixmap::fromImage(WithTransparentKey(ProgramIcon())));
    ApplyFonts();
    PrepareControls();
    WriteInitialState();
    scene_ = std::make_unique<TScene>(*ui_.ViewBackScreen, *ui_.ViewMainScreen);
    pace_ = std::make_unique<TFramePace>(*this);
    beforeEvents_ = std::make_unique<TBeforeEvents>(*this);
    for (QLabel* label : readoutLabels_) pace_->AddQuiet(*label);
    // The filled tabs, each owned by its panel.
    const TErrorReport report = [this](const QString& message) { ShowError(message); };
    plotTab_ = new TPlotTab(*ui_.PlotStartPanel, *ui_.ViewMainScreen, runControl_, report);
    sweepTab_ = new TSweepTab(*ui_.CountStartPanel, *this, runControl_.DecimalSeparator(), report);
    new TIntegratorTestTab(*ui_.TestStartPanel, *this, runControl_.DecimalSeparator(), report);

    connect(ui_.ViewStartButton, &QPushButton::clicked, this, &TMainForm::ViewStartButtonClick);
    connect(ui_.ViewPauseButton, &QPushButton::clicked, this, &TMainForm::ViewPauseButtonClick);
    connect(ui_.ViewConstDefaultButton, &QPushButton::clicked, this, &TMainForm::ViewConstDefaultButtonClick);
    connect(ui_.ViewStartDefaultButton, &QPushButton::clicked, this, &TMainForm::ViewStartDefaultButtonClick);
    connect(ui_.ViewSystemDefaultButton, &QPushButton::clicked, this, &TMainForm::ViewSystemDefaultButtonClick);
    OptionsTab = new TOptionsTab(*ui_.OptionsStartPanel, runControl_, *this, *settings_, Pacer, report,
                                 [this] { ui_.PageControl->setCurrentWidget(ui_.ViewSheet); });
    // The run's state changes through the buttons of the demonstration tab, and the options are
    // seen only on their own tab.
    connect(ui_.PageControl, &QTabWidget::currentChanged, OptionsTab, &TOptionsTab::UpdateButtons);
    connect(ui_.ViewPauseButton, &QPushButton::clicked, OptionsTab, &TOptionsTab::UpdateButtons);
    connect(ui_.ViewStartButton, &QPushButton::clicked, OptionsTab, &TOptionsTab::UpdateButtons);
    // The plots in colours told apart under colour-vision deficiencies while the scene has its
    // colour-blind colours, however they were chosen.
    const auto followSceneColors = [this] {
        const bool colorBlind = ui_.ViewSystemBackColorEdit->currentIndex() == TOptionsTab::ColorBlindBackItem &&
                                ui_.ViewSystemPhase1ColorEdit->currentIndex() == TOptionsTab::ColorBlindLiquidItem &&
                                ui_.ViewSystemPhase2ColorEdit->currentIndex() == TOptionsTab::ColorBlindGasItem;
        plotTab_->SetPalette(colorBlind ? TPlotPalette::ColorBlind : TPlotPalette::Usual);
    };
    for (QComboBox* field : {ui_.ViewSystemBackColorEdit, ui_.ViewSystemPhase1ColorEdit, ui_.ViewSystemPhase2ColorEdit})
        connect(field, &QComboBox::currentIndexChanged, this, followSceneColors);
    followSceneColors();
    HelpTab = new THelpTab(*ui_.InfoStartPanel);
    // The demonstration tab keeps its keys as they are.
    for (int k = 0; k < ui_.PageControl->count(); ++k)
        if (QWidget* page = ui_.PageControl->widget(k); page != ui_.ViewSheet) PassTabKeys(*ui_.PageControl, *page);

    // Beside the tabs' captions, seen on every tab.
    ClosingLabel = new QLabel(tr("Окно закроется, когда расчет будет остановлен"), this);
    ClosingLabel->setObjectName(QStringLiteral("ClosingLabel"));
    ClosingLabel->setStyle(style_.get());
    ClosingLabel->adjustSize();
    const QRect pages = ui_.PageControl->geometry();
    ClosingLabel->move(pages.right() - ClosingLabel->width() - 6, pages.top() + 4);
    ClosingLabel->hide();

    EscapeLabel = new QLabel(this);
    EscapeLabel->setObjectName(QStringLiteral("EscapeLabel"));
    EscapeLabel->setStyle(style_.get());
    EscapeLabel->move(0, pages.top() + 4);
    escapeNotice_ = std::make_unique<TEscapeNotice>(*EscapeLabel, pages.right() - 6);
    engine_.AddObserver(*escapeNotice_);
}

TMainForm::~TMainForm()
{
    // It writes into the readout labels.
    beforeEvents_.reset();
    // It follows focus changes, which the controls' deletion makes.
    fit_.reset();
    // The controls go before the style they are drawn with.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TMainForm::FitToScreen() { fit_->Follow(); }

void TMainForm::ApplyFonts()
{
    setFont(WindowFont());
    const QFont memo = MemoFont();
    ui_.VersionMemo->setFont(memo);
    ui_.AboutMemo->setFont(memo);
}

void TMainForm::PrepareControls()
{
    for (QWidget* control : findChildren<QWidget*>()) control->setStyle(style_.get());

    for (TRadioGroup* group : {ui_.ViewStartStepKindGroup, ui_.ViewStartFormKindGroup, ui_.ViewStartMethodKindGroup})
        group->Prepare();

    for (QComboBox* field : {ui_.ViewSystemBackColorEdit, ui_.ViewSystemPhase1ColorEdit, ui_.ViewSystemPhase2ColorEdit})
        for (const std::string_view caption : ColorItemCaptions) field->addItem(Translated(caption));

    // Labels size themselves to their text, 13 pixels high.
    for (QLabel* label : findChildren<QLabel*>()) label->resize(label->sizeHint().width(), label->height());
    // The readouts change every iteration: fixed sizes keep each new text from asking the
    // window to lay itself out again.
    for (int k = 0; k < ReadoutCount; ++k) {
        const auto readout = static_cast<TReadout>(k);
        auto* label = findChild<QLabel*>(FromUtf8(LabelNameOf(readout)));
        Q_ASSERT(label);
        label->setFixedSize(125, 13);
        // Safe areas are for screens with notches; without it every new text looks the window
        // up only to learn that its margins are zero.
        label->setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
        // Named after its caption: a label without a name announces every new text as a new
        // name to the accessibility layer, thousands of times a second.
        label->setAccessibleName(Translated(CaptionOf(readout)));
        readoutLabels_[static_cast<std::size_t>(k)] = label;
        // Room for the longest number text before the first one arrives: a readout first set
        // late in a run (the iteration rate waits for the wall clock to move) allocates nothing.
        TShownReadout& shown = shownReadouts_[static_cast<std::size_t>(k)];
        shown.utf8.reserve(TNumberText::Capacity);
        for (QString& text : shown.texts) text.reserve(static_cast<qsizetype>(TNumberText::Capacity));
    }

    ui_.ViewStartButton->SetKind(TBitBtnKind::bkYes);
    ui_.ViewPauseButton->SetKind(TBitBtnKind::bkNo);
    for (TBitBtn* button : {ui_.ViewStartDefaultButton, ui_.ViewConstDefaultButton, ui_.ViewSystemDefaultButton})
        button->SetKind(TBitBtnKind::bkRetry);

    const QImage logo = LogoPicture();
    const QImage potential = PotentialPicture();
    ui_.VersionLogoImage->SetPicture(logo);
    ui_.LogoImage->SetPicture(logo);
    ui_.VersionPictureImage->SetPicture(potential);
    ui_.AboutPictureImage->SetPicture(potential);
}

// What the window shows before any click: the defaults, with the locale's separator.
void TMainForm::WriteInitialState()
{
    const char separator = runControl_.DecimalSeparator();
    for (const auto& table :
         {std::span<const TDefaultText>(ConstDefaultTexts), std::span<const TDefaultText>(StartDefaultTexts),
          std::span<const TDefaultText>(SystemDefaultTexts)})
        for (const TDefaultText& entry : table) SetEditText(entry.field, Localized(entry.text, separator));
    SetEditText(TEditField::ViewStartStepKindEdit, std::string(StepParamInitialText));
    for (const TDefaultSelection& entry : StartDefaultSelections) SetSelectedIndex(entry.choice, entry.index);
    for (const TChoice field : ColorFields) SetSelectedIndex(field, 0);
}

void TMainForm::ViewStartButtonClick() { runControl_.Dispatch(&TRunControl::ViewStartButtonClick); }
void TMainForm::ViewPauseButtonClick() { runControl_.Dispatch(&TRunControl::ViewPauseButtonClick); }
void TMainForm::ViewConstDefaultButtonClick() { runControl_.Dispatch(&TRunControl::ViewConstDefaultButtonClick); }
void TMainForm::ViewStartDefaultButtonClick() { runControl_.Dispatch(&TRunControl::ViewStartDefaultButtonClick); }
void TMainForm::ViewSystemDefaultButtonClick() { runControl_.Dispatch(&TRunControl::ViewSystemDefaultButtonClick); }

TBitBtn* TMainForm::ButtonOf(TButton button) const
{
    return button == TButton::ViewStartButton ? ui_.ViewStartButton : ui_.ViewPauseButton;
}

QLineEdit* TMainForm::EditOf(TEditField field) const
{
    switch (field) {
    case TEditField::ViewConstLEdit: return ui_.ViewConstLEdit;
    case TEditField::ViewConstR0Edit: return ui_.ViewConstR0Edit;
    case TEditField::ViewConstMEdit: return ui_.ViewConstMEdit;
    case TEditField::ViewConstU0Edit: return ui_.ViewConstU0Edit;
    case TEditField::ViewConstKEdit: return ui_.ViewConstKEdit;
    case TEditField::ViewConstNEdit: return ui_.ViewConstNEdit;
    case TEditField::ViewConstGEdit: return ui_.ViewConstGEdit;
    case TEditField::ViewStartFullEkEdit: return ui_.ViewStartFullEkEdit;
    case TEditField::ViewStartDeltaEkEdit: return ui_.ViewStartDeltaEkEdit;
    case TEditField::ViewStartMaxElEdit: return ui_.ViewStartMaxElEdit;
    case TEditField::ViewStartDeltaTimeEdit: return ui_.ViewStartDeltaTimeEdit;
    case TEditField::ViewStartStepKindEdit: return ui_.ViewStartStepKindEdit;
    case TEditField::ViewSystemRdEdit: return ui_.ViewSystemRdEdit;
    }
    return nullptr;
}

QCheckBox* TMainForm::CheckBoxOf(TCheckBox box) const
{
    return box == TCheckBox::ViewConstGravityCheckBox ? ui_.ViewConstGravityCheckBox : ui_.StartDeltaTimeCheckBox;
}

void TMainForm::SetPanelVisible(TPanel panel, bool visible)
{
    (panel == TPanel::ViewMainPanel ? ui_.ViewMainPanel : ui_.ViewStartPanel)->setVisible(visible);
}

void TMainForm::SetButton(TButton button, TBitBtnKind kind, const std::string& caption)
{
    TBitBtn* control = ButtonOf(button);
    control->SetKind(kind);
    control->setText(Translated(caption));
}

std::string TMainForm::EditText(TEditField field) const { return EditOf(field)->text().toStdString(); }

bool TMainForm::IsChecked(TCheckBox box) const { return CheckBoxOf(box)->isChecked(); }

int TMainForm::SelectedIndex(TChoice choice) const
{
    switch (choice) {
    case TChoice::ViewStartStepKindGroup: return ui_.ViewStartStepKindGroup->ItemIndex();
    case TChoice::ViewStartFormKindGroup: return ui_.ViewStartFormKindGroup->ItemIndex();
    case TChoice::ViewStartMethodKindGroup: return ui_.ViewStartMethodKindGroup->ItemIndex();
    case TChoice::ViewSystemBackColorEdit: return ui_.ViewSystemBackColorEdit->currentIndex();
    case TChoice::ViewSystemPhase1ColorEdit: return ui_.ViewSystemPhase1ColorEdit->currentIndex();
    case TChoice::ViewSystemPhase2ColorEdit: return ui_.ViewSystemPhase2ColorEdit->currentIndex();
    }
    return -1;
}

void TMainForm::SetEditText(TEditField field, const std::string& text) { EditOf(field)->setText(FromUtf8(text)); }

void TMainForm::SetChecked(TCheckBox box, bool checked) { CheckBoxOf(box)->setChecked(checked); }

void TMainForm::SetSelectedIndex(TChoice choice, int index)
{
    switch (choice) {
    case TChoice::ViewStartStepKindGroup: ui_.ViewStartStepKindGroup->SetItemIndex(index); break;
    case TChoice::ViewStartFormKindGroup: ui_.ViewStartFormKindGroup->SetItemIndex(index); break;
    case TChoice::ViewStartMethodKindGroup: ui_.ViewStartMethodKindGroup->SetItemIndex(index); break;
    case TChoice::ViewSystemBackColorEdit: ui_.ViewSystemBackColorEdit->setCurrentIndex(index); break;
    case TChoice::ViewSystemPhase1ColorEdit: ui_.ViewSystemPhase1ColorEdit->setCurrentIndex(index); break;
    case TChoice::ViewSystemPhase2ColorEdit: ui_.ViewSystemPhase2ColorEdit->setCurrentIndex(index); break;
    }
}

void TMainForm::SetReadoutText(TReadout readout, std::string_view text)
{
    const auto k = static_cast<std::size_t>(readout);
    pending_[k] = false;
    ShowReadoutText(k, text);
}

// Nothing refreshes the labels after a value given outside a run loop.
void TMainForm::SetReadoutValue(TReadout readout, MolvexCore::Real value, char separator)
{
    if (runControl_.LoopDepth() == 0) {
        SetReadoutText(readout, ReadoutText(readout, value, separator));
        return;
    }
    const auto k = static_cast<std::size_t>(readout);
    pendingValues_[k] = value;
    pending_[k] = true;
    pendingSeparator_ = separator;
    readoutsPending_ = true;
}

void TMainForm::ShowPendingReadouts()
{
    readoutsPending_ = false;
    for (std::size_t k = 0; k < ReadoutCount; ++k) {
        if (!pending_[k]) continue;
        pending_[k] = false;
        ShowReadoutText(k, ReadoutText(static_cast<TReadout>(k), pendingValues_[k], pendingSeparator_));
    }
}

void TMainForm::ShowReadoutText(std::size_t k, std::string_view text)
{
    QLabel& label = *readoutLabels_[k];
    TShownReadout& shown = shownReadouts_[k];
    // A text the label already shows (a count that has not moved, a readout that stays 0) skips
    // the conversion, unless something else has set the label since.
    if (text == shown.utf8 && label.text().isSharedWith(shown.texts[shown.shown])) return;
    shown.utf8.assign(text);
    shown.shown ^= 1;
    QString& next = shown.texts[shown.shown];
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Held by nothing else now that the label has let it go, the string keeps its buffer.
        next.resize(static_cast<qsizetype>(text.size()));
        QChar* to = next.data();
        for (const char c : text) *to++ = QLatin1Char(c);
    } else {
        next = FromUtf8(text);
    }
    label.setText(next);
}

void TMainForm::RepaintScene() { ui_.ViewMainScreen->repaint(); }

// Inside a run loop a frame is placed at once and rasterised only when it is shown; outside
// one there is no pace to keep.
void TMainForm::ClearScene(const TDisplaySettings& display)
{
    if (runControl_.LoopDepth() == 0) scene_->Clear(display, palette());
}

void TMainForm::DrawScene(const MolvexCore::TModel& model, const TDisplaySettings& display)
{
    if (runControl_.LoopDepth() == 0)
        scene_->Draw(model, display, palette());
    else
        scene_->Place(model, display);
}

// Input is handled at every pump, as it arrives; what it and the iteration changed reaches the
// screen once a refresh interval has passed. A speed limit waits before the pump.
void TMainForm::ProcessMessages()
{
    Pacer.Pace();
    pace_->Hold();
    QCoreApplication::processEvents();
    pace_->Release();
    if (!pace_->Due()) return;
    ShowPendingReadouts();
    pace_->Refresh([this] { scene_->Present(palette()); });
}

void TMainForm::FlushScreen()
{
    ShowPendingReadouts();
    pace_->Show([this] { scene_->Present(palette()); });
}

void TMainForm::WaitForMessages() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

MolvexCore::Real TMainForm::Now() { return LocalDayCount(); }

std::uint32_t TMainForm::ClockSeed() { return HighResolutionSeed(); }

void TMainForm::ReportError(const std::string& text) { ShowError(FromUtf8(text)); }

void TMainForm::ShowError(const QString& message)
{
    if (ErrorReportHook) {
        ErrorReportHook(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ProgramTitle), message, QMessageBox::Ok, this);
    box.exec();
}

bool TMainForm::ConfirmClose()
{
    QStringList unsaved;
    if (plotTab_->Unsaved()) unsaved << tr("запись графиков на вкладке «Построение»");
    if (sweepTab_->Unsaved()) unsaved << tr("таблица расчетов на вкладке «Рассчет»");
    if (unsaved.isEmpty()) return true;
    const QString question = tr("Не сохранены: %1. Закрыть окно?").arg(unsaved.join(QStringLiteral("; ")));
    if (CloseQuestionHook) return CloseQuestionHook(question);
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle), question,
                    QMessageBox::Close | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Close;
}

void TMainForm::EndProgram()
{
    ClosingLabel->hide();
    if (!ConfirmClose()) {
        runControl_.CancelClose();
        return;
    }
    ending_ = true;
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // During a run the request is only recorded; the run control ends the program afterwards.
    if (ending_) {
        event->accept();
    } else if (!runControl_.RequestClose()) {
        ClosingLabel->show();
        ClosingLabel->raise();
        fit_->Reveal(*ClosingLabel);
        event->ignore();
    } else if (ConfirmClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Enter presses the default button and Escape a cancel button, when the key reaches the window
// unused: a focused button takes Enter itself. While a run goes on both Pause and "Стоп" are
// cancel buttons; Escape then pauses, since it should not throw a run away, and stops only
// once paused, when "Стоп" is the one cancel button left.
void TMainForm::keyPressEvent(QKeyEvent* event)
{
    const auto press = [event](std::initializer_list<TBitBtn*> candidates, bool (TBitBtn::*role)() const) {
        for (TBitBtn* button : candidates) {
            if ((button->*role)() && button->Reacts()) {
                button->click();
                return true;
            }
        }
        event->ignore();
        return false;
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A run started by Enter shows the focus on "Стоп", where the next Enter acts.
        if (!runControl_.Running && ui_.ViewStartButton->IsDefault() && ui_.ViewStartButton->Reacts())
            ui_.ViewStartButton->setFocus(Qt::OtherFocusReason);
        press({ui_.ViewStartButton, ui_.ViewPauseButton}, &TBitBtn::IsDefault);
        return;
    case Qt::Key_Escape: press({ui_.ViewPauseButton, ui_.ViewStartButton}, &TBitBtn::IsCancel); return;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace MolvexMain
