#include "PlotTab.hpp"

#include "CsvWriter.hpp"
#include "HFunction.hpp"
#include "Image.hpp"
#include "Parameters.hpp"
#include "RecordingCsv.hpp"
#include "RunControl.hpp"
#include "TabTools.hpp"
#include "Words.hpp"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace MolvexMain {

namespace {

using MolvexAnalysis::ColumnValue;
using MolvexAnalysis::TPhaseSelection;

constexpr qint64 RedrawNanoseconds = 1'000'000'000 / 25;
constexpr qint64 CopyNanoseconds = 1'000'000'000 / 30 + 1;
// Where the chart's x axis starts: ReadoutHeader() column 1, the model time.
constexpr int TimeColumn = 1;

int ColumnOf(TReadout readout) { return 1 + static_cast<int>(readout); }

// Columns that only grow during a run: against them a curve is a line, against any other a
// cloud of points, since the library keeps a curve's points in the order of x.
bool GrowsDuringRun(int column)
{
    return column == 0 || column == ColumnOf(TReadout::ModelTime) || column == ColumnOf(TReadout::Iteration) ||
           column == ColumnOf(TReadout::SuppliedEnergy) || column == ColumnOf(TReadout::WallHits) ||
           column == ColumnOf(TReadout::WallClock);
}

// A cloud's point: the smoothed disc drawn once, since thousands of discs a redraw, each a
// path to fill, cost the run most of its speed.
QCPScatterStyle CloudDot(const QPen& pen)
{
    constexpr int Side = 5;
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap dot(QSize(Side, Side) * ratio);
    dot.setDevicePixelRatio(ratio);
    dot.fill(Qt::transparent);
    QCPPainter painter(&dot);
    painter.setAntialiasing(true);
    const QCPScatterStyle disc(QCPScatterStyle::ssDisc, 3);
    disc.applyTo(&painter, pen);
    disc.drawShape(&painter, Side / 2.0, Side / 2.0);
    painter.end();
    return QCPScatterStyle(dot);
}

struct TSeriesLook {
    TReadout readout;
    int plot;
    const char* box; // the check box's caption; the legend uses the readout's
    QColor color;
};

const TSeriesLook SeriesLooks[9] = {
    {TReadout::TotalEk, 0, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Кинетическая"), QColor(200, 30, 30)},
    {TReadout::TotalEp, 0, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Потенциальная"), QColor(30, 60, 200)},
    {TReadout::TotalE, 0, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Полная"), QColor(0, 0, 0)},
    {TReadout::SuppliedEnergy, 0, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Подведенная"), QColor(0, 140, 0)},
    {TReadout::Temperature, 1, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "T полная"), QColor(0, 0, 0)},
    {TReadout::LiquidTemperature, 1, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "T жидкости"), QColor(30, 60, 200)},
    {TReadout::GasTemperature, 1, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "T газа"), QColor(200, 30, 30)},
    {TReadout::LiquidCount, 2, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "N жидкости"), QColor(30, 60, 200)},
    {TReadout::GasCount, 2, QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "N газа"), QColor(200, 30, 30)},
};

const char* const PlotTitles[4] = {QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Энергия на молекулу, U0"),
                                   QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Температура, K"),
                                   QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Количество молекул"),
                                   QT_TRANSLATE_NOOP("MolvexMain::TPlotTab", "Плотность вероятности, с/см")};

// A column of ReadoutHeader() with its unit, as an axis names it.
QString ColumnCaption(const QString& caption, int column)
{
    return column > 0 ? WithUnit(caption, ReadoutUnit(static_cast<TReadout>(column - 1))) : caption;
}

} // namespace

TPlotTab::TPlotTab(QWidget& panel, TImage& scene, TRunControl& run, TErrorReport report)
    : QWidget(&panel), scene_(scene), run_(run), report_(std::move(report))
{
    setObjectName("PlotTab");
    setGeometry(panel.rect());
    BuildControls();
    BuildChart();
    BuildMeasures();
    // The window's look, as the layout's own controls have it.
    for (QWidget* widget : findChildren<QWidget*>()) widget->setStyle(panel.style());
    panel.installEventFilter(this);
    recorder_.SetEvery(every_->value());
    sinceRedraw_.start();
    sinceCopy_.start();
    run_.Engine().AddObserver(*this);
}

