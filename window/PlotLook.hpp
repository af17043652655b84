#pragma once

#include "Controls.hpp"
#include "TabTools.hpp"

#include <qcustomplot.h>

#include <QColor>
#include <QObject>
#include <QString>

#include <set>

namespace MolvexMain {

// How the plots read: numbers in the reader's words, legends clear of the data, a palette for
// every eye, ranges that keep still and that the user may take over. Each piece works on any axis
// rect, legend or plottable, so that a plot added to a chart takes the same look by a call.

// A tick's text among ticks `step` apart, with `separator` between the whole and the fraction:
// "0,5", "120", and far from 1 a power of ten as printed, "8·10⁻⁵", "1,2·10⁶".
QString TickText(double value, double step, QChar separator);

// The ticks of an axis in TickText.
class TTickTexts final : public QCPAxisTicker {
public:
    explicit TTickTexts(QChar separator) : separator_(separator) {}

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    QChar separator_;
    double step_ = 1;
};

// A readout's unit as an axis names it after its caption ("с", "K"); empty for a count.
QString ReadoutUnit(TReadout readout);
// "caption, unit", or the caption alone for a quantity without one.
QString WithUnit(const QString& caption, const QString& unit);

// The ticks of every axis of `rect` in TickText with `separator`.
void ApplyTickTexts(QCPAxisRect& rect, QChar separator);

// Takes `rect` out of its cell of the layout and puts it there again with `legend` above it, its
// entries side by side, at most `columns` to a row: a legend inside the rect sits on some run's
// curves.
void PlaceLegendAbove(QCPAxisRect& rect, QCPLegend& legend, int columns);
// Lays the entries of `legend` out in as many columns as fit side by side in `width` pixels, at
// most `most`, so that no caption is cut: fewer columns, more rows. False when even one column is
// narrower than the longest caption.
bool FitLegend(QCPLegend& legend, int width, int most);
// Every legend PlaceLegendAbove put into `plot`, fitted to the plot's width as its captions are now.
void FitLegends(QCustomPlot& plot);

// The label of a vertical axis in as few lines as fit along its axis, broken at spaces into lines
// about as long as each other, where in one it would run into the plot above; whole again where
// it fits. Axes laid out by a replot before.
void FitAxisLabels(QCustomPlot& plot);

// `text` with the decimal point of each number in it written as `separator`: "T = 773.84 K" as
// "T = 773,84 K". A point not between two digits is punctuation and stays.
QString WithDecimalSeparator(QString text, QChar separator);
// The names of every plottable of `plot`, as its legends show them, in WithDecimalSeparator.
void NamesWithDecimalSeparator(QCustomPlot& plot, QChar separator);

// A text across the middle of `rect` for what its data cannot show; hidden while empty. A layout
// element, not an item, so that the chart's items stay its markers.
QCPTextElement* AddNotice(QCPAxisRect& rect);
void ShowNotice(QCPTextElement& notice, const QString& text);

enum class TPlotPalette {
    Usual,
    ColorBlind, // of Okabe and Ito: told apart under every common colour-vision deficiency
};
// The colour that stands for `usual` in `palette`: by its hue, black and greys kept, the
// transparency kept.
QColor PaletteColor(const QColor& usual, TPlotPalette palette);
// Every plottable of `plot` in `palette`: its pen and brush, from the usual ones it was given,
// which it keeps to go back to.
void ApplyPalette(QCustomPlot& plot, TPlotPalette palette);

// The top of a value axis that keeps still while the data stay under it: it grows at once to hold
// a larger value, and shrinks only when the data fall far below it.
class TSteadyTop {
public:
    // The top for data whose highest value is `highest`.
    double Follow(double highest);
    void Reset() { top_ = 0; }

private:
    double top_ = 0;
};

// Zoom by the wheel and pan by dragging on each axis rect of a chart. A rect the user has zoomed
// or moved keeps its range, the automatic one off, until a double click on it gives it back.
class TPlotZoom final : public QObject {
    Q_OBJECT

public:
    explicit TPlotZoom(QCustomPlot& plot);

    bool Zoomed(const QCPAxisRect* rect) const { return zoomed_.count(rect) > 0; }
    // The zoom of the chart `rect` is in, null for a chart without one.
    static const TPlotZoom* Of(const QCPAxisRect& rect);
    // Every rect back to its automatic range.
    void Reset();

signals:
    // After a double click gave a rect its automatic range back: the owner sets it.
    void AutomaticRange();

private:
    QCustomPlot& plot_;
    std::set<const QCPAxisRect*> zoomed_;
    QCPAxisRect* pressed_ = nullptr;
};

// Saves `plot` as `file` with `caption` drawn in a row above the plots, or reports why it could
// not; the chart on screen stays as it was. An empty caption adds no row.
bool SaveCaptionedImage(QCustomPlot& plot, const TImageFile& file, const QString& caption, const TErrorReport& report);

} // namespace MolvexMain
