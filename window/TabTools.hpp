#pragma once

#include "CsvWriter.hpp"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace MolvexMain {

// What the filled tabs share: the services the window gives them, controls placed as the layout
// places them, in the window's style, the save dialogs and the progress of their workers.

// Tells the user what went wrong, as the window's error report does.
using TErrorReport = std::function<void(const QString& message)>;

// A save dialog: from the suggested path and the filters (the first one chosen at the start),
// the chosen path, empty when cancelled, and the chosen filter. Tests replace it; unset, it is
// the toolkit's file dialog.
using TSaveDialog = std::function<QString(const QString& suggested, const QStringList& filters, QString& filter)>;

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

// Gives `root` and every control under it the style of the panel it was built into, which is
// the demonstration tab's.
void ApplyPanelStyle(QWidget& root);

QString ToQString(std::string_view text);

// A time span as the progress says it: whole seconds rounded up, "12 с", "1 мин 5 с",
// "2 ч 3 мин".
QString DurationText(double seconds);
// Under the progress bar while the workers go on; `secondsLeft` below 0 when there is no
// estimate yet.
QString ProgressText(int done, int total, double secondsLeft);
// Under the progress bar once the workers are gone: every run done, or the run cancelled.
QString FinishedText(int done, int total, double seconds);

// The progress bar and the label under it, from the start of the runs to their end.
class TRunProgress {
public:
    TRunProgress() = default;
    TRunProgress(QProgressBar& bar, QLabel& label) : bar_(&bar), label_(&label) {}

    void Start(int total);
    void Show(int done);
    // The closing text, and `note` after it.
    void Finish(int done, const QString& note = QString());

private:
    QProgressBar* bar_ = nullptr;
    QLabel* label_ = nullptr;
    int total_ = 0;
    QElapsedTimer started_;
};

// Where a save dialog starts: "molvex-<stem>-<date>" ("molvex-<date>" for an empty stem) in the
// documents folder, or in the home folder where there is none.
QString SuggestedSavePath(const QString& stem);

// Asks for a CSV file and its dialect from `suggested`, the suffix added when the name has none;
// nothing when the user cancels.
std::optional<std::pair<QString, MolvexAnalysis::TCsvDialect>>
AskCsvFile(QWidget* parent, const TSaveDialog& dialog, const QString& title, const QString& suggested);
// Writes the whole file or reports why it could not, leaving no half-written file.
bool SaveText(const TErrorReport& report, const QString& path, const std::string& text);

// The image formats of the save dialog, in the order of its filters.
enum class TImageFormat { Png, Pdf };
struct TImageFile {
    QString Path;
    TImageFormat Format;
    int DotsPerInch = 0; // of a PNG for print; 0 for the screen's pixels
};
// The file an image chosen in the dialog goes to: a name ending in ".png" or ".pdf" is saved in
// that format, any other name in the chosen one, with its suffix added.
TImageFile ImageFileFor(const QString& path, TImageFormat chosen);
// Asks for an image file from `suggested`; nothing when the user cancels. The PNG filters for
// print give the file their resolution.
std::optional<TImageFile> AskImageFile(QWidget* parent, const TSaveDialog& dialog, const QString& title,
                                       const QString& suggested);
// Saves the plot as it is drawn, or reports why it could not.
bool SavePlotImage(QCustomPlot& plot, const TImageFile& file, const TErrorReport& report);

// A drop-down list takes Ctrl+Tab as text to search for, so a keyboard user whose focus is in one
// could not leave the tab: the drop-down lists in `page` pass Ctrl+Tab and Ctrl+Shift+Tab on to
// `pages`, which turns to the next or the previous tab.
void PassTabKeys(QTabWidget& pages, QWidget& page);

} // namespace MolvexMain