void TPlotTab::BuildControls()
{
    sceneCopy_ = new QLabel(this);
    sceneCopy_->setObjectName("PlotSceneImage");
    sceneCopy_->setGeometry(8, 8, 300, 300);
    sceneCopy_->setAlignment(Qt::AlignCenter);
    sceneCopy_->setFrameShape(QFrame::Panel);
    sceneCopy_->setFrameShadow(QFrame::Sunken);

    auto* group = new QGroupBox(tr(" Графики "), this);
    group->setObjectName("PlotControlsGroupBox");
    group->setGeometry(8, 316, 300, 386);
    const auto label = [group](const QString& text, int x, int y) {
        auto* caption = new QLabel(text, group);
        caption->move(x, y);
        caption->resize(caption->sizeHint().width(), 13);
        return caption;
    };

    label(tr("Ось X"), 8, 28);
    xColumn_ = new QComboBox(group);
    xColumn_->setObjectName("PlotXAxisBox");
    xColumn_->setGeometry(96, 24, 196, 21);
    for (const std::string& name : MolvexAnalysis::ReadoutHeader()) xColumn_->addItem(Translated(name));
    xColumn_->setCurrentIndex(TimeColumn);
    xColumn_->setMaxVisibleItems(23);

    for (std::size_t k = 0; k < series_.size(); ++k) {
        const TSeriesLook& look = SeriesLooks[k];
        TSeries& series = series_[k];
        series.readout = look.readout;
        series.plot = look.plot;
        series.box = new QCheckBox(tr(look.box), group);
        series.box->setObjectName(QStringLiteral("PlotSeries%1CheckBox").arg(k));
        series.box->setChecked(true);
        // A column per plot, its series down it.
        const auto row = std::count_if(SeriesLooks, SeriesLooks + k,
                                       [&](const TSeriesLook& other) { return other.plot == look.plot; });
        constexpr int Left[3] = {8, 124, 214};
        constexpr int Width[3] = {112, 86, 80};
        series.box->setGeometry(Left[look.plot], 56 + 20 * static_cast<int>(row), Width[look.plot], 17);
        connect(series.box, &QCheckBox::toggled, this, [this, k](bool shown) {
            series_[k].graph->setVisible(shown);
            UpdateLegends();
            Redraw();
        });
    }

    label(tr("Окно"), 8, 164);
    windowKind_ = new QComboBox(group);
    windowKind_->setObjectName("PlotWindowBox");
    windowKind_->setGeometry(96, 160, 120, 21);
    windowKind_->addItems({tr("весь прогон"), tr("последние N")});
    windowLength_ = new QSpinBox(group);
    windowLength_->setObjectName("PlotWindowEdit");
    windowLength_->setGeometry(222, 160, 70, 21);
    windowLength_->setRange(2, 1'000'000);
    windowLength_->setValue(1000);
    windowLength_->setEnabled(false);

    label(tr("Каждая k-я итерация"), 8, 192);
    every_ = new QSpinBox(group);
    every_->setObjectName("PlotEveryEdit");
    every_->setGeometry(222, 188, 70, 21);
    every_->setRange(1, 1'000'000);
    every_->setValue(1);
    every_->setToolTip(tr("Действует со следующего старта или очистки"));
    everyNote_ = new QLabel(group);
    everyNote_->setObjectName("PlotEveryNoteLabel");
    everyNote_->setGeometry(138, 260, 154, 26);
    everyNote_->setWordWrap(true);

    label(tr("Распределение"), 8, 220);
    phase_ = new QComboBox(group);
    phase_->setObjectName("PlotPhaseBox");
    phase_->setGeometry(96, 216, 96, 21);
    phase_->addItems({tr("все молекулы"), tr("жидкость"), tr("газ")});
    averaging_ = new QComboBox(group);
    averaging_->setObjectName("PlotAveragingBox");
    averaging_->setGeometry(196, 216, 96, 21);
    // The averages over a window: since the start or "Очистить", or the last N samples, so that
    // the start-up's single speed need not be cleared away by hand.
    averaging_->addItems({tr("мгновенное"), tr("среднее"), tr("за 1000"), tr("за 10 000")});

    status_ = new QLabel(group);
    status_->setObjectName("PlotStatusLabel");
    status_->setGeometry(8, 244, 284, 13);

    clear_ = new QPushButton(tr("Очистить"), group);
    clear_->setObjectName("PlotClearButton");
    clear_->setGeometry(8, 262, 124, 21);
    saveCsv_ = new QPushButton(tr("Сохранить CSV…"), group);
    saveCsv_->setObjectName("PlotSaveCsvButton");
    saveCsv_->setGeometry(8, 288, 124, 21);
    saveImage_ = new QPushButton(tr("Сохранить изображение…"), group);
    saveImage_->setObjectName("PlotSaveImageButton");
    saveImage_->setGeometry(138, 288, 154, 21);

    const auto rebuild = [this] {
        rebuild_ = true;
        Redraw();
    };
    connect(xColumn_, &QComboBox::currentIndexChanged, this, [this, rebuild] {
        ApplyCurveStyle();
        rebuild();
    });
    connect(windowKind_, &QComboBox::currentIndexChanged, this, [this, rebuild](int kind) {
        windowLength_->setEnabled(kind == 1);
        rebuild();
    });
    connect(windowLength_, &QSpinBox::valueChanged, this, rebuild);
    // The recorder keeps one even grid a recording: a new k starts with the next one, and says so.
    connect(every_, &QSpinBox::valueChanged, this, [this](int every) {
        recorder_.SetEvery(every);
        UpdateEveryNote();
    });
    connect(phase_, &QComboBox::currentIndexChanged, this, &TPlotTab::Redraw);
    connect(averaging_, &QComboBox::currentIndexChanged, this, [this](int index) {
        static constexpr std::array<std::int64_t, 4> Windows{0, 0, 1000, 10000};
        const std::int64_t window = Windows.at(static_cast<std::size_t>(std::max(index, 0)));
        if (window != histogram_.Window()) histogram_.SetWindow(window);
        Redraw();
    });
    connect(clear_, &QPushButton::clicked, this, &TPlotTab::Clear);
    connect(saveCsv_, &QPushButton::clicked, this, &TPlotTab::SaveCsv);
    connect(saveImage_, &QPushButton::clicked, this, &TPlotTab::SaveImage);
    BuildChanges(*group);
}

