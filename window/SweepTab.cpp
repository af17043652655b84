/*
 * Lets the user sweep one parameter over a range and watches the runs from a timer on the window's
 * thread. StartSweep turns the fields into a plan, hands it to a new TSweep and fills one table
 * row per run; Poll then takes in the rows that have finished, and Finish closes the sweep once
 * the workers are done. Until Finish drops rows, a table row's number is its run's number;
 * afterwards only the number stored in the first cell ties the two. The sweep object outlives its
 * runs, so the plot, the CSV and the command lines read from it until the next start.
 */
#include "SweepTab.hpp"

#include "Conversions.hpp"
#include "FieldMessages.hpp"
#include "NumberFormat.hpp"
#include "RunArguments.hpp"
#include "RunControl.hpp"
#include "StartPanel.hpp"
#include "TabTools.hpp"
#include "Words.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <qcustomplot.h>

#include <cmath>

namespace MolvexMain {

namespace {

using namespace MolvexAnalysis;

// Milliseconds between two looks at the workers: the table and plot change at most about ten times
// a second, however quickly the runs finish.
constexpr int PollMs = 100;

QSpinBox* PlaceSpin(QWidget* parent, const QString& name, int x, int y, int low, int high, int value)
{
    auto* spin = Place<QSpinBox>(parent, name, x, y, 138, 21);
    // The range goes first. A new QSpinBox holds 0 to 99 and clips what it is given, so a larger
    // default set before it would be cut to 99.
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

} // namespace

TSweepTab::TSweepTab(QWidget& panel, const TWindowPort& window, char decimalSeparator, TErrorReport report)
    : QWidget(&panel), window_(window), separator_(decimalSeparator), report_(std::move(report)),
      poll_(new QTimer(this))
{
    setObjectName(QStringLiteral("SweepTab"));
    setGeometry(panel.rect());

    auto* box = Place<QGroupBox>(this, QStringLiteral("SweepSettingsBox"), 8, 8, 300, 694);
    box->setTitle(tr(" Параметры расчета "));
    int y = 28;
    // Places a caption and returns the top for the field beside it, then moves y down by 32: the
    // first row gets 28, the second 60. The order of the statements below is therefore the order
    // of the rows, and the note label takes the y left over.
    const auto row = [&](const char* name, const QString& caption) {
        PlaceLabel(box, QString::fromLatin1(name), caption, 16, y + 4);
        const int top = y;
        y += 32;
        return top;
    };
    ParameterBox = Place<QComboBox>(box, QStringLiteral("SweepParameterBox"), 150,
                                    row("SweepParameterLabel", tr("Параметр")), 138, 21);
    // Only parameters with both a real member and a start panel field are offered. The item's data
    // holds field.Name, which the plan and the later lookups use, so the translated caption serves
    // for display alone.
    for (const TParameterField& field : ParameterFields)
        if (field.RealMember != nullptr && field.Field)
            ParameterBox->addItem(Translated(field.Caption), ToQString(field.Name));
    FromEdit = Place<QLineEdit>(box, QStringLiteral("SweepFromEdit"), 150, row("SweepFromLabel", tr("От")), 138, 21);
    ToEdit = Place<QLineEdit>(box, QStringLiteral("SweepToEdit"), 150, row("SweepToLabel", tr("До")), 138, 21);
    CountEdit = PlaceSpin(box, QStringLiteral("SweepCountEdit"), 150, row("SweepCountLabel", tr("Точек")), 1, 200, 5);
    IterationsEdit =
        PlaceSpin(box, QStringLiteral("SweepIterationsEdit"), 150,
                  row("SweepIterationsLabel", tr("Итераций в расчете")), 1, 100'000'000, TSweepPlan().Iterations);
    RepeatsEdit = PlaceSpin(box, QStringLiteral("SweepRepeatsEdit"), 150, row("SweepRepeatsLabel", tr("Зерен в точке")),
                            1, 50, 3);
    SeedEdit = PlaceSpin(box, QStringLiteral("SweepSeedEdit"), 150, row("SweepSeedLabel", tr("Первое зерно")), 0,
                         0x7fffffff, 1);
    ResultBox =
        Place<QComboBox>(box, QStringLiteral("SweepResultBox"), 150, row("SweepResultLabel", tr("Результат")), 138, 21);
    ResultBox->addItems({tr("Конечные значения"), tr("Среднее за конец")});
    FractionEdit = Place<QLineEdit>(box, QStringLiteral("SweepFractionEdit"), 150,
                                    row("SweepFractionLabel", tr("Доля для среднего")), 138, 21);
    FractionEdit->setText(ToQString(FormatGeneral(0.5L, separator_)));
    FractionEdit->setEnabled(false);
    JobsEdit = PlaceSpin(box, QStringLiteral("SweepJobsEdit"), 150, row("SweepJobsLabel", tr("Потоков")), 1, 1024,
                         DefaultJobs());

    auto* note = Place<QLabel>(box, QStringLiteral("SweepNoteLabel"), 16, y, 272, 56);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setText(tr("Остальные параметры, метод и правило шага берутся из вкладки « Демонстрация ». "
                     "Каждый расчет идет на своей модели в отдельном потоке."));
    const TRunControls run = PlaceRunControls(box, QStringLiteral("Sweep"), 420);
    StartButton = run.Start;
    CancelButton = run.Cancel;
    Progress = run.Progress;
    TimeLabel = run.Time;
    progress_ = TRunProgress(*Progress, *TimeLabel);
    SaveCsvButton = PlaceButton(box, QStringLiteral("SweepSaveCsvButton"), tr("Сохранить CSV…"), 16, 580, 272, 30);
    SaveImageButton =
        PlaceButton(box, QStringLiteral("SweepSaveImageButton"), tr("Сохранить изображение…"), 16, 616, 272, 30);
    CopyButton = PlaceButton(box, QStringLiteral("SweepCopyButton"), tr("Копировать команду"), 16, 652, 272, 30);

    PlaceLabel(this, QStringLiteral("SweepReadoutLabel"), tr("На графике"), 318, 12);
    ReadoutBox = Place<QComboBox>(this, QStringLiteral("SweepReadoutBox"), 400, 8, 220, 21);
    // The items follow the order of SweepReadouts, because UpdatePlot uses the box's index as an
    // index into that array.
    for (const TReadout readout : SweepReadouts) ReadoutBox->addItem(Translated(CaptionOf(readout)));
    ReadoutBox->setCurrentIndex(static_cast<int>(
        std::find(SweepReadouts.begin(), SweepReadouts.end(), TReadout::LiquidCount) - SweepReadouts.begin()));
    Plot = Place<QCustomPlot>(this, QStringLiteral("SweepPlot"), 318, 36, 684, 330);
    Plot->addGraph();
    Plot->graph(0)->setLineStyle(QCPGraph::lsLine);
    Plot->graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
    // The bars register with the plot, which owns them from here on. No pointer is kept, so
    // UpdatePlot finds them by type among the plottables.
    auto* errorBars = new QCPErrorBars(Plot->xAxis, Plot->yAxis);
    errorBars->setDataPlottable(Plot->graph(0));
    errorBars->setName(QStringLiteral("SweepErrorBars"));

    Table = Place<QTableWidget>(this, QStringLiteral("SweepTable"), 318, 374, 684, 300);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->verticalHeader()->setDefaultSectionSize(18);
    CommandEdit = Place<QLineEdit>(this, QStringLiteral("SweepCommandEdit"), 318, 682, 684, 21);
    CommandEdit->setReadOnly(true);
    CommandEdit->setPlaceholderText(tr("Команда molvex-sim выбранной строки"));

    ApplyPanelStyle(*this);

    connect(ParameterBox, &QComboBox::currentIndexChanged, this, &TSweepTab::ParameterChosen);
    // Connected before the default is chosen below: that change of index is what enables the
    // fraction field, disabled when it was placed.
    connect(ResultBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { FractionEdit->setEnabled(index == 1); });
    // An equilibrium by default: the mean over the run's last half, as TSweepPlan has it.
    ResultBox->setCurrentIndex(1);
    connect(ReadoutBox, &QComboBox::currentIndexChanged, this, &TSweepTab::UpdatePlot);
    connect(StartButton, &QPushButton::clicked, this, &TSweepTab::StartSweep);
    connect(CancelButton, &QPushButton::clicked, this, &TSweepTab::CancelSweep);
    connect(poll_, &QTimer::timeout, this, &TSweepTab::Poll);
    // With no current cell the row is -1, for which CommandLine gives an empty text.
    connect(Table, &QTableWidget::currentCellChanged, this,
            [this](int row) { CommandEdit->setText(CommandLine(row)); });
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        if (!CommandEdit->text().isEmpty()) QApplication::clipboard()->setText(CommandEdit->text());
    });
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] {
        if (const auto choice =
                AskCsvFile(this, SaveDialogHook, tr("Сохранить таблицу"), SuggestedSavePath(QStringLiteral("sweep"))))
            SaveCsv(choice->first, choice->second);
    });
    connect(SaveImageButton, &QPushButton::clicked, this, &TSweepTab::SaveImage);

    // ParameterChosen is also called outright, since setCurrentIndex sends no signal when the
    // index stays the same. It reads the start panel through window_, so the form has to fill
    // those fields before it makes this tab.
    ParameterBox->setCurrentIndex(ParameterBox->findData(QStringLiteral("StartEk")));
    ParameterChosen();
}

