// How the plots read, piece by piece: tick texts in the reader's separator and powers, legends
// and axis labels shown whole, a value axis that keeps still, the colour-blind palette, and a
// saved image with its caption.

#include "PlotLook.hpp"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace MolvexMain;

namespace {

// Whether row `y` of `image` holds a pixel darker than mid grey.
bool HasInk(const QImage& image, int y)
{
    // A null image, such as one that failed to load, has width 0, so its row counts as empty and
    // no pixel is read.
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus `_data`, and fetches
// columns by name and type. Every run builds its own plot or follower, so no state passes from one
// row to the next.
class PlotLookTest : public QObject {
    Q_OBJECT

private slots:
    void tickTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        // A row's values must have exactly the column types, hence the QChar wrapped around each
        // separator below.
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("ru fraction") << 0.75 << 0.25 << QChar(',') << "0,75";
        QTest::newRow("en fraction") << 0.75 << 0.25 << QChar('.') << "0.75";
        // The decimals come from the step, not the value: a step of 0.25 needs two, so 1 is
        // written with both zeros.
        QTest::newRow("fraction as its step") << 1.0 << 0.25 << QChar(',') << "1,00";
        QTest::newRow("whole") << 250.0 << 50.0 << QChar(',') << "250";
        QTest::newRow("sum's last bits") << 0.30000000000000004 << 0.1 << QChar(',') << "0,3";
        // 1e-17 is a vanishing part of the 0.1 step, the remainder of a sum that should have been
        // zero. It must give a bare "0", neither a power nor "0,0"; the next row asks the same for
        // a negative remainder, without its sign.
        QTest::newRow("zero from a sum") << 1e-17 << 0.1 << QChar(',') << "0";
        QTest::newRow("zero among powers") << -3e-21 << 2e-5 << QChar(',') << "0";
        QTest::newRow("small power") << 8e-5 << 2e-5 << QChar(',') << "8·10⁻⁵";
        // Here too the step sets the decimals, counted in units of the value's own power: 2e-5 is
        // 0.2 of 10⁻⁴, so one decimal, while for 8e-5 above it is 2 of 10⁻⁵, so none.
        QTest::newRow("ru power with fraction") << 1.2e-4 << 2e-5 << QChar(',') << "1,2·10⁻⁴";
        QTest::newRow("en power with fraction") << 1.2e-4 << 2e-5 << QChar('.') << "1.2·10⁻⁴";
        QTest::newRow("negative power") << -2e-11 << 1e-11 << QChar(',') << "-2·10⁻¹¹";
        // With no decimals the mantissa 9.9999999 rounds to 10, which has to carry into the
        // exponent instead of printing "10·10⁻⁵".
        QTest::newRow("mantissa rounds to ten") << 9.9999999e-5 << 1e-5 << QChar(',') << "1·10⁻⁴";
        QTest::newRow("large power") << 1.5e6 << 5e5 << QChar(',') << "1,5·10⁶";
        QTest::newRow("no step") << 3.0 << 0.0 << QChar(',') << "3";
    }

    void tickTexts()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(QChar, separator);
        QFETCH(QString, text);
        QCOMPARE(TickText(value, step, separator), text);
    }

    // The axis of a plot through the ticker: no "E" and the separator asked for.
    void axisTicksAsPrinted()
    {
        QCustomPlot plot;
        plot.resize(400, 300);
        ApplyTickTexts(*plot.axisRect(), QChar(','));
        // Five steps of 2e-5 cover this range, which puts a tick at 8e-5 for the check below. The
        // x range gives fractional ticks, so the separator is tested as well.
        plot.yAxis->setRange(0, 1e-4);
        plot.xAxis->setRange(0, 1.5);
        // Tick labels are generated during a replot; before it the vectors would not reflect the
        // ranges just set.
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(plot.yAxis->tickVectorLabels().contains(QStringLiteral("8·10⁻⁵")));
        for (const QString& label : plot.yAxis->tickVectorLabels() + plot.xAxis->tickVectorLabels()) {
            QVERIFY2(!label.contains(QLatin1Char('e'), Qt::CaseInsensitive), qPrintable(label));
            QVERIFY2(!label.contains(QLatin1Char('.')), qPrintable(label));
        }
    }

    void steadyTop_data()
    {
        QTest::addColumn<QList<double>>("highest");
        QTest::addColumn<QList<double>>("tops");
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("grows at once") << QList<double>{1, 2} << QList<double>{1.15, 2.3};
        // None of these exceeds the top of 1.15, and even 0.6 is still about half of it, so the
        // axis stays. In the next row 0.4 is about a third of the top, and the axis drops to 0.4 *
        // 1.15 = 0.46.
        QTest::newRow("small changes keep it")
            << QList<double>{1, 0.9, 1.1, 0.6} << QList<double>{1.15, 1.15, 1.15, 1.15};
        QTest::newRow("shrinks when far below") << QList<double>{1, 0.4} << QList<double>{1.15, 0.46};
        QTest::newRow("no data keeps it") << QList<double>{1, 0, none} << QList<double>{1.15, 1.15, 1.15};
        // Without any data so far there is no top to keep, so a plain 1 is expected.
        QTest::newRow("nothing yet") << QList<double>{0} << QList<double>{1};
    }

