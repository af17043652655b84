/*
 * Lays out the widgets the filled tabs share, reports the progress of their runs, and asks for and
 * writes their CSV and image files. Saving goes in two steps: an Ask function turns the dialog's
 * answer into a path and a format, or nothing on cancel, and a Save function writes that path and
 * passes a failure to the caller's report. Progress goes through TRunProgress, whose Start sets
 * the total and the clock that Show and Finish read. The layout helpers use fixed pixel positions,
 * and the widgets they make belong to the parent they are given.
 */
#include "TabTools.hpp"

#include "ParallelRuns.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace MolvexMain {

// The length goes along with the pointer because a string view need not end in a null character.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    // The width is taken from the text and font of this moment: a longer text set later is cut off
    // unless the label is resized.
    label->resize(label->sizeHint().width(), 13);
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(text);
    return button;
}

// The buttons end at 158 + 130 = 288, the right edge of the bar and the label (16 + 272). The
// block takes 100 pixels below `y`, the last 30 being the time label, high enough for wrapped
// text.
TRunControls PlaceRunControls(QWidget* box, const QString& prefix, int y)
{
    TRunControls controls{};
    controls.Start = PlaceButton(box, prefix + QStringLiteral("StartButton"),
                                 QCoreApplication::translate("MolvexMain::TabTools", "Запустить"), 16, y, 130, 30);
    controls.Cancel = PlaceButton(box, prefix + QStringLiteral("CancelButton"),
                                  QCoreApplication::translate("MolvexMain::TabTools", "Отменить"), 158, y, 130, 30);
    controls.Cancel->setEnabled(false);
    controls.Progress = Place<QProgressBar>(box, prefix + QStringLiteral("ProgressBar"), 16, y + 42, 272, 21);
    // Empty until a run gives it a count: "0 из 1" would name runs that do not exist.
    controls.Progress->setRange(0, 1);
    controls.Progress->setValue(0);
    controls.Progress->setFormat(QString());
    controls.Time = Place<QLabel>(box, prefix + QStringLiteral("TimeLabel"), 16, y + 70, 272, 30);
    controls.Time->setWordWrap(true);
    return controls;
}

// Call it once the controls are built: a widget's style does not pass to its children, so each is
// set here, and one added later keeps its own. The widgets do not own the style, which must
// outlive them.
void ApplyPanelStyle(QWidget& root)
{
    QStyle* style = root.parentWidget() != nullptr ? root.parentWidget()->style() : root.style();
    root.setStyle(style);
    for (QWidget* control : root.findChildren<QWidget*>()) control->setStyle(style);
}

QString DurationText(double seconds)
{
    // Not a number counts as none; a century caps what no estimate reaches.
    const double bounded = seconds > 0 ? std::min(seconds, 3.2e9) : 0.0;
    // Rounding up comes before the choice of units, so 59.2 becomes 60 and reads as 1 minute 0
    // seconds, never as 60 seconds. From an hour on the odd seconds are dropped: 3725 gives 1 hour
    // and 125 / 60 = 2 minutes. The cap above keeps an infinite estimate within what the cast can
    // hold.
    const auto whole = static_cast<long long>(std::ceil(bounded));
    if (whole < 60) return QCoreApplication::translate("MolvexMain::TabTools", "%1 с").arg(whole);
    if (whole < 3600)
        return QCoreApplication::translate("MolvexMain::TabTools", "%1 мин %2 с").arg(whole / 60).arg(whole % 60);
    return QCoreApplication::translate("MolvexMain::TabTools", "%1 ч %2 мин").arg(whole / 3600).arg(whole % 3600 / 60);
}

QString ProgressText(int done, int total, double secondsLeft)
{
    const QString text = QCoreApplication::translate("MolvexMain::TabTools", "Выполнено %1 из %2").arg(done).arg(total);
    return secondsLeft < 0
               ? text
               : text + QCoreApplication::translate("MolvexMain::TabTools", ", осталось ") + DurationText(secondsLeft);
}

