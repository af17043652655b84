// The plotting tab's measured quantities: each choice draws its plot from a short run, with the
// standard error where it promises one, legends above it and zoom, and saves what it shows with
// the run's parameters; every caption of the tab's charts read whole in either language; the
// small scene's structure colours and tracer paths, which leave the demonstration's scene as it is.

#include "WindowFixture.hpp"

#include "PlotTab.hpp"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <array>
#include <set>
#include <utility>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

struct TMeasuresFixture {
    TMeasuresFixture() : tab(form->findChild<TPlotTab*>("PlotTab")), shows(form->findChild<QComboBox*>("PlotShowsBox"))
    {
        tab->SaveDialogHook = [this](const QString&, const QStringList& filters, QString& filter) {
            filter = filters[1]; // the standard dialect
            return path;
        };
        form->ErrorReportHook = [this](const QString& text) { messages << text; };
        form->PageControl->setCurrentWidget(form->PlotSheet);
    }

    // Runs until `iterations`, then `atEnd` inside the run.
    void RunTo(int iterations, const std::function<void()>& atEnd = {})
    {
        QElapsedTimer deadline;
        deadline.start();
        DuringRun(*form, [&] { Click(form->ViewStartButton); }, {[&] {
            if (deadline.elapsed() > 30000) {
                QTest::qFail("the run did not get there in 30 s", __FILE__, __LINE__);
                return true;
            }
            if (form->Model().Iteration < iterations) return false;
            if (atEnd) atEnd();
            return true;
        }});
    }

    TShownForm form;
    TPlotTab* tab;
    QComboBox* shows;
    QString path;
    QStringList messages;
};

// The plottables of one axis rect with points.
int FilledIn(const QCPAxisRect* rect)
{
    int filled = 0;
    for (QCPAbstractPlottable* plottable : const_cast<QCPAxisRect*>(rect)->plottables())
        if (plottable->interface1D() && plottable->interface1D()->dataCount() > 0) ++filled;
    return filled;
}

QList<QStringList> ReadStandardCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // The run's parameters, for a reader that skips comment lines.
        if (line.startsWith('#')) continue;
        QStringList fields = line.split(',');
        for (QString& field : fields)
            if (field.startsWith('"')) field = field.mid(1, field.size() - 2);
        rows << fields;
    }
    return rows;
}

// The notice shown across a chart's plot, empty while none is.
QString ShownNotice(const QCustomPlot& chart)
{
    for (const QCPTextElement* notice : chart.findChildren<QCPTextElement*>())
        if (notice->visible() && !notice->text().isEmpty()) return notice->text();
    return QString();
}

QString LegendCaptions(QCustomPlot& chart)
{
    QStringList names;
    for (int k = 0; k < chart.plottableCount(); ++k) names << chart.plottable(k)->name();
    return names.join('\n');
}

// What a reader of `chart` cannot read whole: a legend caption cut, outside the chart or on a
// plot, a vertical axis label longer than its plot, a number with "." under the "," separator.
QStringList UnreadCaptions(QCustomPlot& chart)
{
    chart.replot(QCustomPlot::rpImmediateRefresh);
    QStringList unread;
    for (const QCPLegend* legend : chart.findChildren<QCPLegend*>()) {
        if (!legend->visible()) continue;
        for (int k = 0; k < legend->itemCount(); ++k) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(k));
            if (item == nullptr) continue;
            const QCPLayoutElement* element = item;
            const QString name = item->plottable()->name();
            if (element->outerRect().width() < element->minimumOuterSizeHint().width() ||
                !chart.rect().contains(element->outerRect()))
                unread << QStringLiteral("cut: ") + name;
            if (name.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))))
                unread << QStringLiteral("point: ") + name;
        }
        for (const QCPAxisRect* rect : chart.axisRects())
            if (legend->itemCount() > 0 && legend->outerRect().intersects(rect->rect()))
                unread << QStringLiteral("legend on a plot");
    }
    for (QCPAxisRect* rect : chart.axisRects()) {
        QCPAxis* axis = rect->axis(QCPAxis::atLeft);
        const QFontMetrics metrics(axis->labelFont());
        for (const QString& line : axis->label().split(QLatin1Char('\n')))
            if (metrics.horizontalAdvance(line) > rect->height()) unread << QStringLiteral("label: ") + axis->label();
    }
    return unread;
}

bool HoldsColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
}

} // namespace

