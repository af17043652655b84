/*
 * Draws and exports six kinds of measurement of a running model, each as a view that pairs an
 * observer with a chart. A view builds its axis rects, graphs and legends once, in its
 * constructor; RunStarted and IterationDone feed the observer, Draw copies the values gathered so
 * far into the graphs, and WriteCsv prints them. Views against time keep their own thinned rows,
 * while the others ask the observer for its current result whenever they draw or write. The axes
 * follow the data until the user zooms a rect. The table at the end pairs each caption with the
 * function that makes its view.
 */
#include "MeasuredPlots.hpp"

#include "HeatingCurve.hpp"
#include "Observables.hpp"
#include "PlotLook.hpp"
#include "ThinnedSeries.hpp"

#include <qcustomplot.h>

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace MolvexMain {

namespace {

using MolvexAnalysis::TBlockAverage;
using MolvexAnalysis::TCsvFormat;
using MolvexAnalysis::TStructuralState;
using MolvexAnalysis::TThinnedSeries;

// Stands for "not measured": Number shows it as a dash, the isfinite tests catch it, and a
// QCustomPlot line breaks at it instead of dropping to zero.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
// Rows of a time series a view keeps: a few points a pixel column of the chart.
constexpr std::size_t SeriesRows = 4096;
// The observers that pass over the pairs sample every k-th iteration, as molvex-sim's do.
constexpr int PairEvery = 10;

// The explicit conversion lets a Real stand in a braced row of doubles, where an implicit
// narrowing would not compile.
double D(MolvexCore::Real value) { return static_cast<double>(value); }

const QColor Red(200, 30, 30);
const QColor Blue(30, 60, 200);
const QColor Green(0, 140, 0);
const QColor Black(0, 0, 0);
const QColor Grey(120, 120, 120);
// The structural states, solid, liquid and gas: as the small scene's colouring has them.
const std::array<QColor, 3> StateColours{QColor(30, 60, 200), QColor(0, 150, 110), QColor(220, 120, 0)};
// The states in the order of StateColours, of the legends and of the tables' columns (the
// enumeration's own order differs).
constexpr std::array<TStructuralState, 3> ShownStates{TStructuralState::Solid, TStructuralState::Liquid,
                                                      TStructuralState::Gas};

// An axis rect in row `row` of the chart, its legend above it, at most `columns` captions to a
// row; the rects of a chart lined up on their left and right.
QCPAxisRect* AddRect(QCustomPlot& chart, int row, const QString& x, const QString& y, int columns = 2)
{
    auto* rect = new QCPAxisRect(&chart);
    chart.plotLayout()->addElement(row, 0, rect);
    // The margin group is a child of the chart, so the first call makes it and later calls find it
    // again. A second group would let the rects' left and right edges drift apart when their tick
    // labels differ in width.
    auto* margins = chart.findChild<QCPMarginGroup*>();
    if (margins == nullptr) margins = new QCPMarginGroup(&chart);
    rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    rect->axis(QCPAxis::atBottom)->setLabel(x);
    rect->axis(QCPAxis::atLeft)->setLabel(y);
    auto* legend = new QCPLegend;
    PlaceLegendAbove(*rect, *legend, columns);
    // A layer is looked up by name in the legend's parent plot. This legend is made without one
    // and gets it on joining the layout, so the call has to follow PlaceLegendAbove.
    legend->setLayer(QStringLiteral("legend"));
    legend->setRowSpacing(-3);
    return rect;
}

// The legend PlaceLegendAbove put above `rect`.
QCPLegend* LegendOf(QCPAxisRect* rect)
{
    // The rect sits in a small grid of its own whose cell (0, 0) holds the legend. A rect placed
    // in any other way gives null here.
    auto* cell = qobject_cast<QCPLayoutGrid*>(rect->layout());
    return cell ? qobject_cast<QCPLegend*>(cell->element(0, 0)) : nullptr;
}

QCPGraph* AddGraph(QCustomPlot& chart, QCPAxisRect* rect, const QColor& colour, Qt::PenStyle style = Qt::SolidLine,
                   int width = 1)
{
    QCPGraph* graph = chart.addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    graph->setPen(QPen(colour, width, style));
    // The graph belongs in the legend of its own rect, not in a chart-wide one, so that a chart
    // with two rects explains each curve beside it.
    graph->removeFromLegend();
    graph->addToLegend(LegendOf(rect));
    return graph;
}

// A clean chart: no default rect, no legend of its own.
void PrepareChart(QCustomPlot& chart)
{
    // Clearing deletes every element of the layout, the default axis rect and the chart's legend
    // among them, so this has to run before the first rect is added.
    chart.plotLayout()->clear();
    chart.plotLayout()->setRowSpacing(0);
    chart.setAutoAddPlottableToLegend(false);
}

// With a point: the tab writes the numbers of every caption with its separator.
QString Number(double value) { return std::isfinite(value) ? QString::number(value, 'g', 3) : QStringLiteral("—"); }

// "3.44 ± 0.05": the mean with its standard error, or the mean alone while no error is known.
QString MeanText(const TBlockAverage& average)
{
    const double error = average.StandardError();
    if (!std::isfinite(error)) return Number(average.Mean());
    return QStringLiteral("%1 ± %2").arg(Number(average.Mean()), Number(error));
}

// A column of a series against its first, the time.
void ShowColumn(QCPGraph* graph, const TThinnedSeries& series, std::size_t column)
{
    QVector<double> x(static_cast<qsizetype>(series.Rows()));
    QVector<double> y(static_cast<qsizetype>(series.Rows()));
    for (std::size_t r = 0; r < series.Rows(); ++r) {
        x[static_cast<qsizetype>(r)] = series.At(r, 0);
        y[static_cast<qsizetype>(r)] = series.At(r, column);
    }
    // Rows are added as the model time advances, so the keys are in order already and the true
    // spares QCustomPlot a sort. An empty series empties the graph.
    graph->setData(x, y, true);
}

// The mean as a line over [from, to] with the standard error as bars at its ends.
void ShowMean(QCPGraph* mean, QCPErrorBars* bars, const TBlockAverage& average, double from, double to)
{
    // The negated comparison also catches a NaN bound, which from > to would let through. Equal
    // bounds pass: with a single row the mean is drawn as a line of no length.
    if (average.Samples() == 0 || !(to >= from)) {
        mean->data()->clear();
        bars->data()->clear();
        return;
    }
    mean->setData({from, to}, {average.Mean(), average.Mean()}, true);
    const double error = average.StandardError();
    // QCPErrorBars matches errors to the points of its data plottable by index, so the two ends of
    // the line need two errors. While no error is known the line stays and the bars of an earlier
    // draw are removed.
    if (std::isfinite(error))
        bars->setData(QVector<double>{error, error});
    else
        bars->data()->clear();
}

// Bars that take their positions from the points of `mean` and add only the lengths. The colour is
// copied from its pen, so the pen must be set before this call. They get no legend entry, since
// the caption of the mean already gives the error as a number. The chart owns them.
QCPErrorBars* ErrorBarsOn(QCPGraph* mean)
{
    auto* bars = new QCPErrorBars(mean->keyAxis(), mean->valueAxis());
    bars->setDataPlottable(mean);
    bars->setPen(mean->pen().color());
    bars->setWhiskerWidth(10);
    bars->removeFromLegend();
    return bars;
}

// The value range of the shown graphs, widened by a tenth; the time axis over the series. A rect
// the user has zoomed or moved keeps its range: false then, for the caller to keep it too.
bool Rescale(QCPAxisRect* rect)
{
    if (const TPlotZoom* zoom = TPlotZoom::Of(*rect); zoom && zoom->Zoomed(rect)) return false;
    // The first plottable with data sets the key range and later ones only widen it: [0, 5]
    // followed by [2, 8] ends as [0, 8]. Empty plottables are skipped, and if all are empty the
    // axis keeps its range.
    bool first = true;
    for (QCPAbstractPlottable* plottable : rect->plottables()) {
        bool found = false;
        const QCPRange keys = plottable->getKeyRange(found);
        if (!found) continue;
        if (first)
            rect->axis(QCPAxis::atBottom)->setRange(keys);
        else
            rect->axis(QCPAxis::atBottom)
                ->setRange(QCPRange(std::min(keys.lower, rect->axis(QCPAxis::atBottom)->range().lower),
                                    std::max(keys.upper, rect->axis(QCPAxis::atBottom)->range().upper)));
        first = false;
    }
    // Runs after the key range is final, because the last argument limits the search to values
    // inside it. The first plottable may shrink the value axis, the others can only enlarge it;
    // otherwise each would undo the range of the one before.
    for (QCPAbstractPlottable* plottable : rect->plottables())
        plottable->rescaleValueAxis(plottable != rect->plottables().first(), true);
    QCPAxis* values = rect->axis(QCPAxis::atLeft);
    // Scaling about the centre spreads the tenth over both ends: [0, 10] becomes [-0.5, 10.5].
    // Views whose values start at zero set the lower end back afterwards.
    values->scaleRange(1.1, values->range().center());
    return true;
}

// A caption of a table, translated in the views' context.
QString ViewText(const char* russian) { return QCoreApplication::translate("MolvexMain::TMeasuredView", russian); }

// The CSV column names bypass the translation, so a file has the same header in either interface
// language.
std::vector<std::string> Keys(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// Header and series are paired by position alone, so the names must follow the order in which the
// rows were filled. The rows are those the chart shows, already thinned; an empty series leaves
// just the header.
void WriteSeries(std::ostream& out, const TCsvFormat& format, const std::vector<std::string>& header,
                 const TThinnedSeries& series)
{
    out << format.HeaderLine(header);
    std::vector<std::string> fields(series.Columns());
    for (std::size_t r = 0; r < series.Rows(); ++r) {
        for (std::size_t c = 0; c < series.Columns(); ++c) fields[c] = format.Number(series.At(r, c));
        out << format.DataLine(fields);
    }
}

// Pressure from the walls and from the virial, and Z, each with its block-averaged mean.
class TPressureView final : public TMeasuredView {
public:
    explicit TPressureView(QCustomPlot& chart) : TMeasuredView(chart)
    {
        PrepareChart(chart);
        pressureRect_ = AddRect(chart, 0, QCoreApplication::translate("MolvexMain::TMeasuredView", "Время, с"),
                                QCoreApplication::translate("MolvexMain::TMeasuredView", "Давление, дин/см"));
        zRect_ = AddRect(chart, 1, QCoreApplication::translate("MolvexMain::TMeasuredView", "Время, с"),
                         QCoreApplication::translate("MolvexMain::TMeasuredView", "Z = PA / NkT"));
        // Each mean repeats the colour of its curve, dashed and wider, so that the pairs can be
        // told apart by colour.
        wall_ = AddGraph(chart, pressureRect_, Red);
        virial_ = AddGraph(chart, pressureRect_, Blue);
        wallMean_ = AddGraph(chart, pressureRect_, Red, Qt::DashLine, 2);
        virialMean_ = AddGraph(chart, pressureRect_, Blue, Qt::DashLine, 2);
        z_ = AddGraph(chart, zRect_, Black);
        zMean_ = AddGraph(chart, zRect_, Black, Qt::DashLine, 2);
        ideal_ = AddGraph(chart, zRect_, Grey, Qt::DotLine);
        // Names that stay the same are set here. Those of the means carry measured numbers, so
        // Draw sets them again each time.
        ideal_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "идеальный газ, Z = 1"));
        wall_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "по ударам о стенки"));
        virial_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "по вириалу"));
        z_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "Z по вириалу"));
        // The error bars copy the pen colour of their mean, which is why they come after all the
        // graphs.
        wallErrors_ = ErrorBarsOn(wallMean_);
        virialErrors_ = ErrorBarsOn(virialMean_);
        zErrors_ = ErrorBarsOn(zMean_);
    }

    void RunStarted(const MolvexCore::TModel& model) override
    {
        pressure_.RunStarted(model);
        series_.Clear();
        // Counts the virial samples already turned into rows, so it starts over together with the
        // series.
        taken_ = 0;
    }

    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        pressure_.IterationDone(model, readouts);
        // The observer is shown each iteration but samples only some of them, and a new sample is
        // recognised by its count. If the count is still 7, nothing has been measured since the
        // last row and none is added; at 8 a row follows. Without this test the series would fill
        // with repeated values.
        if (pressure_.VirialPressure().Samples() == taken_) return;
        taken_ = pressure_.VirialPressure().Samples();
        // Until a wall sample exists and a molecule has hit a wall, the column holds NaN. The row
        // is still added, so the virial and Z curves start while the wall curve has a gap.
        const double wall = pressure_.WallPressure().Samples() > 0 && pressure_.HitsSeen() > 0
                                ? pressure_.LastWallPressure()
                                : NotANumber;
        // The order of the values is the contract with Draw, which reads columns 1, 2 and 3, and
        // with the header in WriteCsv. A new value needs the column count of series_ changed too.
        const std::array<double, 4> row{D(model.ModelTime), wall, pressure_.LastVirialPressure(),
                                        pressure_.LastVirialZ()};
        series_.Add(row);
    }

    void Draw() override
    {
        ShowColumn(wall_, series_, 1);
        ShowColumn(virial_, series_, 2);
        ShowColumn(z_, series_, 3);
        // The means and the ideal line span the first to the last kept row. With no rows both
        // bounds are 0: the ideal line shrinks to a point, and ShowMean clears what has no
        // samples.
        const double from = series_.Rows() > 0 ? series_.At(0, 0) : 0;
        const double to = series_.Rows() > 0 ? series_.At(series_.Rows() - 1, 0) : 0;
        ShowMean(wallMean_, wallErrors_, pressure_.WallPressure(), from, to);
        ShowMean(virialMean_, virialErrors_, pressure_.VirialPressure(), from, to);
        ShowMean(zMean_, zErrors_, pressure_.VirialZ(), from, to);
        ideal_->setData({from, to}, {1.0, 1.0}, true);
        const QString averaged =
            QCoreApplication::translate("MolvexMain::TMeasuredView", "(среднее ± ст. ошибка среднего)");
        // Without a hit the walls have measured nothing yet, which is not a pressure of zero.
        if (pressure_.HitsSeen() == 0) {
            // Takes back what ShowMean may have drawn just above, so this branch must stay after
            // those calls.
            wallMean_->data()->clear();
            wallErrors_->data()->clear();
            wallMean_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "стенки: ударов еще не было"));
        } else {
            wallMean_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "стенки: %1 %2")
                                   .arg(MeanText(pressure_.WallPressure()), averaged));
        }
        virialMean_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "вириал: %1 %2")
                                 .arg(MeanText(pressure_.VirialPressure()), averaged));
        zMean_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "Z: %1 %2")
                            .arg(MeanText(pressure_.VirialZ()), averaged));
        // Comes last because Rescale reads the data the graphs hold at this moment; earlier it
        // would fit the axes to the previous draw.
        Rescale(pressureRect_);
        Rescale(zRect_);
    }

    void WriteCsv(std::ostream& out, const TCsvFormat& format) const override
    {
        WriteSeries(out, format, Keys({"time", "P_wall", "P_virial", "Z"}), series_);
    }

