#include "TabTools.hpp"

#include "RunControl.hpp"
#include "TMainForm.hpp"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <qcustomplot.h>

namespace MolvexMain {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->resize(label->sizeHint().width(), 13);
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(text);
    return button;
}

TRunControls PlaceRunControls(QWidget* box, const QString& prefix, int y)
{
    TRunControls controls{};
    controls.Start =
        PlaceButton(box, prefix + QStringLiteral("StartButton"), QStringLiteral("Запустить"), 16, y, 130, 30);
    controls.Cancel =
        PlaceButton(box, prefix + QStringLiteral("CancelButton"), QStringLiteral("Отменить"), 158, y, 130, 30);
    controls.Cancel->setEnabled(false);
    controls.Progress = Place<QProgressBar>(box, prefix + QStringLiteral("ProgressBar"), 16, y + 42, 272, 21);
    controls.Progress->setRange(0, 1);
    controls.Progress->setValue(0);
    controls.Progress->setFormat(QStringLiteral("%v из %m"));
    controls.Time = Place<QLabel>(box, prefix + QStringLiteral("TimeLabel"), 16, y + 70, 272, 30);
    controls.Time->setWordWrap(true);
    return controls;
}

void ApplyFormStyle(const TMainForm& form, QWidget& root)
{
    QStyle* style = form.ViewStartGroupBox->style();
    root.setStyle(style);
    for (QWidget* control : root.findChildren<QWidget*>()) control->setStyle(style);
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

// The file dialog from the suggested path, the suffix of the chosen filter added when the name
// has none.
QString AskPath(QWidget* parent, const QString& title, const QString& stem, const QStringList& filters, QString& filter)
{
    filter = filters.front();
    QString path = QFileDialog::getSaveFileName(parent, title, SuggestedSavePath(stem), filters.join(";;"), &filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        const auto open = filter.lastIndexOf(QStringLiteral("*."));
        path += filter.mid(open + 1, filter.size() - open - 2);
    }
    return path;
}

} // namespace

std::optional<std::pair<QString, MolvexAnalysis::TCsvDialect>> AskCsvFile(QWidget* parent, const QString& title,
                                                                          const QString& stem)
{
    const QStringList filters{QStringLiteral("Excel (русский) (*.csv)"), QStringLiteral("CSV, RFC 4180 (*.csv)")};
    QString filter;
    const QString path = AskPath(parent, title, stem, filters, filter);
    if (path.isEmpty()) return std::nullopt;
    return std::pair{path, filter == filters[1] ? MolvexAnalysis::TCsvDialect::Standard
                                                : MolvexAnalysis::TCsvDialect::ExcelRussian};
}

bool SaveText(TMainForm& form, const QString& path, const std::string& text)
{
    // Written whole or not at all: an existing file stays as it was when anything fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        form.ReportError(QStringLiteral("Не удалось сохранить файл «%1»: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString())
                             .toStdString());
        return false;
    }
    return true;
}

void SavePlotImage(TMainForm& form, QCustomPlot& plot, const QString& title, const QString& stem)
{
    const QStringList filters{QStringLiteral("PNG (*.png)"), QStringLiteral("PDF (*.pdf)")};
    QString filter;
    QString path = AskPath(&plot, title, stem, filters, filter);
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QStringLiteral("png") && suffix != QStringLiteral("pdf")) path += QStringLiteral(".png");
    const bool saved = suffix == QStringLiteral("pdf") ? plot.savePdf(path) : plot.savePng(path);
    if (!saved)
        form.ReportError(
            QStringLiteral("Не удалось сохранить изображение «%1»").arg(QDir::toNativeSeparators(path)).toStdString());
}

} // namespace MolvexMain