// The counts alone decide the wording: a run cancelled after its last piece was done still reads
// as finished.
QString FinishedText(int done, int total, double seconds)
{
    return done == total
               ? QCoreApplication::translate("MolvexMain::TabTools", "Готово за ") + DurationText(seconds)
               : QCoreApplication::translate("MolvexMain::TabTools", "Отменено: готово %1 из %2").arg(done).arg(total);
}

// Must come before Show and Finish, and needs an object built with a bar and a label, as the
// default one holds null pointers. It can be called again for a new run, which resets the bar and
// the clock.
void TRunProgress::Start(int total)
{
    total_ = total;
    bar_->setRange(0, total);
    bar_->setValue(0);
    // The bar itself fills in %v with its value and %m with its maximum, so Show has no text to
    // set here.
    bar_->setFormat(QCoreApplication::translate("MolvexMain::TabTools", "%v из %m"));
    label_->setText(QCoreApplication::translate("MolvexMain::TabTools", "Идет расчет…"));
    started_.start();
}

void TRunProgress::Show(int done)
{
    bar_->setValue(done);
    // Milliseconds to seconds, the unit in which the estimate's result is shown.
    const double elapsed = static_cast<double>(started_.elapsed()) / 1000.0;
    label_->setText(ProgressText(done, total_, MolvexAnalysis::EstimatedSecondsLeft(done, total_, elapsed)));
}

void TRunProgress::Finish(int done, const QString& note)
{
    label_->setText(FinishedText(done, total_, static_cast<double>(started_.elapsed()) / 1000.0) + note);
}

QString SuggestedSavePath(const QString& stem)
{
    // A documents folder that does not exist would leave the dialog in the working folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString name =
        stem.isEmpty() ? QStringLiteral("molvex-%1").arg(date) : QStringLiteral("molvex-%1-%2").arg(stem, date);
    return QDir(folder).filePath(name);
}

namespace {

// The order carries meaning: AskImageFile reads index 1 as PDF and index 2 and up as print
// resolutions, so a filter added at the end needs its entry in PrintResolutions.
const QStringList ImageFilters{QStringLiteral("PNG (*.png)"), QStringLiteral("PDF (*.pdf)"),
                               QStringLiteral("PNG, 300 dpi (*.png)"), QStringLiteral("PNG, 600 dpi (*.png)")};
constexpr int PrintResolutions[] = {300, 600}; // of the filters after the first two
// The resolution the library writes into a PNG drawn one pixel a window pixel.
constexpr double ScreenDotsPerInch = 96;
// Built when asked, in the window's language.
QStringList CsvFilters()
{
    return {QCoreApplication::translate("MolvexMain::TabTools", "Excel (русский) (*.csv)"),
            QStringLiteral("CSV, RFC 4180 (*.csv)")};
}

QString AskPath(QWidget* parent, const TSaveDialog& dialog, const QString& title, const QString& suggested,
                const QStringList& filters, QString& filter)
{
    // Set before the dialog opens, so that it starts on the first filter and the caller has a
    // valid one even if the dialog leaves it alone.
    filter = filters.front();
    return dialog ? dialog(suggested, filters, filter)
                  : QFileDialog::getSaveFileName(parent, title, suggested, filters.join(QStringLiteral(";;")), &filter);
}

} // namespace

std::optional<std::pair<QString, MolvexAnalysis::TCsvDialect>>
AskCsvFile(QWidget* parent, const TSaveDialog& dialog, const QString& title, const QString& suggested)
{
    QString filter;
    const QStringList filters = CsvFilters();
    QString path = AskPath(parent, dialog, title, suggested, filters, filter);
    if (path.isEmpty()) return std::nullopt;
    // Anything after the last dot counts as a suffix: "runs" becomes "runs.csv", while "runs.txt"
    // and "runs.2" stay as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    // Compared with the very list the dialog was given, since the first filter's text depends on
    // the language. Any answer but the second filter means the Russian Excel dialect.
    return std::pair{path, filter == filters[1] ? MolvexAnalysis::TCsvDialect::Standard
                                                : MolvexAnalysis::TCsvDialect::ExcelRussian};
}

