/*
 * Gives QCustomPlot charts their tick texts, legends, axis labels, colours and notices, tracks
 * which ranges the user has taken over, and saves a chart with a caption. What has to be
 * remembered between calls is mostly kept on the chart's own objects as dynamic properties: a
 * legend's column limit, a plottable's usual pen and brush. PlaceLegendAbove() therefore has to
 * come before FitLegends(), which passes over legends without that limit. TPlotZoom only records
 * and signals; the chart's owner asks it before setting a range. Apart from saving, the functions
 * leave replotting to the caller.
 */
#include "PlotLook.hpp"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace MolvexMain {

namespace {

// The fewest decimals that write `step` whole: the library's steps are 1, 2, 2.5 or 5 times a
// power of ten.
int DecimalsOf(double step)
{
    // Also the answer for a step that no tried number of decimals writes whole, such as 1/3.
    constexpr int Most = 12;
    for (int decimals = 0; decimals < Most; ++decimals) {
        // For 0.25 the scaled values are 0.25, 2.5 and 25, so the answer is 2. The tolerance below
        // absorbs binary rounding in the product.
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled)) return decimals;
    }
    return Most;
}

QString Superscript(int power)
{
    // A table, because the superscript digits are not consecutive in Unicode: 1, 2 and 3 lie apart
    // from the others.
    static const QChar Digits[10] = {QChar(0x2070), QChar(0x00B9), QChar(0x00B2), QChar(0x00B3), QChar(0x2074),
                                     QChar(0x2075), QChar(0x2076), QChar(0x2077), QChar(0x2078), QChar(0x2079)};
    QString text = power < 0 ? QString(QChar(0x207B)) : QString();
    for (const QChar digit : QString::number(std::abs(power))) text += Digits[digit.digitValue()];
    return text;
}

QString Fixed(double value, int decimals, QChar separator)
{
    // QString::number() writes a point whatever the locale, so the point is the one character to
    // replace.
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), separator);
    return text;
}

// ApplyPalette() keeps a plottable's usual pen and brush under these property names, so they live
// as long as the plottable.
const char* const UsualPen = "molvexUsualPen";
const char* const UsualBrush = "molvexUsualBrush";
// Set by PlaceLegendAbove(). Its presence also marks the legends that FitLegends() may lay out.
const char* const MostColumns = "molvexMostColumns";

// `text` in `lines` lines about as long as each other, broken at the spaces nearest the even
// division; fewer where it has fewer spaces.
QString InLines(QString text, int lines)
{
    qsizetype previous = 0;
    for (int k = 1; k < lines; ++k) {
        // The even division: 20 characters in three lines aim at positions 6 and 13.
        const qsizetype aim = text.size() * k / lines;
        qsizetype space = -1;
        // The search starts past the previous break, so the breaks move forward and no line is
        // empty at the start of the text.
        for (qsizetype at = previous + 1; at < text.size(); ++at)
            if (text[at] == QLatin1Char(' ') && (space < 0 || std::abs(at - aim) < std::abs(space - aim))) space = at;
        // Leaves fewer breaks than asked for, which FitAxisLabels() detects by counting them.
        if (space < 0) break;
        text[space] = QLatin1Char('\n');
        previous = space;
    }
    return text;
}

// The widths of the columns of `legend` with its entries `columns` to a row, filled a row after
// another.
std::vector<int> ColumnWidths(const QCPLegend& legend, int columns)
{
    // `columns` has to be at least 1, since the column of an entry is found modulo this size.
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    std::size_t placed = 0;
    // The grid's cells past the last entry are empty.
    for (int k = 0; k < legend.itemCount(); ++k) {
        const QCPAbstractLegendItem* item = legend.item(k);
        if (item == nullptr) continue;
        // Counts real entries only: five entries in three columns go to 0, 1, 2, 0, 1. This
        // matches the fill order set in PlaceLegendAbove().
        int& width = widths[placed++ % widths.size()];
        width = std::max(width, item->minimumOuterSizeHint().width());
    }
    return widths;
}

int LegendWidth(const QCPLegend& legend, const std::vector<int>& widths)
{
    // Spacing lies only between columns: widths 50, 60 and 40 with margins 4 + 4 and spacing 12
    // give 8 + 24 + 150 = 182.
    int total = legend.margins().left() + legend.margins().right() +
                legend.columnSpacing() * (static_cast<int>(widths.size()) - 1);
    for (const int width : widths) total += width;
    return total;
}

} // namespace