    void steadyTop()
    {
        QFETCH(QList<double>, highest);
        QFETCH(QList<double>, tops);
        TSteadyTop top;
        // One follower takes the whole sequence, since each answer depends on the top left by the
        // values before it. QCOMPARE compares doubles with a relative tolerance, so products such
        // as 0.4 * 1.15 need not match to the last bit.
        for (qsizetype k = 0; k < highest.size(); ++k) QCOMPARE(top.Follow(highest[k]), tops[k]);
        top.Reset();
        QCOMPARE(top.Follow(0.1), 0.1 * 1.15);
    }

    // The plots' colours stay apart from each other in the colour-blind palette, keep black and
    // the transparency, and come back as they were.
    void colorBlindPalette()
    {
        const QList<QColor> usual{QColor(200, 30, 30), QColor(30, 60, 200), QColor(0, 140, 0), QColor(120, 60, 150)};
        QSet<QRgb> mapped;
        for (const QColor& color : usual) mapped.insert(PaletteColor(color, TPlotPalette::ColorBlind).rgb());
        // A set drops duplicates, so equal sizes mean no two colours were mapped to the same one.
        QCOMPARE(mapped.size(), usual.size());
        QCOMPARE(PaletteColor(Qt::black, TPlotPalette::ColorBlind), QColor(Qt::black));
        QCOMPARE(PaletteColor(QColor(120, 160, 220, 160), TPlotPalette::ColorBlind), QColor(86, 180, 233, 160));

        QCustomPlot plot;
        QCPGraph* graph = plot.addGraph();
        graph->setPen(QPen(QColor(200, 30, 30), 2));
        ApplyPalette(plot, TPlotPalette::ColorBlind);
        QCOMPARE(graph->pen().color(), QColor(213, 94, 0));
        QCOMPARE(graph->pen().width(), 2);
        // Applying the palette again must not map the already mapped colour once more, and going
        // back to the usual one must give the exact first colour. Both need the original colour,
        // not just the one the pen has now.
        ApplyPalette(plot, TPlotPalette::ColorBlind);
        QCOMPARE(graph->pen().color(), QColor(213, 94, 0));
        ApplyPalette(plot, TPlotPalette::Usual);
        QCOMPARE(graph->pen().color(), QColor(200, 30, 30));
    }