// Each change is a command to the engine, applied before the next iteration and kept among the
// run's events, so that a saved run and molvex-sim --events replay it. Tab reaches every control.
void TPlotTab::BuildChanges(QWidget& group)
{
    const auto label = [&group](const QString& text, int x, int y, QWidget& buddy) {
        auto* caption = new QLabel(text, &group);
        caption->move(x, y);
        caption->resize(caption->sizeHint().width(), 13);
        caption->setBuddy(&buddy);
    };
    const auto temperatureField = [&group](const char* name, int x, int y, int width) {
        auto* field = new QDoubleSpinBox(&group);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(x, y, width, 21);
        field->setRange(0, static_cast<double>(HighestWallTemperature));
        field->setDecimals(1);
        field->setValue(300);
        return field;
    };
    const auto button = [&group](const QString& text, const char* name, int x, int y, int width) {
        auto* result = new QPushButton(text, &group);
        result->setObjectName(QString::fromLatin1(name));
        result->setGeometry(x, y, width, 21);
        return result;
    };

    wallTemperature_ = temperatureField("PlotWallTemperatureEdit", 72, 314, 70);
    wallTemperature_->setToolTip(tr("0 — прежнее правило подвода энергии"));
    label(tr("Стенки, K"), 8, 318, *wallTemperature_);
    setWalls_ = button(tr("Задать"), "PlotSetWallsButton", 146, 314, 56);
    reverse_ = button(tr("Обратить время"), "PlotReverseButton", 206, 314, 86);

    rampTo_ = temperatureField("PlotRampTemperatureEdit", 82, 338, 62);
    label(tr("Плавно до, K"), 8, 342, *rampTo_);
    rampSpan_ = new QSpinBox(&group);
    rampSpan_->setObjectName("PlotRampSpanEdit");
    rampSpan_->setGeometry(166, 338, 70, 21);
    rampSpan_->setRange(1, 100'000'000);
    rampSpan_->setValue(20000);
    rampSpan_->setToolTip(tr("Итераций на весь нагрев или охлаждение"));
    label(tr("за"), 150, 342, *rampSpan_);
    ramp_ = button(tr("Начать"), "PlotRampButton", 240, 338, 52);

    pistonHeight_ = new QSpinBox(&group);
    pistonHeight_->setObjectName("PlotPistonHeightEdit");
    pistonHeight_->setGeometry(146, 362, 56, 21);
    pistonHeight_->setRange(static_cast<int>(std::lround(100 * LowestPistonHeight)), 100);
    pistonHeight_->setValue(70);
    pistonHeight_->setSuffix(QStringLiteral(" %"));
    pistonHeight_->setToolTip(tr("Высота сосуда в процентах его стороны; 100 — крышка на своём месте"));
    label(tr("Поршень: высота"), 8, 366, *pistonHeight_);
    piston_ = button(tr("Двигать"), "PlotPistonButton", 206, 362, 86);

    connect(setWalls_, &QPushButton::clicked, this, [this] {
        run_.Engine().Command({0, TRunEventKind::WallTemperature, wallTemperature_->value(), 0, 0});
    });
    connect(reverse_, &QPushButton::clicked, this, [this] {
        run_.Engine().Command({0, TRunEventKind::Reverse, 0, 0, 0});
    });
    // From the walls' temperature, or from the system's while the supply rule holds.
    connect(ramp_, &QPushButton::clicked, this, [this] {
        const MolvexCore::Real walls = run_.Model().WallTemperature;
        const MolvexCore::Real from = walls > 0 ? walls : run_.Readouts()[TReadout::Temperature];
        // A system whose temperature is not a number starts the ramp from zero.
        const MolvexCore::Real start =
            std::isfinite(from) ? std::clamp<MolvexCore::Real>(from, 0, HighestWallTemperature) : 0;
        run_.Engine().Command({0, TRunEventKind::WallRamp, start, rampTo_->value(), rampSpan_->value()});
    });
    // Slowly, so that a compression between thermal walls stays isothermal and without them adiabatic.
    connect(piston_, &QPushButton::clicked, this, [this] {
        const MolvexCore::Real height = run_.Model().VesselSize * pistonHeight_->value() / 100;
        run_.Engine().Command({0, TRunEventKind::PistonHeight, height, DefaultPistonSpeed, 0});
    });
    EnableChanges(false);
}