QString TickText(double value, double step, QChar separator)
{
    if (!std::isfinite(value)) return QString::number(value);
    // Written as a negation so that a NaN step is caught too. The substitute makes the value its
    // own step when it is 1 or more in size.
    if (!(step > 0) || !std::isfinite(step)) step = std::max(std::fabs(value), 1.0);
    // A tick is a multiple of the step: rounding it there drops the sum's last bits, which would
    // print as 0,30000000000000004 or as a tiny power at zero.
    const double snapped = std::round(value / step) * step;
    // Also catches the negative zero that rounding a tiny negative value gives.
    if (std::fabs(snapped) < step * 1e-9) return QStringLiteral("0");
    // Powers where fixed decimals would need more than three places or six whole digits.
    if (step >= 1e-3 && step < 1e5) return Fixed(snapped, DecimalsOf(step), separator);
    // For 1.2e6 with steps of 2e5 the power is 6, the step becomes 0.2 and needs one decimal, and
    // the mantissa is 1.2.
    int power = static_cast<int>(std::floor(std::log10(std::fabs(snapped))));
    int decimals = std::min(DecimalsOf(step / std::pow(10.0, power)), 6);
    double mantissa = snapped / std::pow(10.0, power);
    // Rounding can lift a mantissa such as 9.9999999 to 10. It then moves to the next power and
    // reads 1, so the decimal dropped here loses nothing.
    if (std::fabs(std::round(mantissa * std::pow(10.0, decimals))) >= 10 * std::pow(10.0, decimals)) {
        ++power;
        mantissa /= 10;
        decimals = std::max(decimals - 1, 0);
    }
    QString text = Fixed(mantissa, decimals, separator);
    // Only zeros after the separator may go: 2,50 becomes 2,5 and 2,00 becomes 2.
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(separator)) text.chop(1);
    }
    return text + QChar(0x00B7) + QStringLiteral("10") + Superscript(power);
}

double TTickTexts::getTickStep(const QCPRange& range)
{
    // The library asks for the step before it asks for the labels, and does not pass it to
    // getTickLabel(). Keeping it here is what lets the label know its neighbours' distance.
    step_ = QCPAxisTicker::getTickStep(range);
    return step_;
}

// The locale, format and precision are ignored, so an axis's own number format has no effect on
// these labels.
QString TTickTexts::getTickLabel(double tick, const QLocale&, QChar, int) { return TickText(tick, step_, separator_); }

QString ReadoutUnit(TReadout readout)
{
    // There is no default case, so a compiler that checks switches over enums can name a readout
    // added without a unit.
    switch (readout) {
    case TReadout::ModelTime:
    case TReadout::TimeStep:
    case TReadout::WallClock: return QCoreApplication::translate("MolvexMain::PlotLook", "с");
    case TReadout::MeanSpeed: return QCoreApplication::translate("MolvexMain::PlotLook", "см/с");
    case TReadout::MeanSquareSpeed:
    case TReadout::SpeedVariance: return QCoreApplication::translate("MolvexMain::PlotLook", "см²/с²");
    case TReadout::TotalEk:
    case TReadout::TotalEp:
    case TReadout::TotalE:
    case TReadout::SuppliedEnergy: return QCoreApplication::translate("MolvexMain::PlotLook", "U0 на молекулу");
    case TReadout::Temperature:
    case TReadout::LiquidTemperature:
    case TReadout::GasTemperature: return QCoreApplication::translate("MolvexMain::PlotLook", "K");
    case TReadout::WallPressure: return QCoreApplication::translate("MolvexMain::PlotLook", "дин/см");
    case TReadout::HitFrequency: return QCoreApplication::translate("MolvexMain::PlotLook", "1/(с·см)");
    case TReadout::MinDistance: return QCoreApplication::translate("MolvexMain::PlotLook", "см");
    case TReadout::IterationRate: return QCoreApplication::translate("MolvexMain::PlotLook", "1/с");
    case TReadout::LiquidCount:
    case TReadout::GasCount:
    case TReadout::WallHits:
    case TReadout::Iteration:
    case TReadout::RunError: return QString();
    }
    return QString();
}