bool SaveText(const TErrorReport& report, const QString& path, const std::string& text)
{
    // Written whole or not at all: an existing file stays as it was when anything fails.
    QSaveFile file(path);
    // The data goes to a temporary file that replaces the target at commit. A short write counts
    // as a failure, and leaving without a commit discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        report(QCoreApplication::translate("MolvexMain::TabTools", "Не удалось сохранить файл «%1»: %2")
                   .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

// The typed suffix wins over the filter, in either case of letters: "chart.PDF" under a PNG filter
// is saved as PDF. Another suffix is kept as part of the name, so "chart.v2" becomes
// "chart.v2.png".
TImageFile ImageFileFor(const QString& path, TImageFormat chosen)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("png")) return {path, TImageFormat::Png};
    if (suffix == QStringLiteral("pdf")) return {path, TImageFormat::Pdf};
    return {path + (chosen == TImageFormat::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".png")), chosen};
}

std::optional<TImageFile> AskImageFile(QWidget* parent, const TSaveDialog& dialog, const QString& title,
                                       const QString& suggested)
{
    QString filter;
    const QString path = AskPath(parent, dialog, title, suggested, ImageFilters, filter);
    if (path.isEmpty()) return std::nullopt;
    TImageFile file = ImageFileFor(path, filter == ImageFilters[1] ? TImageFormat::Pdf : TImageFormat::Png);
    const qsizetype chosen = ImageFilters.indexOf(filter);
    // Index 2 gives 300 and index 3 gives 600. A name typed with ".pdf" under a print filter gets
    // no resolution, and an unknown filter has index -1 and gets none either.
    if (file.Format == TImageFormat::Png && chosen >= 2) file.DotsPerInch = PrintResolutions[chosen - 2];
    return file;
}

bool SavePlotImage(QCustomPlot& plot, const TImageFile& file, const TErrorReport& report)
{
    // A print resolution draws the same chart over more pixels, so that it prints at its screen size.
    const int dots = file.DotsPerInch > 0 ? file.DotsPerInch : static_cast<int>(ScreenDotsPerInch);
    // Zero width and height stand for the plot's own size, and -1 for the default compression. At
    // 300 dots the scale is 300 / 96 = 3.125, so a plot 800 pixels wide becomes 2500, which prints
    // at 2500 / 300 = 8.33 inches, the same as 800 / 96.
    const bool saved = file.Format == TImageFormat::Pdf
                           ? plot.savePdf(file.Path)
                           : plot.savePng(file.Path, 0, 0, dots / ScreenDotsPerInch, -1, dots);
    if (!saved)
        report(QCoreApplication::translate("MolvexMain::TabTools", "Не удалось сохранить изображение «%1»")
                   .arg(QDir::toNativeSeparators(file.Path)));
    return saved;
}

namespace {

// An event filter that sees a list's keys before the list does. It keeps a reference to `pages`,
// which must outlive it.
class TTabKeys final : public QObject {
public:
    TTabKeys(QTabWidget& pages, QObject* parent) : QObject(parent), pages_(pages) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift turns Tab into Backtab, so both are tested. Without Ctrl they go on to the
            // list and move the focus as usual.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                key->modifiers().testFlag(Qt::ControlModifier)) {
                QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                // Delivered before the call returns, so a copy on the stack is enough. Returning
                // true then keeps the list from handling the same key.
                QCoreApplication::sendEvent(&pages_, &copy);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTabWidget& pages_;
};

} // namespace

void PassTabKeys(QTabWidget& pages, QWidget& page)
{
    // One filter serves all the lists and is deleted with the page. Lists created after this call
    // are not covered, so call it when the page is complete.
    auto* keys = new TTabKeys(pages, &page);
    for (QComboBox* list : page.findChildren<QComboBox*>()) list->installEventFilter(keys);
}

} // namespace MolvexMain