private:
    MolvexAnalysis::TPressureObserver pressure_{100, PairEvery, 10};
    TThinnedSeries series_{4, SeriesRows}; // time, P_wall, P_virial, Z
    std::int64_t taken_ = 0;
    QCPAxisRect* pressureRect_;
    QCPAxisRect* zRect_;
    QCPGraph *wall_, *virial_, *wallMean_, *virialMean_, *z_, *zMean_, *ideal_;
    QCPErrorBars *wallErrors_, *virialErrors_, *zErrors_;
};

// g(r) of all molecules and from the molecules of each structural state.
constexpr std::array<const char*, 3> StateNames{QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "от твердых"),
                                                QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "от жидких"),
                                                QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "от газа")};

// Keeps no rows of its own: Draw and WriteCsv both read the bins of pair_ as they stand. One index
// s runs through states_, StateColours, StateNames and ShownStates, so a change of order in one
// must be made in the others.
class TPairView final : public TMeasuredView {
public:
    explicit TPairView(QCustomPlot& chart) : TMeasuredView(chart)
    {
        PrepareChart(chart);
        rect_ = AddRect(chart, 0, QCoreApplication::translate("MolvexMain::TMeasuredView", "Расстояние r, R0"),
                        QCoreApplication::translate("MolvexMain::TMeasuredView", "g(r)"), 3);
        all_ = AddGraph(chart, rect_, Black, Qt::SolidLine, 2);
        all_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "все молекулы"));
        for (std::size_t s = 0; s < states_.size(); ++s) {
            states_[s] = AddGraph(chart, rect_, StateColours[s]);
            states_[s]->setName(ViewText(StateNames[s]));
        }
        ideal_ = AddGraph(chart, rect_, Grey, Qt::DotLine);
        ideal_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "без взаимодействия, g = 1"));
    }

    void RunStarted(const MolvexCore::TModel& model) override { pair_.RunStarted(model); }
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        pair_.IterationDone(model, readouts);
    }

    void Draw() override
    {
        const int bins = pair_.Bins();
        QVector<double> r(bins), g(bins);
        for (int b = 0; b < bins; ++b) {
            r[b] = pair_.BinCentre(b);
            g[b] = pair_.G(b);
        }
        all_->setData(r, g, true);
        // The vector g is reused for each state. setData copies the points into the graph, so
        // overwriting g leaves the curves already set as they are.
        for (std::size_t s = 0; s < states_.size(); ++s) {
            const TStructuralState state = ShownStates[s];
            bool seen = false;
            for (int b = 0; b < bins; ++b) {
                g[b] = pair_.G(state, b);
                seen = seen || g[b] > 0;
            }
            // A state no molecule was in has no curve, not a line at zero, and its legend says so.
            if (seen)
                states_[s]->setData(r, g, true);
            else
                states_[s]->data()->clear();
            // Set on each draw, not once, because a state can turn up in the middle of a run and
            // its caption must then lose the notice.
            states_[s]->setName(
                seen ? ViewText(StateNames[s])
                     : QCoreApplication::translate("MolvexMain::TMeasuredView", "%1: таких молекул не было")
                           .arg(ViewText(StateNames[s])));
        }
        // The line runs from zero over the width of all the bins, so the distance axis covers the
        // whole histogram even though the curves begin and end at bin centres.
        ideal_->setData({0.0, bins * pair_.BinWidth()}, {1.0, 1.0}, true);
        // Rescale's margin reaches below zero: values from 0 to 3 give -0.15 to 3.15. The lower
        // end is put back to 0, but only if Rescale moved the axes, so that a user's zoom
        // survives.
        if (Rescale(rect_)) rect_->axis(QCPAxis::atLeft)->setRangeLower(0);
    }

    void WriteCsv(std::ostream& out, const TCsvFormat& format) const override
    {
        // The last three names follow ShownStates, since the loop below writes state s to field 2
        // + s: liquid, with s = 1, goes to field 3. A state without molecules keeps its column
        // here, though the chart drops its curve.
        out << format.HeaderLine(Keys({"r", "g", "g_solid", "g_liquid", "g_gas"}));
        std::vector<std::string> fields(5);
        for (int b = 0; b < pair_.Bins(); ++b) {
            fields[0] = format.Number(pair_.BinCentre(b));
            fields[1] = format.Number(pair_.G(b));
            for (std::size_t s = 0; s < ShownStates.size(); ++s)
                fields[2 + s] = format.Number(pair_.G(ShownStates[s], b));
            out << format.DataLine(fields);
        }
    }