void TPlotTab::EnableChanges(bool running)
{
    for (QWidget* control : std::initializer_list<QWidget*>{setWalls_, reverse_, ramp_, piston_})
        control->setEnabled(running);
}

void TPlotTab::BuildChart()
{
    chart_ = new QCustomPlot(this);
    chart_->setObjectName("PlotChart");
    chart_->setGeometry(316, 30, 690, 676);
    chart_->plotLayout()->clear();
    chart_->plotLayout()->setRowSpacing(0);
    auto* margins = new QCPMarginGroup(chart_);
    for (std::size_t k = 0; k < rects_.size(); ++k) {
        auto* rect = new QCPAxisRect(chart_);
        chart_->plotLayout()->addElement(static_cast<int>(k), 0, rect);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        rect->axis(QCPAxis::atLeft)->setLabel(tr(PlotTitles[k]));
        ApplyTickTexts(*rect, QChar::fromLatin1(run_.DecimalSeparator()));
        auto* legend = new QCPLegend;
        // As many captions to a row as fit beside each other.
        constexpr int LegendColumns[4] = {2, 3, 2, 2};
        PlaceLegendAbove(*rect, *legend, LegendColumns[k]);
        legend->setLayer(QStringLiteral("legend"));
        legend->setRowSpacing(-3);
        if (k < 3) notices_[k] = AddNotice(*rect);
        rects_[k] = rect;
        legends_[k] = legend;
    }
    // The speed distribution is drawn a little taller than each of the curves' plots.
    chart_->plotLayout()->setRowStretchFactor(3, 1.3);

    for (std::size_t k = 0; k < series_.size(); ++k) {
        TSeries& series = series_[k];
        QCPAxisRect* rect = rects_[static_cast<std::size_t>(series.plot)];
        series.graph = chart_->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        series.graph->setName(Translated(CaptionOf(series.readout)));
        series.graph->setPen(QPen(SeriesLooks[k].color, 1));
        // Thousands of points a curve, 25 times a second: unsmoothed one-pixel lines cost a
        // fraction of smoothed ones and match the window's crisp drawing.
        series.graph->setAntialiased(false);
    }
    ApplyCurveStyle();

    QCPAxisRect* speeds = rects_[3];
    speeds->axis(QCPAxis::atBottom)->setLabel(tr("Скорость, см/с"));
    bars_ = new QCPBars(speeds->axis(QCPAxis::atBottom), speeds->axis(QCPAxis::atLeft));
    bars_->setPen(QPen(QColor(70, 110, 170)));
    bars_->setBrush(QColor(120, 160, 220, 160));
    law_ = chart_->addGraph(speeds->axis(QCPAxis::atBottom), speeds->axis(QCPAxis::atLeft));
    law_->setPen(QPen(QColor(170, 20, 20), 2));
    // A liquid or gas selection is picked by speed: beside its own biased curve, the law at the
    // whole system's temperature, which is the gas's.
    systemLaw_ = chart_->addGraph(speeds->axis(QCPAxis::atBottom), speeds->axis(QCPAxis::atLeft));
    systemLaw_->setPen(QPen(QColor(20, 120, 20), 2, Qt::DashLine));
    systemLaw_->setVisible(false);
    // Boltzmann's H of all molecules' speeds over the model time, on the plot's own top and right
    // axes: it falls from 0 as the start's equal speeds relax, and a reversal sends it back up.
    QCPAxis* hTime = speeds->axis(QCPAxis::atTop);
    QCPAxis* hAxis = speeds->axis(QCPAxis::atRight);
    hTime->setVisible(true);
    hAxis->setVisible(true);
    hTime->setLabel(tr("Время, с (для H)"));
    hAxis->setLabel(tr("H = Σ f ln f"));
    hFunction_ = chart_->addGraph(hTime, hAxis);
    hFunction_->setPen(QPen(QColor(120, 60, 150), 1));
    hFunction_->setName(tr("H по времени"));
    zoom_ = new TPlotZoom(*chart_);
    chart_->setToolTip(tr("Колесо — масштаб, перетаскивание — сдвиг, двойной щелчок — весь график"));
    connect(zoom_, &TPlotZoom::AutomaticRange, this, [this] {
        rebuild_ = true;
        Redraw();
    });
    UpdateLegends();
    Redraw();
}

