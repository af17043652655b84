#include "TabTools.hpp"

#include "RunControl.hpp"
#include "TMainForm.hpp"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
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

void ApplyFormStyle(const TMainForm& form, QWidget& root)
{
    QStyle* style = form.ViewStartGroupBox->style();
    root.setStyle(style);
    for (QWidget* control : root.findChildren<QWidget*>()) control->setStyle(style);
}

std::optional<std::pair<QString, MolvexAnalysis::TCsvDialect>> AskCsvFile(QWidget* parent, const QString& title)
{
    const QString standard = QStringLiteral("CSV, запятые и точки (*.csv)");
    const QString excel = QStringLiteral("CSV для Excel, точки с запятой (*.csv)");
    QString filter = standard;
    const QString path = QFileDialog::getSaveFileName(parent, title, QString(), standard + ";;" + excel, &filter);
    if (path.isEmpty()) return std::nullopt;
    return std::pair{path, filter == excel ? MolvexAnalysis::TCsvDialect::ExcelRussian
                                           : MolvexAnalysis::TCsvDialect::Standard};
}

bool SaveText(TMainForm& form, const QString& path, const std::string& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        form.ReportError(ErrorReportText("Не удалось записать файл " + path.toStdString() + ": " +
                                         file.errorString().toStdString()));
        return false;
    }
    return true;
}

void SavePlotImage(TMainForm& form, QCustomPlot& plot, const QString& title)
{
    QString path = QFileDialog::getSaveFileName(&plot, title, QString(),
                                                QStringLiteral("PNG (*.png);;JPEG (*.jpg);;BMP (*.bmp);;PDF (*.pdf)"));
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool saved = false;
    if (suffix == "pdf")
        saved = plot.savePdf(path);
    else if (suffix == "jpg" || suffix == "jpeg")
        saved = plot.saveJpg(path);
    else if (suffix == "bmp")
        saved = plot.saveBmp(path);
    else {
        if (suffix != "png") path += ".png";
        saved = plot.savePng(path);
    }
    if (!saved) form.ReportError(ErrorReportText("Не удалось записать файл " + path.toStdString()));
}

} // namespace MolvexMain