private:
    MolvexAnalysis::TPairDistribution pair_{8, 0.05, PairEvery};
    QCPAxisRect* rect_;
    QCPGraph *all_, *ideal_;
    std::array<QCPGraph*, 3> states_{};
};

// The mean squared displacement against the lag, with the diffusive line 4 D t, and the velocity
// autocorrelation whose integral gives D again.
class TDiffusionView final : public TMeasuredView {
public:
    explicit TDiffusionView(QCustomPlot& chart) : TMeasuredView(chart)
    {
        PrepareChart(chart);
        msdRect_ = AddRect(chart, 0, QCoreApplication::translate("MolvexMain::TMeasuredView", "Время t, с"),
                           QCoreApplication::translate("MolvexMain::TMeasuredView", "СКС, см²"));
        vacfRect_ = AddRect(chart, 1, QCoreApplication::translate("MolvexMain::TMeasuredView", "Время t, с"),
                            QCoreApplication::translate("MolvexMain::TMeasuredView", "⟨v(0)·v(t)⟩, см²/с²"));
        // The fitted line and the velocity curve get captions with numbers in Draw; the name given
        // here to msd_ stays.
        msd_ = AddGraph(chart, msdRect_, Blue, Qt::SolidLine, 2);
        msd_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "среднеквадратичное смещение"));
        line_ = AddGraph(chart, msdRect_, Red, Qt::DashLine);
        vacf_ = AddGraph(chart, vacfRect_, Black);
        vacf_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "автокорреляция скорости"));
    }

    void RunStarted(const MolvexCore::TModel& model) override { diffusion_.RunStarted(model); }
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        diffusion_.IterationDone(model, readouts);
    }

    void Draw() override
    {
        QVector<double> t, msd, vacf;
        // Lag 0 is included once a later lag has been measured. Before that the loop does not run
        // and both curves are empty.
        for (int lag = 0; lag < Lags(); ++lag) {
            t << diffusion_.LagTime(lag);
            msd << diffusion_.Msd(lag);
            vacf << diffusion_.Vacf(lag);
        }
        msd_->setData(t, msd, true);
        vacf_->setData(t, vacf, true);
        // The fitted line where it was fitted: the ballistic start lies below it, so a line 4Dt from
        // the origin would not meet the curve at all.
        const MolvexAnalysis::TDiffusionObserver::TMsdLine fit = diffusion_.MsdLine();
        // Two points are enough for a straight line. With a slope of 2 and an intercept of -1
        // fitted from 3 to 5, it goes from (3, 5) to (5, 9). Without a fit the graph is cleared,
        // so that a line from an earlier draw does not linger.
        if (fit.Found)
            line_->setData({fit.From, fit.To},
                           {fit.Intercept + fit.Slope * fit.From, fit.Intercept + fit.Slope * fit.To}, true);
        else
            line_->data()->clear();
        // The caption stays in the legend even without a fit; Number then shows a dash if D is not
        // finite.
        line_->setName(
            QCoreApplication::translate("MolvexMain::TMeasuredView", "4Dt + b на участке подгонки, D по СКС = %1 см²/с")
                .arg(Number(diffusion_.DiffusionMsd())));
        vacf_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView",
                                                   "автокорреляция скорости, D по Грину — Кубо = %1 см²/с")
                           .arg(Number(diffusion_.DiffusionGreenKubo())));
        Rescale(msdRect_);
        Rescale(vacfRect_);
    }

    void WriteCsv(std::ostream& out, const TCsvFormat& format) const override
    {
        // Writes the same lags as the chart shows. The fitted line and the two values of D are not
        // part of the file.
        out << format.HeaderLine(Keys({"t", "msd", "vacf"}));
        std::vector<std::string> fields(3);
        for (int lag = 0; lag < Lags(); ++lag) {
            fields[0] = format.Number(diffusion_.LagTime(lag));
            fields[1] = format.Number(diffusion_.Msd(lag));
            fields[2] = format.Number(diffusion_.Vacf(lag));
            out << format.DataLine(fields);
        }
    }

