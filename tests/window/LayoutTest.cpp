// The window as laid out: every control where the layout puts it, with its caption, and the
// state the window starts in and returns to through the defaults buttons.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "BitBtn.hpp"
#include "ColorBox.hpp"
#include "Defaults.hpp"
#include "Parameters.hpp"
#include "RadioGroup.hpp"
#include "Words.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace MolvexMain;
using namespace MolvexTest;

// Holds the window against a table of its controls and exercises the start panel. The tables below
// give the expected places, captions, radio items and keyboard order; the tests build the window,
// find the controls by object name and compare. The helper functions turn what Qt reports, such as
// a focused radio item or a field without a name for its label, into terms the tables use.
// Expected captions are written in Russian, so a test that also runs in English compares them only
// in the Russian run, while places are compared in both.
Q_DECLARE_METATYPE(MolvexMain::TLanguage)

namespace {

// Width -1: the control sizes itself to its caption.
struct TControlRow {
    // The object name, by which findChild() looks the control up; it is also the message when the
    // control is not found.
    const char* name;
    // Compared for equality with the meta-object's class name, namespace included, so a subclass
    // in place of the expected class fails.
    const char* className;
    const char* parent; // the layout's parent; toolkit containers in between are looked through
    // Relative to `parent`, not to the direct Qt parent: offsets of containers in between are
    // added up before the comparison.
    int x, y, w, h;
    // Spaces at the ends are part of the caption and are compared as they stand.
    const char* caption; // text, title or tab caption; nullptr where there is none
};

// The width of such a control depends on its text and font, so it is compared with the control's
// own sizeHint() and holds in either language.
constexpr int Auto = -1;

// The page rows stand ahead of the controls on the pages, so when a control is measured its page
// has been current once and has its size. The page numbers fit the window: 4 + 1010 leaves 4 of
// the 1018 pixels on the right, and 30 + 710 leaves 4 of the 744 at the bottom. Two rows may give
// the same rectangle, as PlotChart and PlotMeasureChart1 do; the table says where a control is,
// not whether it is shown.
const TControlRow Controls[] = {
    {"PageControl", "QTabWidget", "MainForm", 0, 0, 1018, 744, nullptr},
    {"ViewSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Демонстрация "},
    {"CountSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Рассчет "},
    {"PlotSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Построение "},
    {"TestSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Тест "},
    {"OptionsSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Настройки "},
    {"InfoSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Справка "},
    {"VersionSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " Версии "},
    {"AboutSheet", "QWidget", "PageControl", 4, 30, 1010, 710, " О программе "},
    {"CountStartPanel", "QFrame", "CountSheet", 0, 0, 1010, 710, nullptr},
    {"PlotStartPanel", "QFrame", "PlotSheet", 0, 0, 1010, 710, nullptr},
    {"PlotTab", "MolvexMain::TPlotTab", "PlotStartPanel", 0, 0, 1010, 710, nullptr},
    {"PlotSceneImage", "QLabel", "PlotTab", 8, 8, 300, 300, nullptr},
    {"PlotControlsGroupBox", "QGroupBox", "PlotTab", 8, 316, 300, 386, " Графики "},
    {"PlotXAxisBox", "QComboBox", "PlotControlsGroupBox", 96, 24, 196, 21, nullptr},
    {"PlotSeries0CheckBox", "QCheckBox", "PlotControlsGroupBox", 8, 56, 112, 17, "Кинетическая"},
    {"PlotSeries8CheckBox", "QCheckBox", "PlotControlsGroupBox", 214, 76, 80, 17, "N газа"},
    {"PlotWindowBox", "QComboBox", "PlotControlsGroupBox", 96, 160, 120, 21, nullptr},
    {"PlotWindowEdit", "QSpinBox", "PlotControlsGroupBox", 222, 160, 70, 21, nullptr},
    {"PlotEveryEdit", "QSpinBox", "PlotControlsGroupBox", 222, 188, 70, 21, nullptr},
    {"PlotPhaseBox", "QComboBox", "PlotControlsGroupBox", 96, 216, 96, 21, nullptr},
    {"PlotAveragingBox", "QComboBox", "PlotControlsGroupBox", 196, 216, 96, 21, nullptr},
    {"PlotClearButton", "QPushButton", "PlotControlsGroupBox", 8, 262, 124, 21, "Очистить"},
    {"PlotSaveCsvButton", "QPushButton", "PlotControlsGroupBox", 8, 288, 124, 21, "Сохранить CSV…"},
    {"PlotSaveImageButton", "QPushButton", "PlotControlsGroupBox", 138, 288, 154, 21, "Сохранить изображение…"},
    {"PlotWallTemperatureEdit", "QDoubleSpinBox", "PlotControlsGroupBox", 72, 314, 70, 21, nullptr},
    {"PlotSetWallsButton", "QPushButton", "PlotControlsGroupBox", 146, 314, 56, 21, "Задать"},
    {"PlotReverseButton", "QPushButton", "PlotControlsGroupBox", 206, 314, 86, 21, "Обратить время"},
    {"PlotRampTemperatureEdit", "QDoubleSpinBox", "PlotControlsGroupBox", 82, 338, 62, 21, nullptr},
    {"PlotRampSpanEdit", "QSpinBox", "PlotControlsGroupBox", 166, 338, 70, 21, nullptr},
    {"PlotRampButton", "QPushButton", "PlotControlsGroupBox", 240, 338, 52, 21, "Начать"},
    {"PlotPistonHeightEdit", "QSpinBox", "PlotControlsGroupBox", 146, 362, 56, 21, nullptr},
    {"PlotPistonButton", "QPushButton", "PlotControlsGroupBox", 206, 362, 86, 21, "Двигать"},
    {"PlotShowsLabel", "QLabel", "PlotTab", 316, 8, Auto, 13, "Показывать"},
    {"PlotShowsBox", "QComboBox", "PlotTab", 396, 4, 200, 21, nullptr},
    {"PlotStructureColoursCheckBox", "QCheckBox", "PlotTab", 608, 6, 150, 17, "Цвет по структуре"},
    {"PlotTracersLabel", "QLabel", "PlotTab", 764, 8, Auto, 13, "Путь молекул №"},
    {"PlotTracersEdit", "QLineEdit", "PlotTab", 886, 4, 116, 21, nullptr},
    {"PlotChart", "QCustomPlot", "PlotTab", 316, 30, 690, 676, nullptr},
    {"PlotMeasureChart1", "QCustomPlot", "PlotTab", 316, 30, 690, 676, nullptr},
    {"TestStartPanel", "QFrame", "TestSheet", 0, 0, 1010, 710, nullptr},
    {"OptionsStartPanel", "QFrame", "OptionsSheet", 0, 0, 1010, 710, nullptr},
    {"InfoStartPanel", "QFrame", "InfoSheet", 0, 0, 1010, 710, nullptr},

    {"HelpBrowser", "QTextBrowser", "InfoStartPanel", 8, 8, 994, 694, nullptr},

    {"OptionsRunGroupBox", "QGroupBox", "OptionsStartPanel", 8, 8, 324, 112, " Состояние прогона "},
    {"OptionsSaveButton", "QPushButton", "OptionsRunGroupBox", 16, 28, 292, 30, "Сохранить состояние…"},
    {"OptionsOpenButton", "QPushButton", "OptionsRunGroupBox", 16, 68, 292, 30, "Открыть и продолжить…"},
    {"OptionsProgramGroupBox", "QGroupBox", "OptionsStartPanel", 8, 128, 324, 574, " Работа программы "},
    {"OptionsSpeedCheckBox", "QCheckBox", "OptionsProgramGroupBox", 16, 28, 292, 17, "Ограничить скорость расчета"},
    {"OptionsSpeedEdit", "QSpinBox", "OptionsProgramGroupBox", 16, 52, 89, 21, nullptr},
    {"OptionsSpeedLabel", "QLabel", "OptionsProgramGroupBox", 112, 56, 180, 13, "итераций в секунду, не более"},
    {"OptionsStepLabel", "QLabel", "OptionsProgramGroupBox", 16, 88, 292, 30,
     "F8 во время паузы — ровно одна итерация; прогон остается на паузе."},
    {"OptionsRememberCheckBox", "QCheckBox", "OptionsProgramGroupBox", 16, 132, 292, 17,
     "Запоминать поля стартовой панели"},
    {"OptionsColorBlindButton", "QPushButton", "OptionsProgramGroupBox", 16, 164, 292, 30,
     "Цвета, различимые при дальтонизме"},
    {"OptionsLanguageLabel", "QLabel", "OptionsProgramGroupBox", 16, 214, 120, 13, "Язык интерфейса"},
    {"OptionsLanguageBox", "QComboBox", "OptionsProgramGroupBox", 150, 210, 158, 21, nullptr},
    {"OptionsLanguageNoteLabel", "QLabel", "OptionsProgramGroupBox", 16, 238, 292, 30,
     "Язык сменится при следующем запуске программы."},
    {"OptionsPresetGroupBox", "QGroupBox", "OptionsStartPanel", 342, 8, 660, 694, " Готовые опыты "},
    {"OptionsPresetList", "QListWidget", "OptionsPresetGroupBox", 16, 28, 280, 610, nullptr},
    {"OptionsPresetText", "QPlainTextEdit", "OptionsPresetGroupBox", 308, 28, 336, 610, nullptr},
    {"OptionsPresetApplyButton", "QPushButton", "OptionsPresetGroupBox", 16, 648, 129, 30, "Применить"},

    {"SweepTab", "MolvexMain::TSweepTab", "CountStartPanel", 0, 0, 1010, 710, nullptr},
    {"SweepSettingsBox", "QGroupBox", "CountStartPanel", 8, 8, 300, 694, " Параметры расчета "},
    {"SweepParameterBox", "QComboBox", "SweepSettingsBox", 150, 28, 138, 21, nullptr},
    {"SweepFromEdit", "QLineEdit", "SweepSettingsBox", 150, 60, 138, 21, nullptr},
    {"SweepToEdit", "QLineEdit", "SweepSettingsBox", 150, 92, 138, 21, nullptr},
    {"SweepCountEdit", "QSpinBox", "SweepSettingsBox", 150, 124, 138, 21, nullptr},
    {"SweepIterationsEdit", "QSpinBox", "SweepSettingsBox", 150, 156, 138, 21, nullptr},
    {"SweepRepeatsEdit", "QSpinBox", "SweepSettingsBox", 150, 188, 138, 21, nullptr},
    {"SweepSeedEdit", "QSpinBox", "SweepSettingsBox", 150, 220, 138, 21, nullptr},
    {"SweepResultBox", "QComboBox", "SweepSettingsBox", 150, 252, 138, 21, nullptr},
    {"SweepFractionEdit", "QLineEdit", "SweepSettingsBox", 150, 284, 138, 21, nullptr},
    {"SweepJobsEdit", "QSpinBox", "SweepSettingsBox", 150, 316, 138, 21, nullptr},
    {"SweepStartButton", "QPushButton", "SweepSettingsBox", 16, 420, 130, 30, "Запустить"},
    {"SweepCancelButton", "QPushButton", "SweepSettingsBox", 158, 420, 130, 30, "Отменить"},
    {"SweepProgressBar", "QProgressBar", "SweepSettingsBox", 16, 462, 272, 21, nullptr},
    {"SweepSaveCsvButton", "QPushButton", "SweepSettingsBox", 16, 580, 272, 30, "Сохранить CSV…"},
    {"SweepSaveImageButton", "QPushButton", "SweepSettingsBox", 16, 616, 272, 30, "Сохранить изображение…"},
    {"SweepCopyButton", "QPushButton", "SweepSettingsBox", 16, 652, 272, 30, "Копировать команду"},
    {"SweepReadoutBox", "QComboBox", "CountStartPanel", 400, 8, 220, 21, nullptr},
    {"SweepPlot", "QCustomPlot", "CountStartPanel", 318, 36, 684, 330, nullptr},
    {"SweepTable", "QTableWidget", "CountStartPanel", 318, 374, 684, 300, nullptr},
    {"SweepCommandEdit", "QLineEdit", "CountStartPanel", 318, 682, 684, 21, nullptr},

    {"IntegratorTestTab", "MolvexMain::TIntegratorTestTab", "TestStartPanel", 0, 0, 1010, 710, nullptr},
    {"TestSettingsBox", "QGroupBox", "TestStartPanel", 8, 8, 300, 694, " Параметры теста "},
    {"TestSeedEdit", "QSpinBox", "TestSettingsBox", 184, 28, 104, 21, nullptr},
    {"TestIterationsEdit", "QSpinBox", "TestSettingsBox", 184, 60, 104, 21, nullptr},
    {"TestJobsEdit", "QSpinBox", "TestSettingsBox", 184, 92, 104, 21, nullptr},
    {"TestStartButton", "QPushButton", "TestSettingsBox", 16, 250, 130, 30, "Запустить"},
    {"TestCancelButton", "QPushButton", "TestSettingsBox", 158, 250, 130, 30, "Отменить"},
    {"TestProgressBar", "QProgressBar", "TestSettingsBox", 16, 292, 272, 21, nullptr},
    {"TestSaveCsvButton", "QPushButton", "TestSettingsBox", 16, 616, 272, 30, "Сохранить CSV…"},
    {"TestSaveImageButton", "QPushButton", "TestSettingsBox", 16, 652, 272, 30, "Сохранить изображение…"},
    {"TestPlot", "QCustomPlot", "TestStartPanel", 318, 8, 684, 420, nullptr},
    {"TestTable", "QTableWidget", "TestStartPanel", 318, 436, 684, 100, nullptr},
    {"TestReversalLabel", "QLabel", "TestStartPanel", 318, 544, 684, 40, nullptr},
    {"TestNotesMemo", "QPlainTextEdit", "TestStartPanel", 318, 588, 684, 88, nullptr},
    {"TestCommandEdit", "QLineEdit", "TestStartPanel", 318, 682, 684, 21, nullptr},

    {"ViewMainPanel", "QFrame", "ViewSheet", 0, 0, 1010, 710, nullptr},
    {"ViewStartPanel", "QFrame", "ViewSheet", 0, 0, 1010, 710, nullptr},
    {"ViewStartButton", "MolvexMain::TBitBtn", "ViewSheet", 8, 8, 100, 30, "Старт"},
    {"ViewMainScreen", "MolvexMain::TImage", "ViewMainPanel", 305, 5, 700, 700, nullptr},
    {"ViewBackScreen", "MolvexMain::TImage", "ViewMainPanel", 305, 5, 700, 700, nullptr},
    {"ViewScreenBevel", "QFrame", "ViewMainPanel", 304, 4, 702, 702, nullptr},
    {"ViewPauseButton", "MolvexMain::TBitBtn", "ViewMainPanel", 112, 8, 100, 30, "Пауза"},
    {"ViewMainGroupBox", "QGroupBox", "ViewMainPanel", 8, 48, 281, 654, " Текущие параметры "},

    {"ViewStartGroupBox", "QGroupBox", "ViewStartPanel", 8, 48, 324, 654, " Начальные параметры "},
    {"GroupBox1", "QGroupBox", "ViewStartPanel", 342, 48, 326, 654, " Параметры модели "},
    {"GroupBox2", "QGroupBox", "ViewStartPanel", 678, 48, 324, 654, " Параметры программы "},
    {"ViewStartDefaultButton", "MolvexMain::TBitBtn", "ViewStartGroupBox", 8, 616, 129, 30, "По умолчанию"},
    {"ViewConstDefaultButton", "MolvexMain::TBitBtn", "GroupBox1", 8, 616, 129, 30, "По умолчанию"},
    {"ViewSystemDefaultButton", "MolvexMain::TBitBtn", "GroupBox2", 8, 616, 129, 30, "По умолчанию"},

    {"ViewStartFullEkLabel", "QLabel", "ViewStartGroupBox", 16, 32, Auto, 13, "Начальная Ек"},
    {"ViewStartDeltaEkLabel", "QLabel", "ViewStartGroupBox", 16, 64, Auto, 13, "Изменение Ек"},
    {"ViewStartMaxElLabel", "QLabel", "ViewStartGroupBox", 16, 96, Auto, 13, "Подведенная Ек"},
    {"ViewStartDeltaTimeLabel", "QLabel", "ViewStartGroupBox", 16, 128, Auto, 13, "Шаг по времени"},
    {"ViewStartFullEkEdit", "QLineEdit", "ViewStartGroupBox", 184, 28, 89, 21, nullptr},
    {"ViewStartDeltaEkEdit", "QLineEdit", "ViewStartGroupBox", 184, 60, 89, 21, nullptr},
    {"ViewStartMaxElEdit", "QLineEdit", "ViewStartGroupBox", 184, 92, 89, 21, nullptr},
    {"ViewStartDeltaTimeEdit", "QLineEdit", "ViewStartGroupBox", 184, 124, 89, 21, nullptr},
    {"ViewStartStepKindGroup", "MolvexMain::TRadioGroup", "ViewStartGroupBox", 8, 160, 305, 121, " Шаг по времени "},
    {"ViewStartStepKindEdit", "QLineEdit", "ViewStartGroupBox", 208, 248, 65, 21, nullptr},
    {"StartDeltaTimeCheckBox", "QCheckBox", "ViewStartGroupBox", 8, 288, 297, 17,
     "Ограничить максимальный шаг базовым шагом"},
    {"ViewStartFormKindGroup", "MolvexMain::TRadioGroup", "ViewStartGroupBox", 8, 312, 305, 97, " Форма расположения "},
    {"ViewStartMethodKindGroup", "MolvexMain::TRadioGroup", "ViewStartGroupBox", 8, 416, 305, 137,
     " Алгоритм решения уравнений "},

    {"ViewConstLLabel", "QLabel", "GroupBox1", 16, 32, Auto, 13, "Линейный размер сосуда"},
    {"ViewConstR0Label", "QLabel", "GroupBox1", 16, 64, Auto, 13, "Равновесное расстояние"},
    {"ViewConstMLabel", "QLabel", "GroupBox1", 16, 96, Auto, 13, "Масса одной молекулы"},
    {"ViewConstU0Label", "QLabel", "GroupBox1", 16, 128, Auto, 13, "Потенциал взаимодействия"},
    {"ViewConstKLabel", "QLabel", "GroupBox1", 16, 160, Auto, 13, "Постоянная Больцмана"},
    {"ViewConstNLabel", "QLabel", "GroupBox1", 16, 192, Auto, 13, "Количество молекул"},
    {"ViewConstGLabel", "QLabel", "GroupBox1", 16, 248, Auto, 13, "Ускорение свободного падения"},
    {"ViewConstLEdit", "QLineEdit", "GroupBox1", 208, 28, 89, 21, nullptr},
    {"ViewConstR0Edit", "QLineEdit", "GroupBox1", 208, 60, 89, 21, nullptr},
    {"ViewConstMEdit", "QLineEdit", "GroupBox1", 208, 92, 89, 21, nullptr},
    {"ViewConstU0Edit", "QLineEdit", "GroupBox1", 208, 124, 89, 21, nullptr},
    {"ViewConstKEdit", "QLineEdit", "GroupBox1", 208, 156, 89, 21, nullptr},
    {"ViewConstNEdit", "QLineEdit", "GroupBox1", 208, 188, 89, 21, nullptr},
    {"ViewConstGravityCheckBox", "QCheckBox", "GroupBox1", 16, 220, 281, 17, "Внешняя сила тяготения"},
    {"ViewConstGEdit", "QLineEdit", "GroupBox1", 208, 244, 89, 21, nullptr},

    {"ViewSystemRdLabel", "QLabel", "GroupBox2", 16, 32, Auto, 13, "Радиус молекулы"},
    {"ViewSystemBackColorLabel", "QLabel", "GroupBox2", 16, 64, Auto, 13, "Цвет фона"},
    {"ViewSystemPhase1ColorLabel", "QLabel", "GroupBox2", 16, 96, Auto, 13, "Цвет молекул жидкости"},
    {"ViewSystemPhase2ColorLabel", "QLabel", "GroupBox2", 16, 128, Auto, 13, "Цвет молекул газа"},
    {"ViewSystemRdEdit", "QLineEdit", "GroupBox2", 184, 28, 89, 21, nullptr},
    {"ViewSystemBackColorEdit", "MolvexMain::TColorBox", "GroupBox2", 184, 60, 121, 21, nullptr},
    {"ViewSystemPhase1ColorEdit", "MolvexMain::TColorBox", "GroupBox2", 184, 92, 121, 21, nullptr},
    {"ViewSystemPhase2ColorEdit", "MolvexMain::TColorBox", "GroupBox2", 184, 124, 121, 21, nullptr},

    {"VersionStartPanel", "QFrame", "VersionSheet", 0, 0, 1010, 710, nullptr},
    {"VersionLogoImage", "MolvexMain::TImage", "VersionStartPanel", 8, 8, 300, 162, nullptr},
    {"VersionPictureImage", "MolvexMain::TImage", "VersionStartPanel", 328, 8, 300, 162, nullptr},
    {"VersionMemo", "QPlainTextEdit", "VersionStartPanel", 8, 176, 817, 526, nullptr},
    {"AboutStartPanel", "QFrame", "AboutSheet", 0, 0, 1010, 710, nullptr},
    {"LogoImage", "MolvexMain::TImage", "AboutStartPanel", 8, 8, 300, 162, nullptr},
    {"AboutPictureImage", "MolvexMain::TImage", "AboutStartPanel", 328, 8, 300, 162, nullptr},
    {"AboutMemo", "QPlainTextEdit", "AboutStartPanel", 8, 176, 817, 526, nullptr},
};

// The expected items of one radio group, from index 0 on. The order matters, because the tests
// pick and check items by index.
struct TRadioRow {
    const char* group;
    QStringList items;
};

// In Russian the texts are compared in order; in English only the number of items is.
const TRadioRow RadioGroups[] = {
    {"ViewStartStepKindGroup", {"Базовый", "Адаптивный", "Эвристический с параметром"}},
    {"ViewStartFormKindGroup", {"Квадрат", "Шестиугольник"}},
    {"ViewStartMethodKindGroup", {"Верле (2 порядок)", "Рунге-Кутты (2 порядок)", "Эйлера (1 порядок)"}},
};

// The caption as the table means it: a page has its text on the tab, a group box in its title,
// other widgets in their "text" property. A widget without that property yields an empty string.
QString CaptionOf(const QWidget* widget)
{
    if (const auto* sheetParent = widget->parentWidget()) {
        // Two steps up, because QTabWidget keeps its pages in an inner stacked widget: the parent
        // of a page is that stack and the grandparent is the tab widget.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(sheetParent->parentWidget())) {
            const int index = tabs->indexOf(const_cast<QWidget*>(widget));
            // indexOf() gives -1 for a widget that is not a page, and the search for a caption
            // then goes on below.
            if (index >= 0) return tabs->tabText(index);
        }
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    return widget->property("text").toString();
}

// The keyboard order with the start panel shown: groups count as one stop.
const QStringList TabOrder = {
    "PageControl",
    "ViewStartFullEkEdit",
    "ViewStartDeltaEkEdit",
    "ViewStartMaxElEdit",
    "ViewStartDeltaTimeEdit",
    "ViewStartFormKindGroup",
    "ViewStartStepKindGroup",
    "StartDeltaTimeCheckBox",
    "ViewStartMethodKindGroup",
    "ViewStartDefaultButton",
    "ViewStartStepKindEdit",
    "ViewConstLEdit",
    "ViewConstMEdit",
    "ViewConstU0Edit",
    "ViewConstR0Edit",
    "ViewConstKEdit",
    "ViewConstDefaultButton",
    "ViewConstGravityCheckBox",
    "ViewConstGEdit",
    "ViewSystemRdEdit",
    "ViewSystemBackColorEdit",
    "ViewSystemPhase1ColorEdit",
    "ViewSystemPhase2ColorEdit",
    "ViewSystemDefaultButton",
    "ViewStartButton",
};

// The control a focused widget belongs to: a radio item to its group, the tab bar to the page
// control, a colour field's line edit to the field.
QString StopOf(QWidget* widget)
{
    // With nothing focused the name is empty and matches no entry of TabOrder, so the comparison
    // shows where focus was lost.
    if (!widget) return {};
    if (qobject_cast<QTabBar*>(widget)) return "PageControl";
    // Both are inner parts that take the focus on behalf of a named control one level up. The name
    // in the table is that of the control.
    if (qobject_cast<QRadioButton*>(widget) || qobject_cast<TColorBox*>(widget->parentWidget()))
        widget = widget->parentWidget();
    return widget->objectName();
}

// The label on the left of `field` in its row, if it has one.
const QLabel* LabelBeside(const QWidget* field)
{
    // The rectangles compared here are relative to the common parent, which is why only its direct
    // children are searched: a label nested deeper has coordinates of another origin.
    const QRect place = field->geometry();
    const QLabel* beside = nullptr;
    for (const QLabel* label : field->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect at = label->geometry();
        // A label counts when it ends left of the field and shares at least one pixel row with it.
        // The label at y 32, 13 high, covers rows 32 to 44 and meets a field at y 28, 21 high,
        // covering 28 to 48. The label of the next row starts at 64 and does not. Of several that
        // fit, the one reaching furthest right, so nearest to the field, wins.
        if (at.right() < place.left() && at.top() <= place.bottom() && place.top() <= at.bottom() &&
            (!beside || at.right() > beside->geometry().right()))
            beside = label;
    }
    // Null when no label fits; the caller has to expect that.
    return beside;
}

// Joins the default texts of the three groups of the start panel into one list, written with the
// given decimal separator, which has to be the one the window was built with. The heuristic rule's
// parameter is in none of the three tables, so callers deal with it separately.
std::vector<std::pair<TEditField, std::string>> ExpectedDefaultTexts(char separator)
{
    std::vector<std::pair<TEditField, std::string>> texts;
    for (const auto& entry : ConstDefaultTexts) texts.emplace_back(entry.field, Localized(entry.text, separator));
    for (const auto& entry : StartDefaultTexts) texts.emplace_back(entry.field, Localized(entry.text, separator));
    for (const auto& entry : SystemDefaultTexts) texts.emplace_back(entry.field, Localized(entry.text, separator));
    return texts;
}

// Checks the defaults that are not texts: selections, colours and check boxes. A failing QCOMPARE
// here records the failure and returns from this helper only, so the calling test runs on; callers
// put the call at or near their end.
void CheckDefaultChoices(TTestedForm& form)
{
    for (const auto& entry : StartDefaultSelections) QCOMPARE(form.SelectedIndex(entry.choice), entry.index);
    for (const TChoice field : ColorFields) {
        // Both index and text are checked, because a colour field is editable and its text can
        // differ from its selected item. The text is the Russian one, so the window has to be in
        // Russian.
        QCOMPARE(form.SelectedIndex(field), 0);
        QCOMPARE(form.findChild<QComboBox*>(QString::fromUtf8(NameOf(field)))->currentText(), "По умолчанию");
    }
    QVERIFY(!form.IsChecked(TCheckBox::ViewConstGravityCheckBox));
    QVERIFY(!form.IsChecked(TCheckBox::StartDeltaTimeCheckBox));
}

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data first to supply the rows
// of the test it is named after. Each test builds a window of its own, so what one types or clicks
// does not reach the next.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The same places in English; the captions are compared in the window's own language.
    void controlsAsLaidOut_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Russian") << TLanguage::Russian;
        QTest::newRow("English") << TLanguage::English;
    }
    void controlsAsLaidOut()
    {
        QFETCH(TLanguage, language);
        const bool russian = language == TLanguage::Russian;
        // Declared before the window, so the window is built under this language and destroyed
        // before the scope ends.
        TLanguageScope scope(language);
        TShownForm form;
        QCOMPARE(form->objectName(), "MainForm");
        QCOMPARE(form->windowTitle(), "Molvex");
        QCOMPARE(form->size(), QSize(1018, 744));
        // Equal minimum, maximum and current size mean that the window cannot be resized, on which
        // the fixed coordinates of the table rest.
        QCOMPARE(form->minimumSize(), QSize(1018, 744));
        QCOMPARE(form->maximumSize(), QSize(1018, 744));
        QCOMPARE(form->pos(), QPoint(0, 0));
        QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(form->font().pixelSize(), 11);
        QVERIFY(!form->windowIcon().isNull());

        // For each row: find the control, bring its page forward if it is one, then compare class,
        // ancestry, place and caption.
        for (const TControlRow& row : Controls) {
            const QString name = QString::fromUtf8(row.name);
            auto* widget = form->findChild<QWidget*>(name);
            QVERIFY2(widget, row.name);
            // The page control sizes a page when it is shown.
            if (form->PageControl->indexOf(widget) >= 0) {
                form->PageControl->setCurrentWidget(widget);
                // Delivers the pending layout and resize events, so that the geometry read below
                // is the settled one.
                QCoreApplication::processEvents();
            }
            QCOMPARE(QString(widget->metaObject()->className()), QString(row.className));
            auto* parent = form->findChild<QWidget*>(row.parent);
            // findChild() searches the descendants only and so does not find the window itself;
            // the rows whose parent is "MainForm" get it here.
            if (!parent) parent = form.form.get();
            // Has to come before mapTo(), which works only towards an ancestor of the widget.
            QVERIFY2(parent->isAncestorOf(widget), row.name);
            // mapTo() adds up the offsets on the way. SweepSettingsBox, for instance, is given
            // relative to CountStartPanel, and whatever container lies between them is accounted
            // for.
            const QRect geometry(widget->mapTo(parent, QPoint(0, 0)), widget->size());
            const int width = row.w == Auto ? widget->sizeHint().width() : row.w;
            QCOMPARE(geometry, QRect(row.x, row.y, width, row.h));
            if (row.caption && russian) QCOMPARE(CaptionOf(widget), QString::fromUtf8(row.caption));
        }

        for (const TRadioRow& row : RadioGroups) {
            auto* group = form->findChild<TRadioGroup*>(row.group);
            QStringList captions;
            for (const QRadioButton* item : group->Items()) captions << item->text();
            // The number of items has to agree in both languages, their texts only in Russian.
            QCOMPARE(captions.size(), row.items.size());
            if (russian) QCOMPARE(captions, row.items);
        }

        // The readout rows: captions at 16, values at 152, 24 pixels apart, "0" at start.
        auto* readouts = form->ViewMainGroupBox;
        for (int k = 0; k < ReadoutCount; ++k) {
            const auto readout = static_cast<TReadout>(k);
            // The value label has an object name derived from the readout, and its place then
            // follows from the index: k = 2 stands at y = 32 + 24 * 2 = 80.
            auto* value = form->findChild<QLabel*>(QString::fromUtf8(LabelNameOf(readout)));
            QVERIFY(value);
            QCOMPARE(value->parentWidget(), readouts);
            QCOMPARE(value->pos(), QPoint(152, 32 + 24 * k));
            QCOMPARE(value->height(), 13);
            QCOMPARE(value->text(), "0");
            const auto captions = readouts->findChildren<QLabel*>();
            // The captions are looked up by place, not by name, so this finds the caption and
            // checks its position in one go.
            const auto caption = std::find_if(captions.begin(), captions.end(), [&](const QLabel* label) {
                return label->pos() == QPoint(16, 32 + 24 * k);
            });
            // Guards the dereference below: without a label at that place the test stops here.
            QVERIFY(caption != captions.end());
            // Compared in both languages, since the expected text goes through the same
            // translation as the window.
            QCOMPARE((*caption)->text(), Translated(CaptionOf(readout)));
            QCOMPARE((*caption)->height(), 13);
        }

        auto* colors = form->ViewSystemBackColorEdit;
        QCOMPARE(colors->count(), ColorItemCount);
        // The translated captions have to come in the order of the table, since a colour is
        // selected by its index in this list.
        for (int i = 0; i < ColorItemCount; ++i)
            QCOMPARE(colors->itemText(i), Translated(ColorItemCaptions[static_cast<std::size_t>(i)]));
        QVERIFY(colors->isEditable());

        // The number of molecules is displayed but cannot be edited at the start. The field for g,
        // by contrast, is enabled although its gravity check box starts unchecked.
        QVERIFY(!form->ViewConstNEdit->isEnabled());
        QVERIFY(!form->ViewConstNLabel->isEnabled());
        QVERIFY(form->ViewConstGEdit->isEnabled());
        for (QPlainTextEdit* memo : {form->VersionMemo, form->AboutMemo}) {
            QVERIFY(memo->isReadOnly());
            // With both bars off and lines wrapped at the width of the field, the notes have to
            // fit the 817 by 526 pixels given in the table.
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->font().pixelSize(), 12);
            // Either the font asked for is marked as fixed pitch, or the font the system actually
            // supplied is, which QFontInfo reports.
            QVERIFY(memo->font().fixedPitch() || QFontInfo(memo->font()).fixedPitch());
        }
    }

    // Each parameter's control is on the start panel, and its caption is what the panel shows
    // for it: the label beside its field, its group's title, its check box's text. The sweep tab
    // offers every real by that caption.
    void parameterTableMatchesTheStartPanel()
    {
        TShownForm form;
        // Collected in the order of the parameter table, because the sweep list is compared with
        // them entry by entry further down.
        QStringList realCaptions, realNames;
        for (const TParameterField& field : ParameterFields) {
            const QString caption = QString::fromUtf8(field.Caption);
            const QString name = QString::fromUtf8(field.Name);
            // Field, group and check box are optional and tested independently, so a parameter
            // with more than one control has each of them checked.
            if (field.Field) {
                const auto* edit = form->findChild<QLineEdit*>(QString::fromUtf8(NameOf(*field.Field)));
                QVERIFY2(edit, field.Name.data());
                QVERIFY2(edit->isEnabled(), field.Name.data());
                // The heuristic rule's parameter sits on its rule's radio item instead of a label.
                if (const QLabel* label = LabelBeside(edit))
                    QCOMPARE(label->text(), caption);
                else
                    QCOMPARE(name, "StepParam");
                realCaptions << caption;
                realNames << name;
            }
            if (field.Group) {
                const auto* group = form->findChild<TRadioGroup*>(QString::fromUtf8(NameOf(*field.Group)));
                QVERIFY2(group, field.Name.data());
                QCOMPARE(group->title().trimmed(), caption);
                // High is the largest index allowed, and indices start at 0: a group of three
                // items needs High = 2.
                QCOMPARE(group->Items().size(), field.High + 1);
            }
            if (field.Box) {
                const auto* box = form->findChild<QCheckBox*>(QString::fromUtf8(NameOf(*field.Box)));
                QVERIFY2(box, field.Name.data());
                // A check box that accompanies a field has a text of its own, because the caption
                // is then the one of the field. Only a parameter without a field is named by its
                // box.
                if (!field.Field) QCOMPARE(box->text(), caption);
            }
        }
        // A set drops duplicates, so equal sizes mean that no two captions are alike. In the sweep
        // list two equal ones could not be told apart.
        QCOMPARE(QSet<QString>(realCaptions.begin(), realCaptions.end()).size(), realCaptions.size());

        const auto* sweepBox = form->findChild<QComboBox*>("SweepParameterBox");
        QVERIFY(sweepBox);
        QStringList offered, offeredNames;
        for (int i = 0; i < sweepBox->count(); ++i) {
            offered << sweepBox->itemText(i);
            // The item data holds the parameter's name, which stays the same whatever caption is
            // displayed.
            offeredNames << sweepBox->itemData(i).toString();
        }
        // Compares order and number as well: a real added to the parameter table has to appear in
        // the list at the same position.
        QCOMPARE(offered, realCaptions);
        QCOMPARE(offeredNames, realNames);
    }

    void startState()
    {
        TShownForm form;
        QCOMPARE(form->PageControl->currentWidget(), form->ViewSheet);
        QVERIFY(form->ViewStartPanel->isVisible());
        QVERIFY(!form->ViewMainPanel->isVisible());
        // The main panel is hidden itself, so isVisible() would be false for anything on it.
        // isVisibleTo() asks whether the screen would show if the panel did.
        QVERIFY(!form->ViewBackScreen->isVisibleTo(form->ViewMainPanel));
        QCOMPARE(form->ViewStartButton->Kind(), TBitBtnKind::bkYes);
        QCOMPARE(form->ViewPauseButton->Kind(), TBitBtnKind::bkNo);
        for (TBitBtn* button :
             {form->ViewStartDefaultButton, form->ViewConstDefaultButton, form->ViewSystemDefaultButton})
            QCOMPARE(button->Kind(), TBitBtnKind::bkRetry);
        // Goes over the buttons of the whole window, so one added later needs an icon of this size
        // too.
        for (TBitBtn* button : form->findChildren<TBitBtn*>()) {
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->iconSize(), QSize(18, 18));
        }
    }

    void notesLines()
    {
        TShownForm form;
        const QStringList version = form->VersionMemo->toPlainText().split('\n');
        // Pinned first, because the lines are then addressed by index up to version[7].
        QCOMPARE(version.size(), 8);
        QCOMPARE(version.mid(0, 5),
                 QStringList({"Текущая версия:", "", " - Molvex 0.650.0 beta", " - special edition 14.03.2006", ""}));
        QCOMPARE(version[6], "");
        const QStringList about = form->AboutMemo->toPlainText().split('\n');
        QCOMPARE(about.size(), 23);
        QCOMPARE(about[0], "Программа предназначена для моделирования процессов");
        QCOMPARE(about[1], "молекулярной физики самого разного рода.");
        // The two lines both memos share are compared with each other, not spelled out, so they
        // may change as long as they change in both.
        QCOMPARE(about[3], version[5]);  // the edition line
        QCOMPARE(about[22], version[7]); // the authorship line
        QCOMPARE(about[5], "Особые благодарности:");
        for (int line = 7; line < 12; ++line) QVERIFY(about[line].startsWith(" - "));
        QCOMPARE(about[13], "Пожалуйста, делитесь своими пожеланиями и предложениями!");
        QCOMPARE(about[15], "Связь с разработчиком:");
        // This line consists of 22 spaces and is not empty; trimming the notes would break the
        // comparison.
        QCOMPARE(about[16], QString(22, ' '));
        // Contacts reach nobody: reserved example domains, no mail address.
        for (int line = 17; line < 21; ++line) {
            QVERIFY(!about[line].contains('@'));
            if (about[line].contains("://")) QVERIFY(about[line].contains(".example."));
        }
    }

    void keyboardOrder()
    {
        TShownForm form;
        // Begins at the first entry of TabOrder, so that the recorded stops line up with the list.
        form->PageControl->tabBar()->setFocus();
        QStringList stops;
        // One round more than there are stops: 25 entries give 26 records, the last showing that
        // Tab wraps round to the page control.
        for (int i = 0; i < TabOrder.size() + 1; ++i) {
            // Recorded before the key is pressed, so the first record is the tab bar itself.
            stops << StopOf(QApplication::focusWidget());

            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The order is not the one seen on the panel: the form group comes before the step group
        // above it, and R0 follows M and U0. The field for N is absent because a disabled control
        // takes no focus.
        QCOMPARE(stops, TabOrder + QStringList{TabOrder.front()});
    }

    // Tab enters a radio group at its checked item.
    void tabEntersGroupAtCheckedItem()
    {
        TShownForm form;
        form->ViewStartDeltaTimeEdit->setFocus();
        QTest::keyClick(form->ViewStartDeltaTimeEdit, Qt::Key_Tab); // form group, item 0 checked
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // step group, item 1 checked
        // The step group is the one that can tell: its checked item is the second, so entering at
        // the first item would show up here.
        QCOMPARE(QApplication::focusWidget(), form->ViewStartStepKindGroup->Items()[1]);
    }

    void initialTextsUseTheLocaleSeparator_data()
    {
        QTest::addColumn<char>("separator");
        QTest::newRow("comma") << ',';
        QTest::newRow("point") << '.';
    }

    void initialTextsUseTheLocaleSeparator()
    {
        QFETCH(char, separator);
        TShownForm form(separator);
        for (const auto& [field, text] : ExpectedDefaultTexts(separator)) QCOMPARE(form->EditText(field), text);
        // Compared without Localized(), so this text is the same under a comma and a point.
        QCOMPARE(form->EditText(TEditField::ViewStartStepKindEdit), std::string(StepParamInitialText));
        CheckDefaultChoices(*form);
    }

    // Each defaults button restores its own group and nothing else; the heuristic rule's
    // parameter is not among the start conditions' defaults.
    void defaultsButtons()
    {
        TShownForm form(',');
        const QList<QLineEdit*> edits = form->findChildren<QLineEdit*>(QString(), Qt::FindChildrenRecursively);
        // The search covers the whole window, not just the start panel. Disabled fields are left
        // out, and so are the inner edits of the colour fields, which are changed by index below.
        for (QLineEdit* edit : edits)
            if (edit->isEnabled() && !qobject_cast<TColorBox*>(edit->parentWidget())) TypeInto(edit, "7");
        // This field is disabled and was passed over by the loop, so its text is set directly.
        form->ViewConstNEdit->setText("7");
        Click(form->ViewConstGravityCheckBox);
        Click(form->StartDeltaTimeCheckBox);
        // The clicks and the colour index 5 move each choice off its default; otherwise a button
        // that restores nothing could pass.
        Click(form->ViewStartStepKindGroup->Items()[2]);
        Click(form->ViewStartFormKindGroup->Items()[1]);
        Click(form->ViewStartMethodKindGroup->Items()[2]);
        for (TChoice field : ColorFields) form->SetSelectedIndex(field, 5);

        Click(form->ViewConstDefaultButton);
        for (const auto& entry : ConstDefaultTexts) QCOMPARE(form->EditText(entry.field), Localized(entry.text, ','));
        QVERIFY(!form->IsChecked(TCheckBox::ViewConstGravityCheckBox));
        // The start conditions have to survive the constants' button, both the typed "7" and the
        // check box that was clicked on.
        QCOMPARE(form->EditText(TEditField::ViewStartFullEkEdit), "7");
        QVERIFY(form->IsChecked(TCheckBox::StartDeltaTimeCheckBox));

        Click(form->ViewStartDefaultButton);
        for (const auto& entry : StartDefaultTexts) QCOMPARE(form->EditText(entry.field), Localized(entry.text, ','));
        // The heuristic rule's parameter lies in the same group box as this button and still keeps
        // its "7".
        QCOMPARE(form->EditText(TEditField::ViewStartStepKindEdit), "7");
        QCOMPARE(form->EditText(TEditField::ViewSystemRdEdit), "7");
        QCOMPARE(form->SelectedIndex(TChoice::ViewSystemBackColorEdit), 5);

        Click(form->ViewSystemDefaultButton);
        // None of the three buttons restores this text, so it is put back by hand before the whole
        // panel is compared with its defaults.
        form->SetEditText(TEditField::ViewStartStepKindEdit, std::string(StepParamInitialText));
        for (const auto& [field, text] : ExpectedDefaultTexts(',')) QCOMPARE(form->EditText(field), text);
        CheckDefaultChoices(*form);
        // None of the clicks and texts may have led to an error collected by the fixture.
        QVERIFY(form.errors.empty());
    }

    // Typed text leaves no item selected, even the caption of an item; choosing selects again.
    void colourFieldTypedText()
    {
        TShownForm form;
        TColorBox* field = form->ViewSystemPhase2ColorEdit;
        TypeInto(field, "Красный");
        QCOMPARE(field->currentText(), "Красный");
        // -1 is Qt's index for "no item", here although the typed text equals a caption in the
        // list.
        QCOMPARE(form->SelectedIndex(TChoice::ViewSystemPhase2ColorEdit), -1);
        // Leaving the field is the moment when an editable combo box may match its text to an
        // item, so the selection is checked again afterwards.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(form->SelectedIndex(TChoice::ViewSystemPhase2ColorEdit), -1);
        QCOMPARE(field->currentText(), "Красный");

        field->setFocus();
        // From no selection, Down goes to the first item, index 0.
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(form->SelectedIndex(TChoice::ViewSystemPhase2ColorEdit), 0);
        // Selecting by index also replaces the typed text with the caption of the item.
        form->SetSelectedIndex(TChoice::ViewSystemPhase2ColorEdit, 12);
        QCOMPARE(field->currentText(), "Желтый");
    }
};

// Supplies main() with the QApplication that the widgets need. The moc output is included after it
// because the class is defined in this source file and has to be known first.
QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