    void legendFits_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("whole");
        const QString longCaption = QStringLiteral("Максвелл (2D) при температуре системы, T = 773,84 K");
        QTest::newRow("short side by side") << QStringList{"Ek", "Ep", "E"} << 3 << 3 << true;
        QTest::newRow("no more than asked") << QStringList{"Ek", "Ep", "E"} << 2 << 2 << true;
        // Two columns are allowed, but these captions do not fit side by side in the 520 pixel
        // chart, so one is expected.
        QTest::newRow("long ones a row each")
            << QStringList{longCaption, QStringLiteral("Гистограмма: все молекулы, молекул: 100"), "H"} << 2 << 1
            << true;
        QTest::newRow("too long even alone") << QStringList{longCaption + longCaption + longCaption} << 2 << 1 << false;
    }

    // A legend above its plot shows every caption whole and within the chart, in fewer columns
    // where the captions are long.
    void legendFits()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, most);
        QFETCH(int, columns);
        QFETCH(bool, whole);
        QCustomPlot plot;
        // A widget that is not shown gets no resize event yet, so the viewport has to be set by
        // hand to match.
        plot.resize(520, 400);
        // As a shown chart has it.
        plot.setViewport(plot.rect());
        // Otherwise each new graph would also enter the plot's own legend.
        plot.setAutoAddPlottableToLegend(false);
        auto* legend = new QCPLegend;
        // This comes before the graphs are added: a plottable refuses a legend that does not
        // belong to its plot yet.
        PlaceLegendAbove(*plot.axisRect(), *legend, most);
        for (const QString& caption : captions) {
            QCPGraph* graph = plot.addGraph();
            graph->setName(caption);
            graph->addToLegend(legend);
        }
        FitLegends(plot);
        QCOMPARE(legend->wrap(), columns);
        // The rectangles checked below are only up to date after a layout pass.
        plot.replot(QCustomPlot::rpImmediateRefresh);
        if (!whole) {
            QVERIFY(!FitLegend(*legend, plot.width(), most));
            return;
        }
        QVERIFY(FitLegend(*legend, plot.width(), most));
        for (int k = 0; k < legend->itemCount(); ++k) {
            const QCPAbstractLegendItem* item = legend->item(k);
            // The count includes the grid's empty cells: three captions in two columns make four
            // cells, the last without an item. Skipping it also keeps `captions[k]` in range.
            if (item == nullptr) continue;
            const QRect shown = item->outerRect();
            QVERIFY2(shown.width() >= item->minimumOuterSizeHint().width(), qPrintable(captions[k]));
            QVERIFY2(plot.rect().contains(shown), qPrintable(captions[k]));
        }
        QVERIFY(!legend->outerRect().intersects(plot.axisRect()->rect()));
    }

    void axisLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits its axis") << "Энергия на молекулу, U0" << 400 << "Энергия на молекулу, U0";
        // The break is the one that best evens the lines: 10 and 12 characters, against 7 and 15
        // or 20 and 2 at the other spaces.
        QTest::newRow("longer than its axis") << "Энергия на молекулу, U0" << 160 << "Энергия на\nмолекулу, U0";
        // The best two lines would still leave one of 17 characters; three bring the longest down
        // to 12.
        QTest::newRow("three lines where two are too long")
            << "Плотность вероятности, с/см" << 120 << "Плотность\nвероятности,\nс/см";
        // A break from an earlier, smaller size is undone once the whole label fits.
        QTest::newRow("whole again where it fits") << "Энергия на\nмолекулу, U0" << 400 << "Энергия на молекулу, U0";
        QTest::newRow("no space to break at") << "g(r)" << 40 << "g(r)";
    }

    // A vertical axis label longer than its plot goes into two lines, broken near its middle.
    void axisLabels()
    {
        QFETCH(QString, label);
        QFETCH(int, height);
        QFETCH(QString, shown);
        QCustomPlot plot;
        plot.resize(400, height);
        plot.setViewport(plot.rect());
        plot.yAxis->setLabel(label);
        // The axis rect has its real height only after a layout. The second replot below is needed
        // because the broken label changes the margins.
        plot.replot(QCustomPlot::rpImmediateRefresh);
        FitAxisLabels(plot);
        QCOMPARE(plot.yAxis->label(), shown);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        const QFontMetrics metrics(plot.yAxis->labelFont());
        // A line without a space cannot be broken further, so it may be longer than the axis.
        for (const QString& line : shown.split(QLatin1Char('\n')))
            if (line.contains(QLatin1Char(' '))) QVERIFY(metrics.horizontalAdvance(line) <= plot.axisRect()->height());
    }

    void decimalSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("temperature") << "T = 773.84 K" << QChar(',') << "T = 773,84 K";
        QTest::newRow("point kept") << "T = 773.84 K" << QChar('.') << "T = 773.84 K";
        QTest::newRow("each number") << "3.44 ± 0.05" << QChar(',') << "3,44 ± 0,05";
        // Only a point between two digits is replaced; the exponent stays as it is. The rows below
        // leave alone a point with a digit on one side or none.
        QTest::newRow("power") << "D = 1.5e-05 cm²/s" << QChar(',') << "D = 1,5e-05 cm²/s";
        QTest::newRow("punctuation") << "sampled by speed. Not 2D." << QChar(',') << "sampled by speed. Not 2D.";
        QTest::newRow("at the ends") << ".5 and 5." << QChar(',') << ".5 and 5.";
    }

    void decimalSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(QString, shown);
        QCOMPARE(WithDecimalSeparator(text, separator), shown);
    }

    // The caption is drawn into the file above the plots, and the chart on screen keeps its layout.
    void imageCaption()
    {
        QCustomPlot plot;
        plot.resize(400, 300);
        // Keeps the top 40 rows free of the plot, so the top tenth of the plain image, 30 of 300
        // rows, must be blank.
        plot.axisRect()->setMinimumMargins(QMargins(0, 40, 0, 0));
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QTemporaryDir dir;
        QStringList messages;
        const TErrorReport report = [&](const QString& text) { messages << text; };
        QVERIFY(SaveCaptionedImage(plot, {dir.filePath("plain.png"), TImageFormat::Png}, QString(), report));
        QVERIFY(SaveCaptionedImage(plot, {dir.filePath("captioned.png"), TImageFormat::Png, 300},
                                   QStringLiteral("VesselSize=1e-06 cm"), report));
        QVERIFY(messages.isEmpty());
        // A caption row added for saving would show up here as a second row or element.
        QCOMPARE(plot.plotLayout()->rowCount(), 1);
        QCOMPARE(plot.plotLayout()->elementCount(), 1);

        const QImage captioned(dir.filePath("captioned.png"));
        // A window pixel counts as 1/96 inch: 400 * 300 / 96 = 1250.
        QCOMPARE(captioned.width(), 1250); // 400 window pixels at 300 dpi
        // The image stores whole dots per metre, 11811 for 300 dpi, which gives 299.9994 back,
        // hence the rounding. The L matches the type lround returns, as QCOMPARE needs.
        QCOMPARE(std::lround(captioned.dotsPerMeterX() * 0.0254), 300L);
        bool ink = false;
        for (int y = 0; y < captioned.height() / 10 && !ink; ++y) ink = HasInk(captioned, y);
        QVERIFY(ink);
        const QImage plain(dir.filePath("plain.png"));
        // Also proves the file was loaded, as a null image would pass the blank check below.
        QCOMPARE(plain.width(), 400);
        for (int y = 0; y < plain.height() / 10; ++y) QVERIFY(!HasInk(plain, y));
    }
};

// Creates the application object that the plots, being widgets, need before they are constructed.
QTEST_MAIN(PlotLookTest)
#include "PlotLookTest.moc"