private:
    // The lags measured so far: up to the last with a displacement.
    int Lags() const
    {
        // Finds the last lag with a positive displacement and returns one more, as a count. If
        // lags 1 to 5 have one and the rest do not, the result is 6 and the callers' loops cover 0
        // to 5. A zero in between does not cut the curve short. With nothing measured the result
        // is 0.
        int lags = 0;
        for (int lag = 1; lag < diffusion_.Lags(); ++lag)
            if (diffusion_.Msd(lag) > 0) lags = lag + 1;
        return lags;
    }

    MolvexAnalysis::TDiffusionObserver diffusion_{0, 300};
    QCPAxisRect *msdRect_, *vacfRect_;
    QCPGraph *msd_, *line_, *vacf_;
};

// The counts by structure over the run.
class TStructureView final : public TMeasuredView {
public:
    explicit TStructureView(QCustomPlot& chart) : TMeasuredView(chart)
    {
        PrepareChart(chart);
        rect_ = AddRect(chart, 0, QCoreApplication::translate("MolvexMain::TMeasuredView", "Время, с"),
                        QCoreApplication::translate("MolvexMain::TMeasuredView", "Количество молекул"));
        // QT_TRANSLATE_NOOP only marks the literals for extraction and leaves them in Russian;
        // ViewText looks them up at run time. Both must name the same context, or the lookup finds
        // nothing and the Russian text is shown.
        const std::array<const char*, 3> names{QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "твердые"),
                                               QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "жидкие"),
                                               QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "газ")};
        for (std::size_t s = 0; s < graphs_.size(); ++s) {
            graphs_[s] = AddGraph(chart, rect_, StateColours[s], Qt::SolidLine, 2);
            graphs_[s]->setName(ViewText(names[s]));
        }
    }

    void RunStarted(const MolvexCore::TModel& model) override
    {
        structure_.RunStarted(model);
        series_.Clear();
        // The starting state gets a row too, so the curves begin at the start of the run and not
        // at the first sampled iteration. The observer must have seen the model by now, because
        // Take reads its counts, and the series must be empty.
        Take(model);
    }

    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        structure_.IterationDone(model, readouts);
        // Uses the interval structure_ was built with: iterations 20 and 30 give a row, 25 does
        // not. The observer goes first so that Take reads its counts after this iteration.
        if (model.Iteration % PairEvery == 0) Take(model);
    }

    void Draw() override
    {
        // Column 0 is the time, so state s is in column 1 + s.
        for (std::size_t s = 0; s < graphs_.size(); ++s) ShowColumn(graphs_[s], series_, 1 + s);
        // The value range Rescale found is replaced by a fixed one, from zero to five percent
        // above the number of molecules, so the scale does not jump as the counts change. Rescale
        // is still needed for the time axis and to tell whether the user has zoomed.
        if (Rescale(rect_)) rect_->axis(QCPAxis::atLeft)->setRange(0, MolvexCore::MoleculeCount * 1.05);
    }

    void WriteCsv(std::ostream& out, const TCsvFormat& format) const override
    {
        WriteSeries(out, format, Keys({"time", "solid", "liquid", "gas"}), series_);
    }

