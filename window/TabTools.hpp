#pragma once

#include "CsvWriter.hpp"

#include <QString>

#include <optional>
#include <string>
#include <utility>

class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace MolvexMain {

class TMainForm;

// What the experiment tabs share: controls placed as the layout places them, in the window's
// style, and the two save dialogs.
QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);
QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h);
template <class T>
T* Place(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// What both experiment tabs show of their workers: "Запустить" and "Отменить" side by side at
// `y`, the progress "done из all" below them and the time left under it; names take `prefix`.
struct TRunControls {
    QPushButton* Start;
    QPushButton* Cancel;
    QProgressBar* Progress;
    QLabel* Time;
};
TRunControls PlaceRunControls(QWidget* box, const QString& prefix, int y);

// Gives every control under `root` the style of the demonstration tab.
void ApplyFormStyle(const TMainForm& form, QWidget& root);

QString ToQString(std::string_view text);

// Where a save dialog starts: "molvex-<stem>-<date>" ("molvex-<date>" for an empty stem) in the
// documents folder, or in the home folder where there is none.
QString SuggestedSavePath(const QString& stem);

// Asks for a CSV file and its dialect, offering "molvex-<stem>-<date>"; nothing when the user
// cancels.
std::optional<std::pair<QString, MolvexAnalysis::TCsvDialect>> AskCsvFile(QWidget* parent, const QString& title,
                                                                          const QString& stem);
// Writes the whole file or reports why it could not, leaving no half-written file.
bool SaveText(TMainForm& form, const QString& path, const std::string& text);
// Asks for an image file and saves the plot there, PNG or PDF.
void SavePlotImage(TMainForm& form, QCustomPlot& plot, const QString& title, const QString& stem);

} // namespace MolvexMain