class PlotTabMeasuresTest : public QObject {
    Q_OBJECT

private slots:
    void eachChoiceShowsItsPlot_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("plots");
        QTest::addColumn<bool>("errorBars");
        QTest::newRow("pressure and Z") << "Давление и Z" << 2 << true;
        QTest::newRow("g(r)") << "g(r)" << 1 << false;
        QTest::newRow("diffusion") << "Диффузия (СКС)" << 2 << false;
        QTest::newRow("states by structure") << "Состояния по структуре" << 1 << false;
        QTest::newRow("barometric formula") << "Барометрическая формула" << 1 << false;
        QTest::newRow("heating curve") << "Кривая нагрева" << 2 << false;
    }

    // Chosen before the start, the quantity's chart replaces the readouts' with data in every
    // plot; "Показания" brings the readouts back and feeds no observer.
    void eachChoiceShowsItsPlot()
    {
        QFETCH(QString, caption);
        QFETCH(int, plots);
        QFETCH(bool, errorBars);
        TMeasuresFixture f;
        QCOMPARE(f.shows->currentText(), QStringLiteral("Показания"));
        QVERIFY(!f.tab->ShownMeasure());
        const int choice = f.shows->findText(caption);
        QVERIFY(choice > 0);
        f.shows->setCurrentIndex(choice);
        QVERIFY(f.tab->ShownMeasure());
        QCustomPlot& chart = f.tab->ShownMeasure()->Chart();
        f.RunTo(400);
        QVERIFY(f.messages.isEmpty());
        QVERIFY(chart.isVisible());
        QVERIFY(!f.tab->Chart().isVisible());
        QCOMPARE(chart.axisRectCount(), plots);
        for (const QCPAxisRect* rect : chart.axisRects()) {
            QVERIFY2(FilledIn(rect) > 0, qPrintable(rect->axis(QCPAxis::atLeft)->label()));
            QVERIFY(!rect->axis(QCPAxis::atBottom)->label().isEmpty());
            QVERIFY(!rect->axis(QCPAxis::atLeft)->label().isEmpty());
        }
        int bars = 0;
        QStringList averaged;
        for (int k = 0; k < chart.plottableCount(); ++k) {
            if (auto* errors = qobject_cast<QCPErrorBars*>(chart.plottable(k)); errors && errors->dataCount() > 0) {
                ++bars;
                averaged << errors->dataPlottable()->name();
            }
        }
        if (errorBars) {
            // The virial pressure and Z have their blocks within 400 iterations; the walls' need more.
            QVERIFY(bars >= 2);
            for (const QString& name : averaged) {
                QVERIFY2(name.contains(QStringLiteral("(среднее ± ст. ошибка среднего)")), qPrintable(name));
                QVERIFY2(name.contains(QStringLiteral(" ± ")), qPrintable(name));
            }
        } else {
            QCOMPARE(bars, 0);
        }
        const QStringList unread = UnreadCaptions(chart);
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join('\n')));

        // The wheel zooms a plot, which keeps its range through the redraws until a double click.
        QCPAxisRect* first = chart.axisRects().first();
        const QCPRange automatic = first->axis(QCPAxis::atBottom)->range();
        const QPointF centre = first->rect().center();
        QWheelEvent wheel(centre, chart.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &wheel);
        const QCPRange zoomed = first->axis(QCPAxis::atBottom)->range();
        QVERIFY(zoomed.size() < automatic.size());
        f.tab->Redraw();
        QCOMPARE(first->axis(QCPAxis::atBottom)->range(), zoomed);
        QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QVERIFY(first->axis(QCPAxis::atBottom)->range().size() > zoomed.size());

        f.shows->setCurrentIndex(0);
        QVERIFY(!f.tab->ShownMeasure());
        QVERIFY(f.tab->Chart().isVisible());
        QVERIFY(!chart.isVisible());
    }

    void captionsShownWhole_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("caption");
        for (const auto& [language, name] : {std::pair{TLanguage::Russian, "Russian"}, {TLanguage::English, "English"}})
            for (const char* caption : {"Показания", "Давление и Z", "g(r)", "Диффузия (СКС)", "Состояния по структуре",
                                        "Барометрическая формула", "Кривая нагрева"})
                QTest::addRow("%s %s", name, caption) << language << QString::fromUtf8(caption);
    }

    // In either language, every caption of every chart during a run: its legends whole, above
    // the plots, their numbers in the window's separator, the axis labels within their plots.
    void captionsShownWhole()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, caption);
        TLanguageScope scope(language);
        TMeasuresFixture f;
        const int choice = caption == QStringLiteral("Показания")
                               ? 0
                               : f.shows->findText(QCoreApplication::translate("MolvexMain::TMeasuredView",
                                                                               caption.toUtf8().constData()));
        QVERIFY(choice >= 0);
        f.shows->setCurrentIndex(choice);
        f.RunTo(400);
        QVERIFY(f.messages.isEmpty());
        QCustomPlot& chart = choice > 0 ? f.tab->ShownMeasure()->Chart() : f.tab->Chart();
        const QStringList unread = UnreadCaptions(chart);
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join('\n')));
    }

    // The saved table is the plotted curve, bin by bin, with the states beside it; g vanishes
    // where the repulsion keeps pairs apart.
    void pairDistributionCsvReadsBackAsPlotted()
    {
        TMeasuresFixture f;
        QTemporaryDir dir;
        f.path = dir.filePath("g.csv");
        f.shows->setCurrentIndex(f.shows->findText(QStringLiteral("g(r)")));
        f.RunTo(600);
        Click(f.form->findChild<QPushButton*>("PlotSaveCsvButton"));
        QVERIFY(f.messages.isEmpty());
        const QList<QStringList> table = ReadStandardCsv(f.path);
        QVERIFY(table.size() > 10);
        QCOMPARE(table[0], QStringList({"r", "g", "g_solid", "g_liquid", "g_gas"}));
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The run's parameters as the readouts' table has them, before the header.
        QVERIFY2(text.startsWith(QStringLiteral("# ")), qPrintable(text.left(80)));
        QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("^# VesselSize=\\S+ cm\r$"), QRegularExpression::MultilineOption)));
        const QCPGraph* all = f.tab->ShownMeasure()->Chart().graph(0);
        QCOMPARE(table.size() - 1, all->dataCount());
        for (int row = 1; row < table.size(); ++row) {
            QCOMPARE(table[row].size(), 5);
            bool ok = false;
            const double r = table[row][0].toDouble(&ok);
            QVERIFY(ok);
            const double g = table[row][1].toDouble(&ok);
            QVERIFY(ok);
            QCOMPARE(r, all->data()->at(row - 1)->key);
            QVERIFY(qAbs(g - all->data()->at(row - 1)->value) <= 1e-5 * qMax(1.0, g));
            if (r < 0.8) QCOMPARE(g, 0.0);
        }
        // Nearly every molecule of the default gas is gas by structure, so g from the gas is g of
        // all beyond the first shell; the curve of that name and the column of that key agree.
        double gasApart = 0;
        int far = 0;
        for (int row = 1; row < table.size(); ++row) {
            if (table[row][0].toDouble() < 2) continue;
            gasApart += qAbs(table[row][4].toDouble() - table[row][1].toDouble());
            ++far;
        }
        QVERIFY(far > 0);
        QVERIFY2(gasApart / far < 0.1, qPrintable(QString::number(gasApart / far)));
        const QCustomPlot& chart = f.tab->ShownMeasure()->Chart();
        const QCPGraph* gas = nullptr;
        for (int k = 0; k < chart.graphCount(); ++k)
            if (chart.graph(k)->name() == QStringLiteral("от газа")) gas = chart.graph(k);
        QVERIFY(gas != nullptr);
        // A state without a curve says in its legend that no molecule was in it.
        for (int k = 0; k < chart.graphCount(); ++k) {
            const QCPGraph* graph = chart.graph(k);
            if (!graph->name().startsWith(QStringLiteral("от "))) continue;
            QCOMPARE(graph->name().endsWith(QStringLiteral(": таких молекул не было")), graph->dataCount() == 0);
        }
        QCOMPARE(table.size() - 1, gas->dataCount());
        for (int row = 1; row < table.size(); ++row) {
            const double g = table[row][4].toDouble();
            QVERIFY(qAbs(g - gas->data()->at(row - 1)->value) <= 1e-5 * qMax(1.0, g));
        }
    }

    void heatingCurveFollowsTheSupply_data()
    {
        QTest::addColumn<QString>("deltaEk");
        QTest::addColumn<bool>("supplied");
        QTest::newRow("elastic walls supply nothing") << "0" << false;
        QTest::newRow("walls that add to each hit") << "1" << true;
    }

    // Heated, the curve runs along the supply with its bins saved as drawn and the transition in
    // comment lines; unheated, it stays at one point and says how to heat.
    void heatingCurveFollowsTheSupply()
    {
        QFETCH(QString, deltaEk);
        QFETCH(bool, supplied);
        TMeasuresFixture f;
        f.form->SetEditText(TEditField::ViewStartDeltaEkEdit, deltaEk.toStdString());
        f.form->SetEditText(TEditField::ViewStartMaxElEdit, "3");
        QTemporaryDir dir;
        f.path = dir.filePath("heating.csv");
        f.shows->setCurrentIndex(f.shows->findText(QStringLiteral("Кривая нагрева")));
        QCustomPlot& chart = f.tab->ShownMeasure()->Chart();
        // The molecules reach the walls after some 3500 iterations.
        f.RunTo(10000);
        QVERIFY(f.messages.isEmpty());
        const QCPGraph* temperature = chart.graph(0);
        const QString notice = ShownNotice(chart);
        if (!supplied) {
            QCOMPARE(temperature->dataCount(), 1);
            QVERIFY2(notice.contains(QStringLiteral("«Плавно до, K»")), qPrintable(notice));
            QVERIFY2(notice.contains(QStringLiteral("«Изменение Ек»")), qPrintable(notice));
            return;
        }
        QVERIFY2(notice.isEmpty(), qPrintable(notice));
        QVERIFY(temperature->dataCount() > 10);
        for (int k = 1; k < temperature->dataCount(); ++k)
            QVERIFY(temperature->data()->at(k)->key > temperature->data()->at(k - 1)->key);
        // The supply is capped at 3 U0 a molecule.
        QVERIFY(temperature->data()->at(temperature->dataCount() - 1)->key <= 3.01);
        // A gas warmed loses no drop: the caption says there is no transition rather than reading one.
        const QString captions = LegendCaptions(chart);
        QVERIFY2(captions.contains(QStringLiteral("перехода нет")), qPrintable(captions));

        Click(f.form->findChild<QPushButton*>("PlotSaveCsvButton"));
        QVERIFY(f.messages.isEmpty());
        const QList<QStringList> table = ReadStandardCsv(f.path);
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList comments;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")))
            if (line.startsWith('#')) comments << line;
        // The run's parameters, then the transition as molvex-sim's summary words it.
        QVERIFY2(comments.contains(QStringLiteral("# DeltaEk=1")), qPrintable(comments.join('\n')));
        QVERIFY2(comments.last().startsWith(QStringLiteral("# heating: no transition")), qPrintable(comments.last()));
        QVERIFY(!table.isEmpty());
        QCOMPARE(table[0], QStringList({"supplied", "T", "solid", "liquid", "gas", "samples"}));
        QCOMPARE(table.size() - 1, temperature->dataCount());
        for (int row = 1; row < table.size(); ++row) {
            QCOMPARE(table[row].size(), 6);
            std::array<double, 6> values{};
            for (std::size_t c = 0; c < values.size(); ++c) {
                bool ok = false;
                values[c] = table[row][static_cast<qsizetype>(c)].toDouble(&ok);
                QVERIFY2(ok, qPrintable(table[row].join(',')));
            }
            const auto point = temperature->data()->at(row - 1);
            QVERIFY(qAbs(values[0] - point->key) <= 1e-5 * qMax(1.0, qAbs(point->key)));
            QVERIFY(qAbs(values[1] - point->value) <= 1e-5 * point->value);
            QVERIFY(qAbs(values[2] + values[3] + values[4] - 100) < 1e-6);
            QVERIFY(values[5] >= 1);
        }
    }

    // Colours by state and the paths of valid, distinct molecules on the copy; the demonstration's
    // own image gets none of them, and a path keeps a bounded number of points however long the run.
    void sceneMarksOnTheCopyOnly()
    {
        TMeasuresFixture f;
        Click(f.form->findChild<QCheckBox*>("PlotStructureColoursCheckBox"));
        auto* tracers = f.form->findChild<QLineEdit*>("PlotTracersEdit");
        TypeInto(tracers, QStringLiteral("3, 500, 3 0 7"));
        QTest::keyClick(tracers, Qt::Key_Return);
        QCOMPARE(f.tab->SceneMarks().Tracers(), std::vector<int>({3, 7}));
        constexpr int Long = TSceneMarks::PathEvery * static_cast<int>(TSceneMarks::PathPoints) + 400;
        QImage copy, demonstration;
        f.RunTo(Long, [&] {
            copy = f.form->findChild<QLabel*>("PlotSceneImage")->pixmap().toImage();
            demonstration = f.form->ViewMainScreen->Canvas().copy();
        });
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.tab->SceneMarks().PathLength(0), TSceneMarks::PathPoints);
        QCOMPARE(f.tab->SceneMarks().PathLength(1), TSceneMarks::PathPoints);
        QVERIFY(!copy.isNull());
        // The default gas is nearly all gas by structure.
        const QColor gas = TSceneMarks::StateColour(MolvexAnalysis::TStructuralState::Gas);
        QVERIFY(HoldsColour(copy, gas));
        QVERIFY(!HoldsColour(demonstration, gas));

        TypeInto(tracers, QStringLiteral("0, 101"));
        QTest::keyClick(tracers, Qt::Key_Return);
        QVERIFY(f.tab->SceneMarks().Tracers().empty());
    }
};

QTEST_MAIN(PlotTabMeasuresTest)
#include "PlotTabMeasuresTest.moc"
