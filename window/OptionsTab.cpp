/*
 * Builds the options tab and carries out its actions: saving and continuing a run, filling the
 * start panel from a preset, limiting the run's speed, and keeping options and fields from launch
 * to launch. Widget signals and the engine's start and stop notices drive it; start-panel fields
 * are reached through the port, and the run's state through the run control. Whether the buttons
 * work follows from the run's flags and stoppedRun_, and the saving, opening and preset actions
 * test that state again for themselves. A saved run passes through a TSavedRun in both directions,
 * and opening one changes the model only after the file and the display fields have been read. The
 * constructor reads stored settings before it connects the signals that write them.
 */
#include "OptionsTab.hpp"

#include "Defaults.hpp"
#include "Language.hpp"
#include "RunControl.hpp"
#include "RunPacer.hpp"
#include "SavedRun.hpp"
#include "SingleStep.hpp"
#include "StartPanel.hpp"
#include "StartPanelFill.hpp"
#include "Words.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <algorithm>

namespace MolvexMain {

namespace {

// Only marked for translation here; DefaultChooseFile translates it with tr(), so the context
// named in the macro has to stay that of TOptionsTab.
const char* const SavedRunFilter =
    QT_TRANSLATE_NOOP("MolvexMain::TOptionsTab", "Состояние Molvex (*.molvexrun);;Все файлы (*)");

// The settings' keys.
const QString SpeedLimitedKey = QStringLiteral("options/speedLimited");
const QString SpeedRateKey = QStringLiteral("options/speedRate");
const QString RememberKey = QStringLiteral("options/rememberFields");
// The group keeps remembered fields apart from the options' own keys. Inside it each key is the
// name of a field, choice or check box, so renaming one loses its stored value, while reordering
// does not.
const QString FieldsGroup = QStringLiteral("fields");
constexpr int DefaultSpeedRate = 50; // iterations a second

// The language box's items: the system's language, then the two by their codes.
const QString LanguageItemCodes[] = {QString(), QStringLiteral("ru"), QStringLiteral("en")};

// An absent or unknown code falls back to item 0, the system's language: "en" gives 2, "de" gives
// 0. The loop starts at 1 because item 0 has no code to match.
int LanguageItem(const QString& code)
{
    for (int k = 1; k < 3; ++k)
        if (code == LanguageItemCodes[k]) return k;
    return 0;
}

// Settings edited by hand must not select what does not exist.
int ItemCount(TChoice choice)
{
    // Three groups have counts of their own; every other choice is taken for a colour list. A new
    // choice that is not a colour needs a case here, or RestoreFields checks its index against the
    // wrong bound.
    switch (choice) {
    case TChoice::ViewStartStepKindGroup: return 3;
    case TChoice::ViewStartFormKindGroup: return 2;
    case TChoice::ViewStartMethodKindGroup: return 3;
    default: return ColorItemCount;
    }
}

// The length is passed along because a string_view need not end in a null character.
QString Name(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

// The reader and writer of saved runs take a std::string, so the path goes over in the encoding
// the system uses for file names.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A setting edited by hand into what its type has no value for reads as its default.
bool ReadBool(const QSettings& settings, const QString& key, bool fallback)
{
    // An INI file gives its values back as text, while a value set in this session may still be a
    // bool, so both forms are accepted. A missing key becomes empty text and so the fallback, as
    // does "1".
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return fallback;
}

// A value outside low..high is replaced by the fallback, not moved to the nearest bound: a stored
// speed of 20000 with the range 1..10000 reads as 50. A missing key or text that is no number does
// the same.
int ReadInt(const QSettings& settings, const QString& key, int fallback, int low, int high)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// The base first, so that its folder exists before the settings are made in it.
struct TThrowawayFolder {
    QTemporaryDir Folder;
};

// Bases are destroyed in reverse order, so QSettings finishes with its file before the temporary
// folder is removed. Swapping the two bases would break both ends of that.
class TThrowawaySettings : private TThrowawayFolder, public QSettings {
public:
    TThrowawaySettings() : QSettings(Folder.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat) {}
};

// The parent owns the new widget, and the geometry is relative to that parent, so items of a group
// box are placed from its corner.
template <class Widget>
Widget* Place(QWidget* parent, const char* name, QRect geometry)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

// The path has the form config folder/organization/application.conf. Both names come from
// QCoreApplication, so they must be set before this is called.
QString UserSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

std::unique_ptr<QSettings> OpenUserSettings(const QString& file)
{
    const QFileInfo info(file);
    // A missing file is the ordinary first start and gets the normal settings. QFileInfo follows
    // symbolic links, so a link to a regular file is accepted too; a folder is refused like a
    // device.
    if (!info.exists() || info.isFile()) return std::make_unique<QSettings>();
    std::fprintf(stderr,
                 "warning: the settings file '%s' is not a regular file; it is left alone and the program "
                 "starts with its defaults\n",
                 QFile::encodeName(file).constData());
    // Callers see an ordinary QSettings and can store into it; the values go with the object.
    return std::make_unique<TThrowawaySettings>();
}

QString SavedRunProblemText(const MolvexAnalysis::TSavedRunError& error)
{
    using MolvexAnalysis::TSavedRunProblem;
    // The size is passed so that the conversion does not depend on a terminating null.
    const auto text = [](const std::string& part) { return QString::fromUtf8(part.data(), qsizetype(part.size())); };
    const QString file = text(error.File);
    // A parameter's name as the file has it, with the field it fills.
    QString key = text(error.Key);
    // A key that is not a parameter finds no field and is shown by itself, without a caption in
    // brackets.
    if (const TParameterField* field = FindParameter(error.Key))
        key += QStringLiteral(" (") + Translated(field->Caption) + QLatin1Char(')');
    const QString value = text(error.Value);
    // The system's reasons that the reader and writer name in words of their own.
    QString detail = text(error.Detail);
    if (error.Detail == "no such file") detail = TOptionsTab::tr("файл не найден");
    // Compared by its beginning, since more text may follow these words; the reason above is
    // matched whole. Any other detail is shown as it came.
    if (error.Detail.rfind("not a regular file", 0) == 0) detail = TOptionsTab::tr("это не обычный файл");
    const QString line = QString::number(error.Line);
    // Texts with several values hand them to one arg() call, which fills all places in a single
    // pass. With chained calls, a file name containing "%2" would have its own characters replaced
    // by the next value.
    switch (error.Problem) {
    case TSavedRunProblem::NotRead: return TOptionsTab::tr("Файл %1 не прочитан: %2.").arg(file, detail);
    case TSavedRunProblem::NotWritten: return TOptionsTab::tr("Состояние не записано в %1: %2.").arg(file, detail);
    case TSavedRunProblem::TooLarge:
        return TOptionsTab::tr("Файл %1 слишком велик для сохраненного состояния.").arg(file);
    case TSavedRunProblem::Empty: return TOptionsTab::tr("Файл %1 пуст: это не сохраненное состояние.").arg(file);
    case TSavedRunProblem::NotASavedRun:
        return TOptionsTab::tr("Файл %1 — не сохраненное состояние Molvex (строка 1).").arg(file);
    case TSavedRunProblem::Newer: return TOptionsTab::tr("Файл %1 сохранен более новой версией программы.").arg(file);
    case TSavedRunProblem::EndsEarly:
        return TOptionsTab::tr("Файл %1 обрывается: в строке %2 должно быть поле %3.").arg(file, line, key);
    case TSavedRunProblem::WrongLine:
        return TOptionsTab::tr("Файл %1, строка %2: ожидалось поле %3.").arg(file, line, key);
    case TSavedRunProblem::NotANumber:
        // An empty value gets a sentence without the quoted text, which would otherwise leave a
        // gap before the dash.
        return value.isEmpty() ? TOptionsTab::tr("Файл %1, строка %2: поле %3 не читается.").arg(file, line, key)
                               : TOptionsTab::tr("Файл %1, строка %2, поле %3: %4 — не число нужного вида.")
                                     .arg(file, line, key, value);
    case TSavedRunProblem::NotAllowed:
        return TOptionsTab::tr("Файл %1, строка %2, поле %3: недопустимое значение %4.").arg(file, line, key, value);
    case TSavedRunProblem::TextAfterEnd:
        return TOptionsTab::tr("Файл %1, строка %2: текст после строки End.").arg(file, line);
    case TSavedRunProblem::Changed:
        return TOptionsTab::tr("Файл %1 изменен после сохранения: контрольная сумма не совпадает.").arg(file);
    }
    // Reached for a problem that has no case above; the exception's own text is then shown
    // untranslated.
    return text(error.what());
}

// The panel must already sit in its top-level window, because panel.window() is taken once here.
// The start panel's fields must exist as well, since remembered values may be put into them before
// the constructor ends.
TOptionsTab::TOptionsTab(QWidget& panel, TRunControl& run, TWindowPort& window, QSettings& settings, TRunPacer& pacer,
                         TErrorReport report, std::function<void()> showDemonstration)
    : QObject(&panel), run_(run), port_(window), settings_(settings), pacer_(pacer), report_(std::move(report)),
      showDemonstration_(std::move(showDemonstration)), window_(*panel.window())
{
    ChooseFile = [this](bool save) { return DefaultChooseFile(save); };

    RunGroup = Place<QGroupBox>(&panel, "OptionsRunGroupBox", {8, 8, 324, 112});
    RunGroup->setTitle(tr(" Состояние прогона "));
    SaveButton = Place<QPushButton>(RunGroup, "OptionsSaveButton", {16, 28, 292, 30});
    SaveButton->setText(tr("Сохранить состояние…"));
    OpenButton = Place<QPushButton>(RunGroup, "OptionsOpenButton", {16, 68, 292, 30});
    OpenButton->setText(tr("Открыть и продолжить…"));

    PresetGroup = Place<QGroupBox>(&panel, "OptionsPresetGroupBox", {342, 8, 660, 694});
    PresetGroup->setTitle(tr(" Готовые опыты "));
    PresetList = Place<QListWidget>(PresetGroup, "OptionsPresetList", {16, 28, 280, 610});
    PresetText = Place<QPlainTextEdit>(PresetGroup, "OptionsPresetText", {308, 28, 336, 610});
    PresetText->setReadOnly(true);
    PresetApplyButton = Place<QPushButton>(PresetGroup, "OptionsPresetApplyButton", {16, 648, 129, 30});
    PresetApplyButton->setText(tr("Применить"));
    // Filling the list ends in UpdateButtons, so the save, open and apply buttons and the text box
    // have to be made before this call.
    LoadPresets();

    ProgramGroup = Place<QGroupBox>(&panel, "OptionsProgramGroupBox", {8, 128, 324, 574});
    ProgramGroup->setTitle(tr(" Работа программы "));
    SpeedCheckBox = Place<QCheckBox>(ProgramGroup, "OptionsSpeedCheckBox", {16, 28, 292, 17});
    SpeedCheckBox->setText(tr("Ограничить скорость расчета"));
    SpeedEdit = Place<QSpinBox>(ProgramGroup, "OptionsSpeedEdit", {16, 52, 89, 21});
    // The range comes before the value: a spin box starts with 0..99 and would cut a stored 500
    // down to 99. The next line also takes its bounds from here.
    SpeedEdit->setRange(1, 10000);
    SpeedEdit->setValue(ReadInt(settings_, SpeedRateKey, DefaultSpeedRate, SpeedEdit->minimum(), SpeedEdit->maximum()));
    SpeedLabel = Place<QLabel>(ProgramGroup, "OptionsSpeedLabel", {112, 56, 180, 13});
    SpeedLabel->setText(tr("итераций в секунду, не более"));
    SpeedCheckBox->setChecked(ReadBool(settings_, SpeedLimitedKey, false));
    StepLabel = Place<QLabel>(ProgramGroup, "OptionsStepLabel", {16, 88, 292, 30});
    StepLabel->setWordWrap(true);
    StepLabel->setText(tr("F8 во время паузы — ровно одна итерация; прогон остается на паузе."));
    RememberCheckBox = Place<QCheckBox>(ProgramGroup, "OptionsRememberCheckBox", {16, 132, 292, 17});
    RememberCheckBox->setText(tr("Запоминать поля стартовой панели"));
    RememberCheckBox->setChecked(ReadBool(settings_, RememberKey, false));
    ColorBlindButton = Place<QPushButton>(ProgramGroup, "OptionsColorBlindButton", {16, 164, 292, 30});
    ColorBlindButton->setText(tr("Цвета, различимые при дальтонизме"));
    LanguageLabel = Place<QLabel>(ProgramGroup, "OptionsLanguageLabel", {16, 214, 120, 13});
    LanguageLabel->setText(tr("Язык интерфейса"));
    LanguageBox = Place<QComboBox>(ProgramGroup, "OptionsLanguageBox", {150, 210, 158, 21});
    LanguageBox->addItems({tr("Как в системе"), tr("Русский"), tr("English")});
    LanguageBox->setCurrentIndex(LanguageItem(settings_.value(LanguageKey).toString()));
    LanguageNoteLabel = Place<QLabel>(ProgramGroup, "OptionsLanguageNoteLabel", {16, 238, 292, 30});
    LanguageNoteLabel->setWordWrap(true);
    LanguageNoteLabel->setText(tr("Язык сменится при следующем запуске программы."));
    // Done before any signal is connected, after the box has taken its stored state.
    if (RememberCheckBox->isChecked()) RestoreFields();
    ApplySpeed();
    new TSingleStep(run_, window_);

    // A style set on a widget is not passed on to its children, so each gets the panel's. This has
    // to follow the creation of the last child, as findChildren sees those that exist now, nested
    // ones included.
    for (QWidget* child : panel.findChildren<QWidget*>()) child->setStyle(panel.style());

    connect(SaveButton, &QPushButton::clicked, this, &TOptionsTab::SaveState);
    connect(OpenButton, &QPushButton::clicked, this, &TOptionsTab::OpenAndContinue);
    connect(PresetList, &QListWidget::currentRowChanged, this, &TOptionsTab::ShowPreset);
    connect(PresetList, &QListWidget::itemActivated, this, &TOptionsTab::ApplyPreset);
    connect(PresetApplyButton, &QPushButton::clicked, this, &TOptionsTab::ApplyPreset);
    // Stored only when changed, so that a window nobody touches writes nothing.
    const auto speedChanged = [this] {
        // The pacer takes the new rate at once, even in the middle of a run, and then the options
        // are stored.
        ApplySpeed();
        StoreOptions();
    };
    connect(SpeedCheckBox, &QCheckBox::toggled, this, speedChanged);
    connect(SpeedEdit, &QSpinBox::valueChanged, this, speedChanged);
    // Ticking this box also stores the fields straight away, through StoreOptions.
    connect(RememberCheckBox, &QCheckBox::toggled, this, &TOptionsTab::StoreOptions);
    connect(ColorBlindButton, &QPushButton::clicked, this, &TOptionsTab::PickColorBlindColors);
    connect(LanguageBox, &QComboBox::currentIndexChanged, this, &TOptionsTab::StoreLanguage);
    // The filter lets the tab see the window's close event, which is sent to the window and not to
    // this object.
    window_.installEventFilter(this);
    run_.Engine().AddObserver(*this);
    UpdateButtons();
}

// While Running is set, stoppedRun_ is not consulted: the run must be paused with its loop
// entered. Otherwise the last run must have ended by Stop, so before the first run there is
// nothing to save.
bool TOptionsTab::CanSave() const
{
    if (run_.Running) return run_.Paused && run_.LoopDepth() > 0;
    return stoppedRun_;
}

// Both conditions count. After an error Running can stay set although the loop has unwound, and a
// cleared Running does not by itself show that the loop has returned.
bool TOptionsTab::CanOpen() const { return !run_.Running && run_.LoopDepth() == 0; }

void TOptionsTab::UpdateButtons()
{
    SaveButton->setEnabled(CanSave());
    OpenButton->setEnabled(CanOpen());
    PresetApplyButton->setEnabled(CanOpen() && PresetList->currentRow() >= 0);
}

// The presets are compiled in; their tests keep every one of them readable.
void TOptionsTab::LoadPresets()
{
    // Row k of the list stands for presets_[k]. A file that cannot be opened or parsed is left out
    // of both, which keeps the two in step; sorting the list widget would break the match. Files
    // are taken in order of name.
    const QDir folder(QStringLiteral(":/presets"));
    const std::string language = LanguageCode(InterfaceLanguage()).toStdString();
    for (const QString& name : folder.entryList({QStringLiteral("*.preset")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        try {
            presets_.push_back(MolvexAnalysis::ParsePreset(file.readAll().toStdString()));
        } catch (const MolvexAnalysis::TPresetError&) {
            continue;
        }
        PresetList->addItem(QString::fromStdString(presets_.back().WordsIn(language).Title));
    }
    // The list's signal is not connected yet during construction, so selecting the row shows
    // nothing by itself and ShowPreset is called directly. That call also covers an empty list.
    if (!presets_.empty()) PresetList->setCurrentRow(0);
    ShowPreset();
}

void TOptionsTab::ShowPreset()
{
    // The row is -1 when nothing is selected; the text is then cleared and the apply button
    // disabled.
    const int row = PresetList->currentRow();
    const std::string language = LanguageCode(InterfaceLanguage()).toStdString();
    PresetText->setPlainText(
        row >= 0 ? QString::fromStdString(presets_[static_cast<std::size_t>(row)].WordsIn(language).Description)
                 : QString());
    UpdateButtons();
}

void TOptionsTab::ApplyPreset()
{
    const int row = PresetList->currentRow();
    // Activating a list item leads here without passing the button, so the button's disabled state
    // is not enough and the conditions are tested again.
    if (row < 0 || !CanOpen()) return;
    const MolvexAnalysis::TPreset& preset = presets_[static_cast<std::size_t>(row)];
    MolvexAnalysis::FillStartPanel(port_, preset.Parameters, preset.Texts, run_.DecimalSeparator());
    showDemonstration_();
}

void TOptionsTab::ApplySpeed()
{
    // An unticked box sends 0 as the rate. The spin box begins at 1, so a chosen limit cannot be
    // confused with that.
    pacer_.SetRate(SpeedCheckBox->isChecked() ? SpeedEdit->value() : 0);
    SpeedEdit->setEnabled(SpeedCheckBox->isChecked());
}

// Writes all three options whichever of them changed. Unticking the remember box leaves the fields
// stored earlier in place, but the next start does not read them while the box is off.
void TOptionsTab::StoreOptions()
{
    settings_.setValue(SpeedLimitedKey, SpeedCheckBox->isChecked());
    settings_.setValue(SpeedRateKey, SpeedEdit->value());
    settings_.setValue(RememberKey, RememberCheckBox->isChecked());
    if (RememberCheckBox->isChecked()) RememberFields();
}

// The window takes its texts as it is built, so the choice is for the next start; the settings
// keep no key for the system's language, as before anything was chosen.
void TOptionsTab::StoreLanguage()
{
    // A combo box without a selection reports -1, which becomes 0 here, and the index stays within
    // LanguageItemCodes.
    const int item = std::clamp(LanguageBox->currentIndex(), 0, 2);
    if (item == 0)
        settings_.remove(LanguageKey);
    else
        settings_.setValue(LanguageKey, LanguageItemCodes[item]);
}

// The choices change in the start panel and nothing is stored here. The three indices must stay
// below ColorItemCount, or RestoreFields would turn them down once remembered.
void TOptionsTab::PickColorBlindColors()
{
    port_.SetSelectedIndex(TChoice::ViewSystemBackColorEdit, ColorBlindBackItem);
    port_.SetSelectedIndex(TChoice::ViewSystemPhase1ColorEdit, ColorBlindLiquidItem);
    port_.SetSelectedIndex(TChoice::ViewSystemPhase2ColorEdit, ColorBlindGasItem);
}

// Texts as typed, with the separator of the day; a field of another locale's number is for the
// user to mend, as if typed so.
void TOptionsTab::RememberFields()
{
    settings_.beginGroup(FieldsGroup);
    // The loops count from 0 to the last enumerator wanted, so a field or choice added after that
    // one is not remembered until the bound is moved, here and in RestoreFields alike.
    for (int k = 0; k <= static_cast<int>(TEditField::ViewSystemRdEdit); ++k) {
        const auto field = static_cast<TEditField>(k);
        // This field is left out on saving and on restoring; the two conditions have to agree.
        if (field != TEditField::ViewConstNEdit)
            settings_.setValue(Name(NameOf(field)), QString::fromStdString(port_.EditText(field)));
    }
    for (int k = 0; k <= static_cast<int>(TChoice::ViewSystemPhase2ColorEdit); ++k) {
        const auto choice = static_cast<TChoice>(k);
        settings_.setValue(Name(NameOf(choice)), port_.SelectedIndex(choice));
    }
    for (const TCheckBox box : {TCheckBox::ViewConstGravityCheckBox, TCheckBox::StartDeltaTimeCheckBox})
        settings_.setValue(Name(NameOf(box)), port_.IsChecked(box));
    // Closes the group, so that later keys such as the speed's are not looked up inside it.
    settings_.endGroup();
}

void TOptionsTab::RestoreFields()
{
    settings_.beginGroup(FieldsGroup);
    for (int k = 0; k <= static_cast<int>(TEditField::ViewSystemRdEdit); ++k) {
        const auto field = static_cast<TEditField>(k);
        const QVariant text = settings_.value(Name(NameOf(field)));
        // A field without a stored value keeps its present text, while a stored empty text clears
        // it. Longer texts are cut to 256 characters before they reach the field.
        if (field != TEditField::ViewConstNEdit && text.isValid())
            port_.SetEditText(field, text.toString().left(256).toStdString());
    }
    for (int k = 0; k <= static_cast<int>(TChoice::ViewSystemPhase2ColorEdit); ++k) {
        const auto choice = static_cast<TChoice>(k);
        // The fallback -1 lies outside the allowed range, so it can mean "leave the choice alone".
        // With two items, a stored 1 is selected, while a stored 2 reads as -1 and changes
        // nothing.
        const int index = ReadInt(settings_, Name(NameOf(choice)), -1, 0, ItemCount(choice) - 1);
        if (index >= 0) port_.SetSelectedIndex(choice, index);
    }
    // The box's present state is the fallback, so a missing or unreadable value leaves it as it
    // is.
    for (const TCheckBox box : {TCheckBox::ViewConstGravityCheckBox, TCheckBox::StartDeltaTimeCheckBox})
        port_.SetChecked(box, ReadBool(settings_, Name(NameOf(box)), port_.IsChecked(box)));
    settings_.endGroup();
}

bool TOptionsTab::eventFilter(QObject* watched, QEvent* event)
{
    // The fields are stored before the window handles the event, hence also when the window then
    // refuses to close. The event is passed on, not consumed.
    if (watched == &window_ && event->type() == QEvent::Close && RememberCheckBox->isChecked()) RememberFields();
    return QObject::eventFilter(watched, event);
}

// A new run takes away the claim to the stopped one, so saving is possible again only in a pause
// or after the next Stop. Remembering the fields here keeps what the run began with even if no
// close event follows.
void TOptionsTab::RunStarted(const MolvexCore::TModel&)
{
    stoppedRun_ = false;
    if (RememberCheckBox->isChecked()) RememberFields();
    UpdateButtons();
}

// Relies on Stop clearing Running before observers are told; otherwise an ordinary stop would look
// like an error and could not be saved.
void TOptionsTab::RunStopped(const MolvexCore::TModel&)
{
    // An error unwinds the loop with Running still set: that state is not one to continue.
    stoppedRun_ = !run_.Running;
    UpdateButtons();
}

QString TOptionsTab::DefaultChooseFile(bool save)
{
    QFileDialog dialog(&window_, save ? tr("Сохранить состояние") : tr("Открыть и продолжить"), QString(),
                       tr(SavedRunFilter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening insists on an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without its extension still finds its way back into the open dialog's list.
    dialog.setDefaultSuffix(QStringLiteral("molvexrun"));
    // Cancelling gives an empty path, which both callers take as a reason to do nothing; value(0)
    // gives the same for an empty selection.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Paused with the counter at 41, the file gets iteration 42 and the events are asked for 42, so
// the counter is raised first. After a Stop, 41 stays 41. The addition is made unsigned because
// signed overflow is undefined.
void TOptionsTab::SaveState()
{
    if (!CanSave()) return;
    const QString path = ChooseFile(true);
    // The dialog runs its own event loop, so the run may have moved on while it was open; the
    // state is tested again before it is captured.
    if (path.isEmpty() || !CanSave()) return;
    // The method and step limit the state was reached with, whatever the fields say since.
    MolvexAnalysis::TSavedRun saved =
        MolvexAnalysis::CaptureRun(run_.Model(), run_.Engine().Method(), run_.Engine().LimitStep());
    // Paused inside the loop, the iteration shown is not counted yet: the file holds the next one.
    if (run_.Running)
        saved.Accumulators.Iteration =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(saved.Accumulators.Iteration) + 1u);
    // A change given while paused applies before that next iteration: the file carries it there.
    saved.Events = run_.Engine().EventsWithCommands(saved.Accumulators.Iteration);
    try {
        // A failed write is reported and leaves the run as it was, since the capture is a separate
        // object.
        MolvexAnalysis::WriteSavedRun(FileName(path), saved);
    } catch (const MolvexAnalysis::TSavedRunError& error) {
        report_(SavedRunProblemText(error));
    }
}

// The order matters: what can be refused, the file and the display fields, is read first, and both
// refusals return before the engine's model is touched. The run is continued last, once model,
// parameters, events and display are all in place.
void TOptionsTab::OpenAndContinue()
{
    if (!CanOpen()) return;
    const QString path = ChooseFile(false);
    // Tested again for the same reason as in SaveState: a run begun while the dialog was open must
    // not have its model replaced.
    if (path.isEmpty() || !CanOpen()) return;
    MolvexAnalysis::TSavedRun saved;
    try {
        saved = MolvexAnalysis::ReadSavedRun(FileName(path));
    } catch (const MolvexAnalysis::TSavedRunError& error) {
        report_(SavedRunProblemText(error));
        return;
    }
    // The fields show the parameters the run goes on with.
    MolvexAnalysis::FillStartPanel(port_, saved.Parameters, MolvexAnalysis::TextsOf(saved.Parameters),
                                   run_.DecimalSeparator());
    // The display fields are the user's: one that does not convert keeps the run where it was.
    TDisplaySettings display;
    // Read into a local object, so a field that fails halfway leaves run_.Display whole.
    try {
        ReadDisplaySettings(port_, display);
    } catch (const std::exception& error) {
        report_(ToQString(ErrorReportText(error.what())));
        return;
    }
    // Adjusts the saved state to the present time, so it must come before RestoreRun hands that
    // state to the model.
    MolvexAnalysis::RestartClock(saved, port_.Now());
    MolvexAnalysis::RestoreRun(saved, run_.Engine().Model());
    run_.Engine().SetParameters(saved.Parameters);
    run_.Engine().SetEvents(saved.Events);
    run_.Display = display;
    // The demonstration tab is brought up before the run goes on.
    showDemonstration_();
    run_.Dispatch(&TRunControl::ContinueRun);
}

} // namespace MolvexMain