void TPlotTab::BuildMeasures()
{
    auto* showsLabel = new QLabel(tr("Показывать"), this);
    showsLabel->setObjectName("PlotShowsLabel");
    shows_ = new QComboBox(this);
    shows_->setObjectName("PlotShowsBox");
    shows_->setGeometry(396, 4, 200, 21);
    showsLabel->setBuddy(shows_);
    showsLabel->move(316, 8);
    showsLabel->resize(showsLabel->sizeHint().width(), 13);
    shows_->addItem(tr("Показания"));
    for (const TMeasuredChoice& choice : MeasuredChoices()) {
        shows_->addItem(QCoreApplication::translate("MolvexMain::TMeasuredView", choice.caption));
        auto* chart = new QCustomPlot(this);
        chart->setObjectName(QStringLiteral("PlotMeasureChart%1").arg(measures_.size() + 1));
        chart->setGeometry(chart_->geometry());
        chart->hide();
        measures_.push_back(choice.make(*chart));
        for (QCPAxisRect* rect : chart->axisRects()) ApplyTickTexts(*rect, QChar::fromLatin1(run_.DecimalSeparator()));
        auto* zoom = new TPlotZoom(*chart);
        chart->setToolTip(chart_->toolTip());
        connect(zoom, &TPlotZoom::AutomaticRange, this, &TPlotTab::Redraw);
    }
    connect(shows_, &QComboBox::currentIndexChanged, this, &TPlotTab::ShowMeasure);

    byStructure_ = new QCheckBox(tr("Цвет по структуре"), this);
    byStructure_->setObjectName("PlotStructureColoursCheckBox");
    byStructure_->setGeometry(608, 6, 150, 17);
    connect(byStructure_, &QCheckBox::toggled, this, [this](bool on) {
        marks_.SetStructureColours(on);
        CopyScene();
    });
    auto* tracersLabel = new QLabel(tr("Путь молекул №"), this);
    tracersLabel->setObjectName("PlotTracersLabel");
    tracers_ = new QLineEdit(this);
    tracers_->setObjectName("PlotTracersEdit");
    tracers_->setGeometry(886, 4, 116, 21);
    tracers_->setToolTip(tr("Номера молекул от 1 до 100 через запятую, до пяти; пусто — без пути"));
    tracers_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9, ]*")), tracers_));
    tracersLabel->setBuddy(tracers_);
    tracersLabel->move(764, 8);
    tracersLabel->resize(tracersLabel->sizeHint().width(), 13);
    connect(tracers_, &QLineEdit::editingFinished, this, &TPlotTab::ApplyTracers);
}

// Each measured view starts from the state the run is in when it is chosen.
void TPlotTab::ShowMeasure(int choice)
{
    shown_ = choice >= 1 && choice <= static_cast<int>(measures_.size())
                 ? measures_[static_cast<std::size_t>(choice - 1)].get()
                 : nullptr;
    for (const auto& measure : measures_) measure->Chart().setVisible(measure.get() == shown_);
    chart_->setVisible(shown_ == nullptr);
    if (shown_) {
        ApplyPalette(shown_->Chart(), palette_);
        shown_->RunStarted(run_.Model());
        // Its data start anew, and so do its ranges.
        for (TPlotZoom* zoom : shown_->Chart().findChildren<TPlotZoom*>(QString(), Qt::FindDirectChildrenOnly))
            zoom->Reset();
    }
    rebuild_ = true;
    Redraw();
}

void TPlotTab::ApplyTracers()
{
    std::vector<int> molecules;
    for (const QString& part :
         tracers_->text().split(QRegularExpression(QStringLiteral("[, ]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int molecule = part.toInt(&ok);
        if (ok) molecules.push_back(molecule);
    }
    marks_.SetTracers(molecules);
    CopyScene();
}

void TPlotTab::ApplyCurveStyle()
{
    const int column = xColumn_->currentIndex();
    const bool line = GrowsDuringRun(column);
    for (TSeries& series : series_) {
        series.graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
        series.graph->setScatterStyle(line ? QCPScatterStyle(QCPScatterStyle::ssNone) : CloudDot(series.graph->pen()));
    }
    rects_[2]->axis(QCPAxis::atBottom)->setLabel(ColumnCaption(xColumn_->currentText(), column));
}

void TPlotTab::UpdateLegends()
{
    for (std::size_t k = 0; k < 3; ++k) legends_[k]->clearItems();
    for (TSeries& series : series_)
        if (series.graph->visible()) series.graph->addToLegend(legends_[static_cast<std::size_t>(series.plot)]);
    legends_[3]->clearItems();
    bars_->addToLegend(legends_[3]);
    law_->addToLegend(legends_[3]);
    if (systemLaw_->visible()) systemLaw_->addToLegend(legends_[3]);
    if (hFunction_) hFunction_->addToLegend(legends_[3]);
}

void TPlotTab::RunStarted(const MolvexCore::TModel& model)
{
    EnableChanges(true);
    recorder_.RunStarted(model);
    appliedEvery_ = recorder_.Every();
    runParameters_ = run_.Engine().Parameters();
    histogramTop_.Reset();
    histogram_.Clear();
    histogram_.Start(model);
    ClearHFunction();
    rebuild_ = true;
    marks_.RunStarted();
    if (shown_) shown_->RunStarted(model);
    if (isVisible()) Redraw();
}

void TPlotTab::IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts)
{
    recorder_.IterationDone(model, readouts);
    histogram_.AddMeasured(model);
    marks_.IterationDone(model);
    if (!isVisible()) return;
    // The measured quantities cost their passes only while they are in sight.
    if (shown_) shown_->IterationDone(model, readouts);
    if (sinceCopy_.nsecsElapsed() >= CopyNanoseconds) CopyScene();
    if (sinceRedraw_.nsecsElapsed() >= RedrawNanoseconds) Redraw();
}

void TPlotTab::RunStopped(const MolvexCore::TModel&)
{
    EnableChanges(false);
    // The latest iteration joins the curves now that no more come.
    rebuild_ = true;
    if (isVisible()) Redraw();
}

bool TPlotTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == parent()) {
        CopyScene();
        Redraw();
    }
    return QWidget::eventFilter(watched, event);
}