private:
    void Take(const MolvexCore::TModel& model)
    {
        // The counts go in the order of StateColours, on which the 1 + s in Draw and the header in
        // WriteCsv depend. The casts are needed because integers would narrow inside the braces.
        const std::array<double, 4> row{D(model.ModelTime), double(structure_.Count(TStructuralState::Solid)),
                                        double(structure_.Count(TStructuralState::Liquid)),
                                        double(structure_.Count(TStructuralState::Gas))};
        series_.Add(row);
    }

    MolvexAnalysis::TStructureObserver structure_{PairEvery};
    TThinnedSeries series_{4, SeriesRows}; // time, solid, liquid, gas
    QCPAxisRect* rect_;
    std::array<QCPGraph*, 3> graphs_{};
};

// Molecules per horizontal slab against the height over the bottom, beside the barometric formula.
class TBarometricView final : public TMeasuredView {
public:
    explicit TBarometricView(QCustomPlot& chart) : TMeasuredView(chart)
    {
        PrepareChart(chart);
        rect_ = AddRect(chart, 0, QCoreApplication::translate("MolvexMain::TMeasuredView", "Высота над дном, см"),
                        QCoreApplication::translate("MolvexMain::TMeasuredView", "Молекул в слое"));
        // Bars are not a graph, so AddGraph cannot make them. The constructor registers them with
        // the chart of the axes, which then owns them, and the legend entry is added by hand
        // because PrepareChart has switched the automatic ones off.
        measured_ = new QCPBars(rect_->axis(QCPAxis::atBottom), rect_->axis(QCPAxis::atLeft));
        measured_->setPen(QPen(QColor(70, 110, 170)));
        measured_->setBrush(QColor(120, 160, 220, 160));
        measured_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "измерено"));
        measured_->addToLegend(LegendOf(rect_));
        predicted_ = AddGraph(chart, rect_, Red, Qt::SolidLine, 2);
        predicted_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
        predicted_->setName(QCoreApplication::translate("MolvexMain::TMeasuredView", "n(0)·exp(−mgh/kT)"));
    }

    void RunStarted(const MolvexCore::TModel& model) override
    {
        profile_.RunStarted(model);
        // Read once a run; the heights, the bar width and the height axis are all derived from it.
        side_ = D(model.VesselSize);
    }
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        profile_.IterationDone(model, readouts);
    }

    void Draw() override
    {
        QVector<double> height, measured, predicted;
        for (int slab = 0; slab < profile_.Slabs(); ++slab) {
            height << Height(slab);
            measured << profile_.Measured(slab);
            predicted << profile_.Predicted(slab);
        }
        // The width is in units of the height axis and leaves a gap of a tenth between bars: a
        // side of 10 with 5 slabs gives bars of 1.8 in slabs of 2. It is set here because the side
        // is unknown until a run starts.
        measured_->setWidth(side_ / profile_.Slabs() * 0.9);
        // Slab 0 is the top one, so the heights fall as the index grows: a side of 10 with 5 slabs
        // gives 9, 7, 5, 3, 1. The false tells QCustomPlot to sort them; with true it would take
        // them for ascending, which its searches by key rely on.
        measured_->setData(height, measured, false);
        predicted_->setData(height, predicted, false);
        if (Rescale(rect_)) {
            // Shows the vessel from bottom to top and not just the span of the bars. Before the
            // first run the side is 0, and QCustomPlot ignores a range of no length, so 1 takes
            // its place.
            rect_->axis(QCPAxis::atBottom)->setRange(0, side_ > 0 ? side_ : 1);
            rect_->axis(QCPAxis::atLeft)->setRangeLower(0);
        }
    }

    void WriteCsv(std::ostream& out, const TCsvFormat& format) const override
    {
        out << format.HeaderLine(Keys({"height", "measured", "predicted"}));
        std::vector<std::string> fields(3);
        // Rows go by slab index, from the highest slab down to the lowest.
        for (int slab = 0; slab < profile_.Slabs(); ++slab) {
            fields[0] = format.Number(Height(slab));
            fields[1] = format.Number(profile_.Measured(slab));
            fields[2] = format.Number(profile_.Predicted(slab));
            out << format.DataLine(fields);
        }
    }