QString WithUnit(const QString& caption, const QString& unit)
{
    return unit.isEmpty() ? caption : caption + QStringLiteral(", ") + unit;
}

void ApplyTickTexts(QCPAxisRect& rect, QChar separator)
{
    // Each axis needs its own ticker, because TTickTexts remembers one step: a shared one would
    // label an axis with another axis's step.
    for (QCPAxis* axis : rect.axes()) axis->setTicker(QSharedPointer<QCPAxisTicker>(new TTickTexts(separator)));
}

void PlaceLegendAbove(QCPAxisRect& rect, QCPLegend& legend, int columns)
{
    // A rect outside a grid layout is left as it is, and its legend too.
    auto* grid = qobject_cast<QCPLayoutGrid*>(rect.layout());
    if (grid == nullptr) return;
    int row = -1;
    int column = -1;
    for (int r = 0; r < grid->rowCount() && row < 0; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->element(r, c) == &rect) {
                row = r;
                column = c;
                break;
            }
    // take() hands the rect over without deleting it, which frees its cell for the inner grid.
    // From then on rect.layout() is that inner grid and no longer the plot's own.
    if (row < 0 || !grid->take(&rect)) return;
    auto* cell = new QCPLayoutGrid;
    grid->addElement(row, column, cell);
    cell->setRowSpacing(0);
    cell->addElement(0, 0, &legend);
    cell->addElement(1, 0, &rect);
    // The legend's row as tall as its entries, the rect the rest.
    cell->setRowStretchFactor(0, 0.001);
    // Entries go along a row first. ColumnWidths() assumes this order, so the two have to change
    // together.
    legend.setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend.setWrap(columns);
    legend.setBorderPen(Qt::NoPen);
    legend.setBrush(Qt::NoBrush);
    legend.setMargins(QMargins(4, 2, 4, 0));
    legend.setColumnSpacing(12);
    // The limit is stored because FitLegend() changes the wrap itself, and a wider plot must be
    // able to get its columns back.
    legend.setProperty(MostColumns, std::max(columns, 1));
}

bool FitLegend(QCPLegend& legend, int width, int most)
{
    // Empty cells of the grid count as items but return null, so the real entries are counted one
    // by one.
    int entries = 0;
    for (int k = 0; k < legend.itemCount(); ++k)
        if (legend.item(k) != nullptr) ++entries;
    // An empty legend still gets one column. The inner max() keeps the clamp's upper bound from
    // falling below its lower one.
    int columns = std::clamp(entries, 1, std::max(most, 1));
    while (columns > 1 && LegendWidth(legend, ColumnWidths(legend, columns)) > width) --columns;
    // setWrap() affects only entries added later; setting the fill order with `true` places the
    // present ones anew. An unchanged wrap skips that work.
    if (legend.wrap() != columns) {
        legend.setWrap(columns);
        legend.setFillOrder(legend.fillOrder(), true);
    }
    const std::vector<int> widths = ColumnWidths(legend, columns);
    // The room to spare shared as the columns' widths are, so that the last one does not end at
    // the edge while the others have it.
    for (int k = 0; k < legend.columnCount() && k < columns; ++k)
        legend.setColumnStretchFactor(k, std::max(widths[static_cast<std::size_t>(k)], 1));
    return LegendWidth(legend, widths) <= width;
}

void FitLegends(QCustomPlot& plot)
{
    const QMargins around = plot.plotLayout()->margins();
    // The widget's width, its viewport following only once it is shown; a caption that ends at the
    // very edge reads as cut.
    constexpr int Clear = 12;
    // A plot 690 pixels wide with side margins of 5 leaves 690 - 5 - 5 - 12 = 668.
    const int width = plot.width() - around.left() - around.right() - Clear;
    // The search has to be recursive, since the legends sit in the inner grids made by
    // PlaceLegendAbove().
    for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
        if (auto* legend = qobject_cast<QCPLegend*>(element); legend && legend->property(MostColumns).isValid())
            FitLegend(*legend, width, legend->property(MostColumns).toInt());
}