// Scaled from the finished frame on the visible image, read only: a copy kept of it would make
// the scene's next write detach and repaint whole.
void TPlotTab::CopyScene()
{
    sinceCopy_.restart();
    if (!scene_.HasCanvas()) return;
    const QImage& frame = scene_.Canvas();
    const QSize inside = sceneCopy_->contentsRect().size();
    QPixmap copy = QPixmap::fromImage(frame.scaled(inside, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    marks_.Paint(copy, run_.Model(), frame.width());
    sceneCopy_->setPixmap(copy);
}

void TPlotTab::Redraw()
{
    sinceRedraw_.restart();
    // Work to lose is a recording the user has looked at: one only the demonstration tab ran is
    // not asked about at closing.
    if (recorder_.Count() > 0) unsaved_ = true;
    if (shown_) {
        shown_->Draw();
    } else {
        UpdateCurves(rebuild_);
        UpdateHistogram();
    }
    // The captions change with the data: their numbers as the ticks write them, each caption shown
    // whole, in as many rows as it takes.
    QCustomPlot& chart = shown_ ? shown_->Chart() : *chart_;
    NamesWithDecimalSeparator(chart, QChar::fromLatin1(run_.DecimalSeparator()));
    FitLegends(chart);
    FitAxisLabels(chart);
    chart.replot(QCustomPlot::rpQueuedRefresh);
    status_->setText(tr("Точек: %1, записывается каждая %2-я итерация").arg(recorder_.Count()).arg(recorder_.Stride()));
    UpdateEveryNote();
    ++redraws_;
}

void TPlotTab::UpdateCurves(bool whole)
{
    const int column = xColumn_->currentIndex();
    const bool lastN = windowKind_->currentIndex() == 1;
    // A stopped run shows its latest iteration too; while it runs that one changes every time.
    const bool tail = !run_.Running;
    const bool rebuild = whole || lastN || tail || drawnTail_ || recorder_.Generation() != drawnGeneration_ ||
                         drawnCount_ > recorder_.GridCount();
    const std::size_t end = tail ? recorder_.Count() : recorder_.GridCount();
    std::size_t begin = rebuild ? 0 : drawnCount_;
    if (lastN) begin = end - std::min(end, static_cast<std::size_t>(windowLength_->value()));

    // Against a column that does not grow the curve is a cloud: its spans keep their leftmost
    // and rightmost points too, and the library puts the few points in the order of x.
    const bool cloud = !GrowsDuringRun(column);
    QVector<QCPGraphData> points;
    for (TSeries& series : series_) {
        if (rebuild) series.columns.Clear();
        const int valueColumn = ColumnOf(series.readout);
        for (std::size_t k = begin; k < end; ++k)
            series.columns.Add({k, recorder_.ColumnValue(k, column), recorder_.ColumnValue(k, valueColumn)});
        series.columns.Points(cloud, drawn_);
        points.resize(static_cast<qsizetype>(drawn_.size()));
        for (std::size_t k = 0; k < drawn_.size(); ++k)
            points[static_cast<qsizetype>(k)] = QCPGraphData(drawn_[k].X, drawn_[k].Y);
        const bool sorted = std::is_sorted(points.cbegin(), points.cend(), qcpLessThanSortKey<QCPGraphData>);
        series.graph->data()->set(points, sorted);
    }
    drawnGeneration_ = recorder_.Generation();
    drawnCount_ = std::min(end, recorder_.GridCount());
    drawnTail_ = tail && end > recorder_.GridCount();
    rebuild_ = false;

    UpdateChangeMarkers();

    // The ranges kept as the samples arrived, set as the axes' rescaling over the visible curves
    // would set them.
    const MolvexAnalysis::TCurveColumns& first = series_[0].columns;
    UpdateNotices();
    for (std::size_t k = 0; k < 3; ++k) {
        if (zoom_->Zoomed(rects_[k])) continue;
        // A column that keeps one value draws its points on one vertical line, in the middle.
        if (first.HasRange() && first.LowestX() == first.HighestX()) {
            const double x = first.LowestX();
            const double half = std::isfinite(x) && x != 0 ? std::fabs(x) * 0.01 : 1.0;
            rects_[k]->axis(QCPAxis::atBottom)->setRange(x - half, x + half);
        } else if (first.HasRange()) {
            rects_[k]->axis(QCPAxis::atBottom)->setRange(first.LowestX(), first.HighestX());
        }
        QCPAxis* values = rects_[k]->axis(QCPAxis::atLeft);
        bool found = false;
        QCPRange range;
        for (const TSeries& series : series_) {
            if (series.plot != static_cast<int>(k) || !series.graph->realVisibility() || !series.columns.HasRange())
                continue;
            const QCPRange own(series.columns.LowestY(), series.columns.HighestY());
            if (found)
                range.expand(own);
            else
                range = own;
            found = true;
        }
        if (found) {
            if (!QCPRange::validRange(range)) {
                const double centre = (range.lower + range.upper) * 0.5;
                range = QCPRange(centre - values->range().size() / 2, centre + values->range().size() / 2);
            }
            values->setRange(range);
        }
        values->scaleRange(1.1, values->range().center());
    }
}

// Each change at the first recorded sample that shows it, while the x axis grows with the run;
// against any other column a change has no place of its own.
void TPlotTab::UpdateChangeMarkers()
{
    for (QCPItemStraightLine* marker : markers_) chart_->removeItem(marker);
    markers_.clear();
    const int column = xColumn_->currentIndex();
    if (!GrowsDuringRun(column)) return;
    // Beyond a few hundred lines a plot shows only lines.
    constexpr std::size_t MostMarkers = 300;
    const std::vector<TRunEvent>& events = run_.Engine().Events();
    std::size_t sample = 0;
    for (const TRunEvent& event : events) {
        // The samples go up in iteration: a search, so that a late change costs no scan of the run.
        for (std::size_t last = recorder_.Count(); sample < last;) {
            const std::size_t middle = sample + (last - sample) / 2;
            if (recorder_.Iteration(middle) < event.Iteration)
                sample = middle + 1;
            else
                last = middle;
        }
        if (sample == recorder_.Count() || markers_.size() >= MostMarkers * 3) break;
        const double x = recorder_.ColumnValue(sample, column);
        for (std::size_t k = 0; k < 3; ++k) {
            auto* marker = new QCPItemStraightLine(chart_);
            marker->setClipAxisRect(rects_[k]);
            for (QCPItemPosition* end : {marker->point1, marker->point2})
                end->setAxes(rects_[k]->axis(QCPAxis::atBottom), rects_[k]->axis(QCPAxis::atLeft));
            marker->point1->setCoords(x, 0);
            marker->point2->setCoords(x, 1);
            marker->setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
            markers_.push_back(marker);
        }
    }
}

void TPlotTab::UpdateHistogram()
{
    const auto selection = static_cast<TPhaseSelection>(phase_->currentIndex());
    const MolvexAnalysis::TSpeedDistribution d = histogram_.Distribution(selection, averaging_->currentIndex() >= 1);
    QVector<double> centres;
    QVector<double> densities;
    double highest = 0;
    for (std::size_t bin = 0; bin < d.Counts.size(); ++bin) {
        centres << d.BinCentre(bin);
        densities << d.HistogramDensity(bin);
        highest = std::max(highest, densities.back());
    }
    bars_->setWidth(d.BinWidth);
    bars_->setData(centres, densities, true);
    const double top = d.BinWidth * static_cast<double>(d.Counts.size());
    constexpr int LawPoints = 120;
    QVector<double> speeds(LawPoints + 1);
    QVector<double> law(LawPoints + 1);
    for (int k = 0; k <= LawPoints; ++k) {
        speeds[k] = top * k / LawPoints;
        law[k] = d.Density(speeds[k]);
        highest = std::max(highest, law[k]);
    }
    law_->setData(speeds, law, true);
    const bool system = selection != TPhaseSelection::All;
    if (system) {
        QVector<double> systemLaw(LawPoints + 1);
        for (int k = 0; k <= LawPoints; ++k) {
            systemLaw[k] = d.SystemDensity(speeds[k]);
            highest = std::max(highest, systemLaw[k]);
        }
        systemLaw_->setData(speeds, systemLaw, true);
        systemLaw_->setName(Translated(MolvexAnalysis::SystemLawCaption(d)));
    }
    if (systemLaw_->visible() != system) {
        systemLaw_->setVisible(system);
        UpdateLegends();
    }
    bars_->setName(Translated(MolvexAnalysis::HistogramCaption(selection, d)));
    law_->setName(Translated(MolvexAnalysis::LawCaption(selection, d)));
    QCPAxisRect* rect = rects_[3];
    // Followed every frame, so that a zoom given back finds the top the data have now.
    const double valueTop = histogramTop_.Follow(highest);
    if (!zoom_->Zoomed(rect)) {
        rect->axis(QCPAxis::atBottom)->setRange(0, top > 0 ? top : 1);
        rect->axis(QCPAxis::atLeft)->setRange(0, valueTop);
    }
    UpdateHFunction();
}

// A point each redraw while a run has samples, from the last one's bins.
void TPlotTab::UpdateHFunction()
{
    if (!hFunction_) return;
    if (histogram_.Iterations() > 0 && hTimes_.size() < LongestHFunction) {
        const MolvexAnalysis::TSpeedDistribution all = histogram_.Distribution(TPhaseSelection::All, false);
        const double time = static_cast<double>(run_.Model().ModelTime);
        if (hTimes_.isEmpty() || time > hTimes_.back()) {
            hTimes_ << time;
            hValues_ << MolvexAnalysis::HFunction(all.Counts);
            hFunction_->setData(hTimes_, hValues_, true);
        }
    }
    if (hTimes_.isEmpty() || zoom_->Zoomed(rects_[3])) return;
    QCPAxisRect* rect = rects_[3];
    rect->axis(QCPAxis::atTop)->setRange(0, hTimes_.back() > 0 ? hTimes_.back() : 1);
    const auto [low, high] = std::minmax_element(hValues_.cbegin(), hValues_.cend());
    rect->axis(QCPAxis::atRight)->setRange(*low - 0.1, std::max(*high, *low + 0.1) + 0.1);
}

void TPlotTab::ClearHFunction()
{
    hTimes_.clear();
    hValues_.clear();
    if (hFunction_) hFunction_->data()->clear();
}

void TPlotTab::Clear()
{
    recorder_.Clear();
    appliedEvery_ = recorder_.Every();
    histogramTop_.Reset();
    histogram_.Clear();
    ClearHFunction();
    marks_.RunStarted();
    if (shown_) shown_->RunStarted(run_.Model());
    unsaved_ = false;
    rebuild_ = true;
    Redraw();
}

void TPlotTab::SaveCsv()
{
    const auto choice =
        AskCsvFile(this, SaveDialogHook, QString(), SuggestedSavePath(QString()) + QStringLiteral(".csv"));
    if (!choice) return;
    std::ostringstream table;
    const MolvexAnalysis::TCsvFormat format(choice->second, run_.DecimalSeparator(), WindowCaptionWords());
    std::vector<std::string> comments;
    if (runParameters_) {
        comments = MolvexAnalysis::ParameterLines(*runParameters_);
        for (std::string& line : MolvexAnalysis::ReplayLines(run_.Engine().Seed(), run_.Engine().Events()))
            comments.push_back(std::move(line));
    }
    if (shown_) {
        // As a recording has them: comment lines a reader skips, between the preamble and the header.
        table << format.Preamble();
        for (const std::string& comment : comments) table << "# " << comment << "\r\n";
        shown_->WriteCsv(table, format);
    } else {
        MolvexAnalysis::WriteRecordingCsv(table, format, recorder_, run_.Engine().Events(), comments);
    }
    if (SaveText(report_, choice->first, table.str())) unsaved_ = false;
}

void TPlotTab::SaveImage()
{
    const auto file =
        AskImageFile(this, SaveDialogHook, QString(), SuggestedSavePath(QString()) + QStringLiteral(".png"));
    if (!file) return;
    Redraw();
    SaveCaptionedImage(shown_ ? shown_->Chart() : *chart_, *file, ParametersCaption(), report_);
}

// The parameters as molvex-sim takes them, a few to a line across the image.
QString TPlotTab::ParametersCaption() const
{
    if (!runParameters_) return QString();
    constexpr int PerLine = 6;
    QStringList lines{tr("Параметры прогона:")};
    QStringList line;
    for (const std::string& parameter : MolvexAnalysis::ParameterLines(*runParameters_)) {
        line << QString::fromStdString(parameter);
        if (line.size() == PerLine) {
            lines << line.join(QStringLiteral(";  "));
            line.clear();
        }
    }
    if (!line.isEmpty()) lines << line.join(QStringLiteral(";  "));
    return lines.join(QLatin1Char('\n'));
}

void TPlotTab::UpdateNotices()
{
    const MolvexAnalysis::TCurveColumns& first = series_[0].columns;
    QString text;
    if (recorder_.Count() > 0 && first.HasRange() && first.LowestX() == first.HighestX()) {
        const int column = xColumn_->currentIndex();
        const QString value = QString::number(first.LowestX(), 'g', 6)
                                  .replace(QLatin1Char('.'), QChar::fromLatin1(run_.DecimalSeparator()));
        text =
            tr("«%1» не меняется в этой записи (всё время %2):\nвсе точки на одной вертикали. Выберите другую ось X.")
                .arg(xColumn_->itemText(column), value);
    }
    for (QCPTextElement* notice : notices_) ShowNotice(*notice, text);
}

void TPlotTab::UpdateEveryNote()
{
    const bool waiting = every_->value() != appliedEvery_ && recorder_.Count() > 0;
    everyNote_->setText(waiting ? tr("k = %1 — со следующего старта или «Очистить»").arg(every_->value()) : QString());
}

void TPlotTab::SetPalette(TPlotPalette palette)
{
    if (palette == palette_) return;
    palette_ = palette;
    ApplyPalette(*chart_, palette);
    if (shown_) {
        ApplyPalette(shown_->Chart(), palette);
        shown_->Chart().replot(QCustomPlot::rpQueuedReplot);
    }
    // The clouds' dots are drawn once, in their graph's colour.
    ApplyCurveStyle();
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace MolvexMain