private:
    // The slabs run from the top (Y = 0); a slab's centre over the bottom.
    double Height(int slab) const { return side_ * (1 - (slab + 0.5) / profile_.Slabs()); }

    MolvexAnalysis::TBarometricObserver profile_{5, PairEvery};
    double side_ = 0;
    QCPAxisRect* rect_;
    QCPBars* measured_;
    QCPGraph* predicted_;
};

// The system's temperature and its molecules by structure against the energy supplied per
// molecule, with the stretch where the condensed molecules go over into the gas shaded and read.
class THeatingView final : public TMeasuredView {
public:
    explicit THeatingView(QCustomPlot& chart) : TMeasuredView(chart)
    {
        PrepareChart(chart);
        const QString supplied =
            QCoreApplication::translate("MolvexMain::TMeasuredView", "Подведенная энергия, U0 на молекулу");
        temperatureRect_ =
            HeatingRect(0, supplied, QCoreApplication::translate("MolvexMain::TMeasuredView", "Температура, K"),
                        temperatureLegend_);
        countsRect_ = HeatingRect(
            1, supplied, QCoreApplication::translate("MolvexMain::TMeasuredView", "Количество молекул"), countsLegend_);
        temperature_ = HeatingGraph(temperatureRect_, temperatureLegend_, Red, 2);
        temperature_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
        temperature_->setName(
            QCoreApplication::translate("MolvexMain::TMeasuredView", "T системы (среднее по бину подвода)"));
        // This graph gets no data. It is there for its legend entry: the pen and brush make an
        // icon that looks like the band, and the name carries the numbers read from the
        // transition.
        transition_ = HeatingGraph(temperatureRect_, temperatureLegend_, BandEdge, 1);
        transition_->setBrush(BandFill);
        const std::array<const char*, 3> names{QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "твердые"),
                                               QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "жидкие"),
                                               QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "газ")};
        for (std::size_t s = 0; s < counts_.size(); ++s) {
            counts_[s] = HeatingGraph(countsRect_, countsLegend_, StateColours[s], 2);
            counts_[s]->setName(ViewText(names[s]));
        }
        // One band for each rect, so that the transition can be followed from the temperature down
        // to the counts; Draw moves them together.
        for (QCPAxisRect* rect : {temperatureRect_, countsRect_}) bands_.push_back(AddBand(rect));
        notice_ = AddNotice(*temperatureRect_);
    }

    void RunStarted(const MolvexCore::TModel& model) override
    {
        curve_.RunStarted(model);
        // Turns an energy in units of U0 into kelvins: with a factor of 120, a latent heat of 2 U0
        // per molecule is also shown as 240 K.
        kelvinPerU0_ = D(model.U0) / D(model.Boltzmann);
        // NaN means no iteration has been seen, and Supplying is then false. Without the reset a
        // new run would count its supply from the start of the previous one.
        firstSupply_ = lastSupply_ = NotANumber;
    }

    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override
    {
        curve_.IterationDone(model, readouts);
        // The first iteration of a run fixes the baseline, and later ones move only lastSupply_.
        // Their difference is what Supplying compares with a bin.
        lastSupply_ = D(readouts[TReadout::SuppliedEnergy]);
        if (!std::isfinite(firstSupply_)) firstSupply_ = lastSupply_;
    }

    void Draw() override
    {
        // Fetched once and used for the curves and the transition alike, so the band matches the
        // points drawn with it.
        const std::vector<MolvexAnalysis::THeatingPoint> points = curve_.Points();
        QVector<double> supplied, temperature;
        std::array<QVector<double>, 3> counts;
        for (const MolvexAnalysis::THeatingPoint& point : points) {
            supplied << point.Supplied;
            temperature << point.Temperature;
            counts[0] << point.Solid;
            counts[1] << point.Liquid;
            counts[2] << point.Gas;
        }
        // The true skips the sort and so relies on Points() listing the points by rising supply.
        temperature_->setData(supplied, temperature, true);
        for (std::size_t s = 0; s < counts_.size(); ++s) counts_[s]->setData(supplied, counts[s], true);

        const MolvexAnalysis::THeatingTransition transition = MolvexAnalysis::FindTransition(points);
        // The vertical coordinates are fractions of the rect, 0 at its top and 1 at its bottom, so
        // the band keeps its full height at any zoom. They are set without a transition as well,
        // but the band is then hidden.
        for (QCPItemRect* band : bands_) {
            band->setVisible(transition.Found);
            band->topLeft->setCoords(transition.From, 0);
            band->bottomRight->setCoords(transition.To, 1);
        }
        // Tells apart a curve with no points yet from one that has points but no transition;
        // TransitionText handles the latter and the transition itself.
        transition_->setName(points.empty()
                                 ? QCoreApplication::translate("MolvexMain::TMeasuredView", "переход: точек еще нет")
                                 : TransitionText(transition, kelvinPerU0_));
        // The text is empty while energy is coming in, and also before the first point, when it is
        // too early to tell.
        ShowNotice(*notice_, Supplying() || points.empty() ? QString() : NoSupplyText());
        Rescale(temperatureRect_);
        // As with the counts by structure, the axis is fixed to the number of molecules plus five
        // percent, unless the user has zoomed.
        if (Rescale(countsRect_)) countsRect_->axis(QCPAxis::atLeft)->setRange(0, MolvexCore::MoleculeCount * 1.05);
    }

    void WriteCsv(std::ostream& out, const TCsvFormat& format) const override
    {
        const std::vector<MolvexAnalysis::THeatingPoint> points = curve_.Points();
        // The transition as molvex-sim's summary gives it, in comment lines a reader skips.
        std::istringstream summary(
            MolvexAnalysis::HeatingSummary(MolvexAnalysis::FindTransition(points), kelvinPerU0_));
        // The summary is split so that each of its lines gets the mark; with one mark in front of
        // the whole text a reader would take the second line for data. The line end is written out
        // because these lines do not go through the format.
        for (std::string line; std::getline(summary, line);) out << "# " << line << "\r\n";
        out << format.HeaderLine(Keys({"supplied", "T", "solid", "liquid", "gas", "samples"}));
        std::vector<std::string> fields(6);
        for (const MolvexAnalysis::THeatingPoint& point : points) {
            fields[0] = format.Number(point.Supplied);
            fields[1] = format.Number(point.Temperature);
            fields[2] = format.Number(point.Solid);
            fields[3] = format.Number(point.Liquid);
            fields[4] = format.Number(point.Gas);
            // A count is written as an integer, past the number format.
            fields[5] = std::to_string(point.Samples);
            out << format.DataLine(fields);
        }
    }