void FitAxisLabels(QCustomPlot& plot)
{
    for (QCPAxisRect* rect : plot.axisRects()) {
        for (QCPAxis* axis : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
            // Earlier breaks are undone first, so the result does not depend on the last fit and a
            // taller rect gets its single line back.
            const QString whole = QString(axis->label()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QFontMetrics metrics(axis->labelFont());
            const int length = rect->height();
            QString label = whole;
            // Tries two lines, then three, until each line fits. If the spaces run out first, the
            // label keeps the most lines reached. A rect without a height yet leaves the label
            // whole.
            for (int lines = 2; length > 0 && metrics.horizontalAdvance(label) > length; ++lines) {
                const QString broken = InLines(whole, lines);
                if (broken.count(QLatin1Char('\n')) < lines - 1) break; // no more spaces to break at
                label = broken;
                bool fits = true;
                for (const QString& line : label.split(QLatin1Char('\n')))
                    fits = fits && metrics.horizontalAdvance(line) <= length;
                if (fits) break;
            }
            if (label != axis->label()) axis->setLabel(label);
        }
    }
}

QString WithDecimalSeparator(QString text, QChar separator)
{
    // The bounds keep both neighbours inside the text. With a comma as separator a second pass
    // finds nothing to change, so names can go through this at each redraw.
    for (qsizetype k = 1; k + 1 < text.size(); ++k)
        if (text[k] == QLatin1Char('.') && text[k - 1].isDigit() && text[k + 1].isDigit()) text[k] = separator;
    return text;
}

QCPTextElement* AddNotice(QCPAxisRect& rect)
{
    auto* notice = new QCPTextElement(rect.parentPlot());
    // This layer is drawn after the one that graphs are on by default, so the curves do not cover
    // the text.
    notice->setLayer(QStringLiteral("legend"));
    notice->setTextFlags(Qt::AlignCenter);
    notice->setTextColor(QColor(90, 90, 90));
    // The inset layout takes ownership, so the returned pointer is good only while the rect keeps
    // the element.
    rect.insetLayout()->addElement(notice, Qt::AlignCenter);
    notice->setVisible(false);
    return notice;
}

void ShowNotice(QCPTextElement& notice, const QString& text)
{
    if (notice.text() != text) notice.setText(text);
    notice.setVisible(!text.isEmpty());
}

QColor PaletteColor(const QColor& usual, TPlotPalette palette)
{
    if (palette == TPlotPalette::Usual) return usual;
    // Black and greys carry no hue to confuse.
    if (usual.hslSaturationF() < 0.15 || usual.lightnessF() < 0.12) return usual;
    // Colours without a hue, for which this would be -1, have returned above.
    const int hue = usual.hslHue();
    QColor color;
    // Red lies on both sides of 0 degrees, hence the two conditions. Among the blues lightness
    // decides: (30, 60, 200) at about 0.45 becomes blue, (120, 160, 220) at about 0.67 sky blue.
    if (hue < 20 || hue >= 330)
        color = QColor(213, 94, 0); // vermillion
    else if (hue < 50)
        color = QColor(230, 159, 0); // orange
    else if (hue < 70)
        color = QColor(240, 228, 66); // yellow
    else if (hue < 180)
        color = QColor(0, 158, 115); // bluish green
    else if (hue < 250)
        color = usual.lightnessF() > 0.55 ? QColor(86, 180, 233) : QColor(0, 114, 178); // sky blue, blue
    else
        color = QColor(204, 121, 167); // reddish purple
    // The palette's colours are opaque, so a translucent fill would otherwise hide what lies
    // behind it.
    color.setAlpha(usual.alpha());
    return color;
}

void ApplyPalette(QCustomPlot& plot, TPlotPalette palette)
{
    for (int k = 0; k < plot.plottableCount(); ++k) {
        QCPAbstractPlottable* plottable = plot.plottable(k);
        // Only the first call stores the pen and brush; later the plottable may already carry
        // palette colours. A pen set on it after that is replaced by the next call.
        if (!plottable->property(UsualPen).isValid()) {
            plottable->setProperty(UsualPen, plottable->pen());
            plottable->setProperty(UsualBrush, plottable->brush());
        }
        QPen pen = plottable->property(UsualPen).value<QPen>();
        // Only the colour changes, so width and line style survive, and the Usual palette restores
        // the stored pen exactly.
        pen.setColor(PaletteColor(pen.color(), palette));
        plottable->setPen(pen);
        QBrush brush = plottable->property(UsualBrush).value<QBrush>();
        brush.setColor(PaletteColor(brush.color(), palette));
        plottable->setBrush(brush);
    }
}

double TSteadyTop::Follow(double highest)
{
    // Room above the data, so that their next frames stay under the top; and the fraction of it
    // they must fall below before it comes down.
    constexpr double Room = 1.15;
    constexpr double FarBelow = 0.5;
    // Without a positive finite value the old top stays, or 1 at the start, so the axis never gets
    // an empty range.
    if (!(highest > 0) || !std::isfinite(highest)) return top_ > 0 ? top_ : 1;
    // A highest value of 100 sets the top to 115. Then 110 leaves it alone, 120 raises it to 138,
    // and from 115 a fall to 50, below 57.5, lowers it to 57.5.
    if (highest > top_ || highest < top_ * FarBelow) top_ = highest * Room;
    return top_;
}

// Being a child of the plot ties its lifetime to the plot and lets Of() find it there.
TPlotZoom::TPlotZoom(QCustomPlot& plot) : QObject(&plot), plot_(plot)
{
    // The library does the dragging and zooming itself; the handlers below only note which rect
    // was touched.
    plot.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    connect(&plot, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { pressed_ = plot_.axisRectAt(event->position()); });
    connect(&plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        // A press alone does not count: the rect is marked once the mouse moves with the left
        // button down.
        if (pressed_ != nullptr && (event->buttons() & Qt::LeftButton)) zoomed_.insert(pressed_);
    });
    connect(&plot, &QCustomPlot::mouseRelease, this, [this] { pressed_ = nullptr; });
    connect(&plot, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* event) {
        if (QCPAxisRect* rect = plot_.axisRectAt(event->position())) zoomed_.insert(rect);
    });
    connect(&plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
        QCPAxisRect* rect = plot_.axisRectAt(event->position());
        // The rect is erased before the signal, so the owner's handler already sees it as not
        // zoomed. A double click on an unmarked rect emits nothing.
        if (rect != nullptr && zoomed_.erase(rect) > 0) emit AutomaticRange();
    });
}