TSweepTab::~TSweepTab()
{
    poll_->stop();
    sweep_.reset(); // stops and joins the workers before the controls go
}

// From half to twice the value in the start panel's field, where it reads as a number.
void TSweepTab::ParameterChosen()
{
    const TParameterField* field = FindParameter(ParameterBox->currentData().toString().toStdString());
    if (field == nullptr || !field->Field) return;
    try {
        const Real value = StrToFloat(window_.EditText(*field->Field), separator_);
        // Zero would give the range 0 to 0 and a non-finite value no range, so From and To keep
        // their texts. A value of 3 gives 1.5 to 6, and -4 gives -2 to -8.
        if (value == 0 || !std::isfinite(value)) return;
        FromEdit->setText(ToQString(FormatGeneral(value / 2, separator_)));
        ToEdit->setText(ToQString(FormatGeneral(value * 2, separator_)));
    } catch (const TConversionError&) {
    }
    Plot->xAxis->setLabel(ParameterBox->currentText());
}

void TSweepTab::StartSweep()
{
    if (Running()) return;
    TSweepPlan plan;
    // Everything is read into a local plan first. A field that does not read, or a plan that
    // CheckPlan refuses, ends in the report with the previous sweep, its table and its plot
    // untouched.
    try {
        TDisplaySettings display;
        ReadStartPanelForTab(window_, separator_, plan.Base, display);
        plan.Name = ParameterBox->currentData().toString().toStdString();
        plan.From = ReadTabField(FromEdit->text(), separator_, tr("От"));
        plan.To = ReadTabField(ToEdit->text(), separator_, tr("До"));
        plan.Count = CountEdit->value();
        plan.Repeats = RepeatsEdit->value();
        plan.Iterations = IterationsEdit->value();
        // The spin box holds 0 to 0x7fffffff, so the cast cannot change the value.
        plan.FirstSeed = static_cast<std::uint32_t>(SeedEdit->value());
        // Zero is the plan's value for "final values"; the mean over the end needs a fraction
        // above it.
        plan.AverageFraction = 0;
        if (ResultBox->currentIndex() == 1) {
            plan.AverageFraction = ReadTabField(FractionEdit->text(), separator_, tr("Доля для среднего"));
            // Written as a negation so that NaN, which fails both comparisons, is refused as well.
            // 1 is accepted, 0 is not.
            if (!(plan.AverageFraction > 0 && plan.AverageFraction <= 1))
                throw TConversionError(tr("Доля для среднего должна быть больше 0 и не больше 1").toStdString());
        }
        CheckPlan(plan);
    } catch (const std::exception& error) {
        report_(ToQString(ErrorReportText(error.what())));
        return;
    }

    poll_->stop();
    // The old sweep is destroyed before the new one is made, so their workers do not overlap. The
    // plan is moved from in the next step; after that it is read through sweep_->Plan().
    sweep_.reset();
    sweep_ = std::make_unique<TSweep>(std::move(plan), JobsEdit->value());
    // Together with a non-null sweep_ this makes Running true, which blocks a second start until
    // Finish.
    finished_ = false;
    const int count = sweep_->RunCount();
    shown_.assign(static_cast<std::size_t>(count), false);

    std::vector<std::string> header = SweepHeader(ParameterBox->currentText().toStdString());
    header.emplace_back(tr("Команда molvex-sim").toStdString());
    Table->clear();
    Table->setColumnCount(static_cast<int>(header.size()));
    QStringList labels;
    for (const std::string& name : header) labels << Translated(name);
    Table->setHorizontalHeaderLabels(labels);
    Table->setRowCount(count);
    for (int k = 0; k < count; ++k) {
        const TSweepRun& run = sweep_->Runs()[static_cast<std::size_t>(k)];
        auto* value = new QTableWidgetItem(ToQString(FormatGeneral(run.Value, separator_)));
        // The run's number stays with the cell. When Finish removes rows, those below move up, and
        // CommandLine still finds the right run by it.
        value->setData(Qt::UserRole, k);
        Table->setItem(k, 0, value);
        Table->setItem(k, 1, new QTableWidgetItem(QString::number(run.Seed)));
        // The first cell must be in the table by now: CommandLine takes the run's number from it
        // and gives an empty text without it.
        Table->setItem(k, Table->columnCount() - 1, new QTableWidgetItem(CommandLine(k)));
    }
    CommandEdit->clear();
    progress_.Start(count);
    StartButton->setEnabled(false);
    CancelButton->setEnabled(true);
    Plot->graph(0)->data()->clear();
    Plot->replot();
    // Timeouts come through the event loop, so Poll touches the controls on the window's own
    // thread, and not before this method has set up the table.
    poll_->start(PollMs);
}