private:
    // Grey, so that every palette leaves the band behind the curves as it is.
    inline static const QColor BandEdge{120, 120, 120, 160};
    inline static const QColor BandFill{120, 120, 120, 45};

    // A rect of its own with its legend above, one caption to a row: the transition's caption is long.
    QCPAxisRect* HeatingRect(int row, const QString& x, const QString& y, QCPLegend*& legend)
    {
        QCustomPlot& chart = Chart();
        auto* rect = new QCPAxisRect(&chart);
        chart.plotLayout()->addElement(row, 0, rect);
        // The constructor's first call makes the group and its second reuses it. With equal left
        // and right margins the two rects are equally wide, so a supply stands at the same place
        // in both while their ranges agree.
        if (margins_ == nullptr) margins_ = new QCPMarginGroup(&chart);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
        rect->axis(QCPAxis::atBottom)->setLabel(x);
        rect->axis(QCPAxis::atLeft)->setLabel(y);
        // Handed back through the reference, so that HeatingGraph can be given the legend directly
        // instead of looking it up from the rect.
        legend = new QCPLegend;
        // The upper legend stacks its captions one to a row, while the three short names of the
        // states fit side by side in the lower one.
        PlaceLegendAbove(*rect, *legend, row == 0 ? 1 : 3);
        legend->setLayer(QStringLiteral("legend"));
        legend->setRowSpacing(-3);
        return rect;
    }

    QCPGraph* HeatingGraph(QCPAxisRect* rect, QCPLegend* legend, const QColor& colour, int width)
    {
        // PrepareChart has switched automatic legend entries off, so the one added below is the
        // graph's only entry.
        QCPGraph* graph = Chart().addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        graph->setPen(QPen(colour, width));
        graph->addToLegend(legend);
        return graph;
    }

    // Spans the rect's height between two supplies, behind the curves; hidden until there is a transition.
    QCPItemRect* AddBand(QCPAxisRect* rect)
    {
        // The constructor registers the item with the chart, which owns it; the view keeps plain
        // pointers in order to move it.
        auto* band = new QCPItemRect(&Chart());
        band->setLayer(QStringLiteral("background"));
        // When the user zooms in, the band can reach past the axes; clipping keeps it out of the
        // margins and the neighbouring rect.
        band->setClipAxisRect(rect);
        // Each corner mixes two kinds of coordinate: x is a supply on the bottom axis, for which
        // it needs the axes, and y is a fraction of the rect's height, for which it needs the
        // rect.
        for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) {
            corner->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
            corner->setAxisRect(rect);
            corner->setTypeX(QCPItemPosition::ptPlotCoords);
            corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        band->setPen(QPen(BandEdge, 1, Qt::DashLine));
        band->setBrush(BandFill);
        band->setVisible(false);
        return band;
    }

    // Energy goes in while the supply has grown by more than a bin since the first sample; walls
    // that only exchange it about a fixed temperature, or none, move no point along the curve.
    bool Supplying() const { return std::isfinite(firstSupply_) && lastSupply_ - firstSupply_ > curve_.BinWidth(); }

    static QString NoSupplyText()
    {
        return QCoreApplication::translate("MolvexMain::TMeasuredView",
                                           "Энергия не подводится: кривая нагрева стоит в одной точке.\n"
                                           "Задайте стенкам плавный нагрев («Плавно до, K») или\n"
                                           "«Изменение Ек» больше 0 на панели старта.");
    }

    static QString TransitionText(const MolvexAnalysis::THeatingTransition& transition, double kelvinPerU0)
    {
        if (!transition.Found)
            return QCoreApplication::translate("MolvexMain::TMeasuredView",
                                               "перехода нет: конденсированных убыло меньше чем на %1 молекул\n"
                                               "или кривая еще не ушла за него по обе стороны")
                .arg(Number(MolvexAnalysis::MinimumCondensedFall));
        // Chosen as a whole sentence and inserted as one argument, so that each wording can be
        // translated on its own.
        const QString plateau =
            transition.Plateau ? QCoreApplication::translate("MolvexMain::TMeasuredView",
                                                             "плато: наклон в переходе меньше половины боковых")
                               : QCoreApplication::translate("MolvexMain::TMeasuredView",
                                                             "плато нет: наклон в переходе не меньше половины боковых");
        // All nine texts go into a single arg() call, which fills %1 to %9 in one pass without
        // scanning the inserted text for markers. The ninth is a sentence with its own %1 to %3,
        // filled before it is passed in. The order of the arguments must match the numbers in the
        // text, also in a translation.
        return QCoreApplication::translate("MolvexMain::TMeasuredView",
                                           "переход (полоса): %1…%2 U0 на молекулу, T %3…%4 K\n"
                                           "dT/dE: ниже %5, в переходе %6, выше %7 K на U0;\n"
                                           "%8\n"
                                           "теплота перехода %9; ± — сдвиг краев на бин, не ст. ошибка")
            .arg(Number(transition.From), Number(transition.To), Number(transition.TemperatureFrom),
                 Number(transition.TemperatureTo), Number(transition.SlopeBelow), Number(transition.SlopeWithin),
                 Number(transition.SlopeAbove), plateau,
                 QCoreApplication::translate("MolvexMain::TMeasuredView", "%1 ± %2 U0 на молекулу (%3 K)")
                     .arg(Number(transition.LatentHeat), Number(transition.LatentHeatError),
                          Number(transition.LatentHeat * kelvinPerU0)));
    }

    MolvexAnalysis::THeatingCurve curve_{0.02, PairEvery};
    double firstSupply_ = NotANumber, lastSupply_ = NotANumber;
    double kelvinPerU0_ = NotANumber;
    // HeatingRect tests this for null to know whether the group exists, so the initialiser is
    // needed. The chart owns the group.
    QCPMarginGroup* margins_ = nullptr;
    QCPAxisRect *temperatureRect_, *countsRect_;
    QCPLegend *temperatureLegend_ = nullptr, *countsLegend_ = nullptr;
    QCPGraph *temperature_, *transition_;
    std::array<QCPGraph*, 3> counts_{};
    std::vector<QCPItemRect*> bands_;
    QCPTextElement* notice_;
};

// Gives the constructors of all views one common signature, so that a table entry can hold the
// address of the function. The view keeps raw pointers into the chart, and its constructor clears
// the chart's layout, so the chart must outlive the view and a view made earlier on the same chart
// must no longer be used.
template <class TView>
std::unique_ptr<TMeasuredView> Make(QCustomPlot& chart)
{
    return std::make_unique<TView>(chart);
}

// The captions are only marked for translation and stay Russian here, so whoever shows them has to
// translate them in the views' context. A new view needs its class and one entry.
const TMeasuredChoice Choices[] = {
    {QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "Давление и Z"), &Make<TPressureView>},
    {QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "g(r)"), &Make<TPairView>},
    {QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "Диффузия (СКС)"), &Make<TDiffusionView>},
    {QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "Состояния по структуре"), &Make<TStructureView>},
    {QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "Барометрическая формула"), &Make<TBarometricView>},
    {QT_TRANSLATE_NOOP("MolvexMain::TMeasuredView", "Кривая нагрева"), &Make<THeatingView>},
};

} // namespace

// The span refers to a static array, so it can be kept for as long as the program runs.
std::span<const TMeasuredChoice> MeasuredChoices() { return Choices; }

} // namespace MolvexMain