void NamesWithDecimalSeparator(QCustomPlot& plot, QChar separator)
{
    for (int k = 0; k < plot.plottableCount(); ++k) {
        QCPAbstractPlottable* plottable = plot.plottable(k);
        const QString name = WithDecimalSeparator(plottable->name(), separator);
        if (name != plottable->name()) plottable->setName(name);
    }
}

const TPlotZoom* TPlotZoom::Of(const QCPAxisRect& rect)
{
    return rect.parentPlot() ? rect.parentPlot()->findChild<TPlotZoom*>(QString(), Qt::FindDirectChildrenOnly)
                             : nullptr;
}

void TPlotZoom::Reset()
{
    // Forgets a drag in progress, so that its next move does not mark the rect again.
    pressed_ = nullptr;
    if (zoomed_.empty()) return;
    zoomed_.clear();
    emit AutomaticRange();
}

bool SaveCaptionedImage(QCustomPlot& plot, const TImageFile& file, const QString& caption, const TErrorReport& report)
{
    if (caption.isEmpty()) return SavePlotImage(plot, file, report);
    QCPLayoutGrid* layout = plot.plotLayout();
    // Moves the existing rows down, so the caption gets row 0 to itself.
    layout->insertRow(0);
    QFont font = plot.font();
    // A font sized in pixels reports a point size of -1, which this turns into 8 as well.
    font.setPointSizeF(std::max(font.pointSizeF(), 8.0));
    auto* text = new QCPTextElement(&plot, caption, font);
    text->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    text->setMargins(QMargins(8, 4, 8, 4));
    layout->addElement(0, 0, text);
    // The tiny stretch holds the caption's row to the height of its text and leaves the rest to
    // the plots.
    layout->setRowStretchFactor(0, 0.001);
    const bool saved = SavePlotImage(plot, file, report);
    // Done whether or not the saving succeeded. remove() deletes the text element, and simplify()
    // then drops the row it leaves empty.
    layout->remove(text);
    layout->simplify();
    // The saved layout included the caption, so the screen needs a new layout without it.
    plot.replot(QCustomPlot::rpQueuedReplot);
    return saved;
}

} // namespace MolvexMain