void TSweepTab::CancelSweep()
{
    // The buttons and Running do not change here. They do once Poll sees the workers finished and
    // calls Finish, which also keeps the rows completed before the cancellation.
    if (Running()) sweep_->Cancel();
}

void TSweepTab::Poll()
{
    if (!sweep_) return;
    // Read first: once the workers are seen gone, every row and count read after it is final.
    const bool finished = sweep_->Finished();
    bool changed = false;
    for (int k = 0; k < sweep_->RunCount(); ++k) {
        if (shown_[static_cast<std::size_t>(k)]) continue;
        // Null means that the run has no row yet, and it is asked for again at the next tick. A
        // row once shown is skipped from then on, so its cells are made only once.
        if (const TSweepRow* row = sweep_->Row(k)) {
            ShowRow(k, *row);
            shown_[static_cast<std::size_t>(k)] = true;
            changed = true;
        }
    }
    progress_.Show(sweep_->Done());
    if (changed) {
        // Measuring every cell gets slow in a long table; that one is measured once at the end.
        if (sweep_->RunCount() <= 200) Table->resizeColumnsToContents();
        UpdatePlot();
    }
    // This comes last because Finish deletes the table rows not marked in shown_; the loop above
    // must first take in what the workers left.
    if (finished) Finish();
}

void TSweepTab::ShowRow(int index, const TSweepRow& row)
{
    const TCsvFormat format(TCsvDialect::ExcelRussian, separator_);
    const std::vector<std::string> fields = SweepFields(format, row);
    // StartSweep has already filled columns 0 and 1, the value and the seed. Replacing the first
    // cell would also lose the run's number stored in it.
    for (std::size_t column = 2; column < fields.size(); ++column) {
        auto* item = new QTableWidgetItem(ToQString(fields[column]));
        // The fault's own column is far to the right: every cell of the row says it.
        if (!row.Result.Valid()) {
            item->setForeground(QColor(0xB0, 0, 0));
            item->setToolTip(Translated(RunProblem(row.Result)));
        }
        Table->setItem(index, static_cast<int>(column), item);
    }
}

void TSweepTab::UpdatePlot()
{
    if (!sweep_) return;
    const int chosen = ReadoutBox->currentIndex();
    if (chosen < 0) return;
    const TReadout readout = SweepReadouts[static_cast<std::size_t>(chosen)];
    QVector<double> x, y, spread;
    // The statistics are taken anew from all finished rows. A point can thus move as more of its
    // seeds finish, and choosing another readout needs no new runs.
    for (const TPointStatistics& point : PointStatistics(sweep_->FinishedRows(), readout)) {
        x << static_cast<double>(point.Value);
        y << static_cast<double>(point.Mean);
        spread << static_cast<double>(point.StandardError);
    }
    Plot->graph(0)->setData(x, y);
    // QCPErrorBars pairs its data with the graph's points by index, so the spreads have to be
    // renewed along with x and y.
    for (int k = 0; k < Plot->plottableCount(); ++k)
        if (auto* bars = qobject_cast<QCPErrorBars*>(Plot->plottable(k))) bars->setData(spread);
    // The name comes from the sweep's own plan, since another parameter may have been chosen in
    // the box after the start.
    Plot->xAxis->setLabel(ParameterBox->itemText(ParameterBox->findData(ToQString(sweep_->Plan().Name))));
    Plot->yAxis->setLabel(ReadoutBox->currentText() + tr(" (среднее ± ст. ошибка среднего)"));
    Plot->rescaleAxes();
    // Room around the points, so the ends and their error bars are not on the frame; a single
    // value gets a range around it.
    for (QCPAxis* axis : {Plot->xAxis, Plot->yAxis}) {
        // Scaling keeps the centre: a range of 10 to 20 becomes 9.5 to 20.5 on the x axis and 9 to
        // 21 on the y axis.
        const QCPRange range = axis->range();
        if (range.size() > 0)
            axis->scaleRange(axis == Plot->xAxis ? 1.1 : 1.2);
        else {
            const double half = range.center() != 0 ? std::abs(range.center()) * 0.1 : 1;
            axis->setRange(range.center() - half, range.center() + half);
        }
    }
    Plot->replot();
}

void TSweepTab::Finish()
{
    poll_->stop();
    sweep_->Wait();
    finished_ = true;
    // The form asks about unsaved rows before it closes; a sweep cancelled before any run finished
    // has none to ask about.
    unsaved_ = !sweep_->FinishedRows().empty();
    int kept = 0;
    // From the last row up, so that a removal shifts only rows already dealt with and k still
    // names the same run in shown_. With five runs of which 1 and 3 are missing, row 3 goes first
    // and row 1 is still in its place.
    for (int k = sweep_->RunCount() - 1; k >= 0; --k) {
        if (shown_[static_cast<std::size_t>(k)])
            ++kept;
        else
            Table->removeRow(k);
    }
    Table->resizeColumnsToContents();
    const TInvalidRuns invalid = CountInvalidRuns(sweep_->FinishedRows());
    QString note;
    if (invalid.Faulted > 0) note += tr("; с ошибкой: %1 (красные строки)").arg(invalid.Faulted);
    if (invalid.Escaped > 0)
        note += tr("; молекулы покинули сосуд: %1 (красные строки, не входят в средние)").arg(invalid.Escaped);
    progress_.Finish(kept, note);
    StartButton->setEnabled(true);
    CancelButton->setEnabled(false);
}

QString TSweepTab::CommandLine(int row) const
{
    // Rows outside the table, and rows whose first cell is not set yet, belong to no run and give
    // an empty text.
    if (!sweep_ || row < 0 || row >= Table->rowCount() || Table->item(row, 0) == nullptr) return {};
    const int index = Table->item(row, 0)->data(Qt::UserRole).toInt();
    std::vector<std::string> arguments = RunArguments(sweep_->Plan(), sweep_->Runs()[static_cast<std::size_t>(index)]);
    arguments.insert(arguments.begin(), "molvex-sim");
    return ToQString(ShellCommand(arguments));
}

void TSweepTab::SaveCsv(const QString& path, TCsvDialect dialect)
{
    if (!sweep_) return;
    const TCsvFormat format(dialect, separator_, WindowCaptionWords());
    // The mark is cleared only when SaveText succeeds, so a failed write still brings the question
    // on closing. Saving during a run writes the rows finished so far, and Finish sets the mark
    // again.
    if (SaveText(report_, path, SweepCsv(format, sweep_->Plan().Name, sweep_->FinishedRows()))) unsaved_ = false;
}

void TSweepTab::SaveImage()
{
    // A dialog that returns no file saves nothing. Saving the picture leaves unsaved_ alone, as
    // that mark is about the table.
    if (const auto file = AskImageFile(this, SaveDialogHook, tr("Сохранить изображение графика"),
                                       SuggestedSavePath(QStringLiteral("sweep"))))
        SavePlotImage(*Plot, *file, report_);
}

} // namespace MolvexMain
