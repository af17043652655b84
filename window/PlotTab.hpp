#pragma once

#include "CurveColumns.hpp"
#include "MeasuredPlots.hpp"
#include "Parameters.hpp"
#include "PlotLook.hpp"
#include "Recorder.hpp"
#include "RunObserver.hpp"
#include "SceneMarks.hpp"
#include "SpeedHistogram.hpp"
#include "TabTools.hpp"

#include <QElapsedTimer>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QCPAxisRect;
class QCPBars;
class QCPGraph;
class QCPItemStraightLine;
class QCPLegend;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace MolvexMain {

class TRunControl;
class TImage;

// The plotting tab: a small copy of the scene, the run's readouts against a chosen column, and
// the speed distribution, over the recorder and the histogram of analysis/. It records every
// run while any tab is shown, and redraws only while it is shown itself, at most 25 times a
// second (the scene copy 30).
class TPlotTab final : public QWidget, public TRunObserver {
    Q_OBJECT

public:
    // Built into `panel`, which it fills; follows the runs of `run`, copying `scene` as shown.
    TPlotTab(QWidget& panel, TImage& scene, TRunControl& run, TErrorReport report);

    // Replaces the file dialogs, so that tests can save without blocking.
    TSaveDialog SaveDialogHook;

    const MolvexAnalysis::TRecorder& Recorder() const { return recorder_; }
    const MolvexAnalysis::TSpeedHistogram& Histogram() const { return histogram_; }
    QCustomPlot& Chart() const { return *chart_; }
    // Replots so far: they happen only while the tab is shown.
    int Redraws() const { return redraws_; }

    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override;
    void RunStopped(const MolvexCore::TModel& model) override;

    // The plots from the recording as it is now, the latest iteration included.
    void Redraw();
    void Clear();
    void SaveCsv();
    void SaveImage();
    // A recording shown on the tab since it was last saved or cleared.
    bool Unsaved() const { return unsaved_; }
    // The plots' colours; the window keeps them told apart under colour-vision deficiencies
    // while the scene's are.
    void SetPalette(TPlotPalette palette);
    TPlotPalette Palette() const { return palette_; }
    // The measured quantity the plots show, null while they show the readouts.
    const TMeasuredView* ShownMeasure() const { return shown_; }
    const TSceneMarks& SceneMarks() const { return marks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One curve of the first three plots: a readout of the recording.
    struct TSeries {
        TReadout readout;
        int plot;
        QCheckBox* box = nullptr;
        QCPGraph* graph = nullptr;
        // What the graph draws: the span shown, a few points a pixel column, in bounded memory.
        MolvexAnalysis::TCurveColumns columns;
        // The points of the columns' settled spans in the order of x, kept across redraws so that
        // a cloud is not sorted whole each time; `drawn` adds the latest span's and is shared with
        // the graph.
        QVector<QCPGraphData> settled;
        QVector<QCPGraphData> drawn;
        std::size_t settledSpans = 0;
        std::int64_t settledSpan = 0;
    };

    void BuildControls();
    // The changes of a running system: the walls' temperature, a ramp, reversed velocities.
    void BuildChanges(QWidget& group);
    void EnableChanges(bool running);
    void BuildChart();
    // The choice of what the plots show, and the marks over the small scene.
    void BuildMeasures();
    void ShowMeasure(int choice);
    void ApplyTracers();
    void CopyScene();
    void UpdateCurves(bool whole);
    void UpdateHistogram();
    void UpdateHFunction();
    void ClearHFunction();
    void UpdateChangeMarkers();
    void UpdateLegends();
    void ApplyCurveStyle();
    // Why a curves' plot shows no curve though points are counted.
    void UpdateNotices();
    void UpdateEveryNote();
    QString ParametersCaption() const;

    TImage& scene_;
    TRunControl& run_;
    TErrorReport report_;
    MolvexAnalysis::TRecorder recorder_;
    MolvexAnalysis::TSpeedHistogram histogram_;

    QLabel* sceneCopy_ = nullptr;
    QComboBox* xColumn_ = nullptr;
    QComboBox* windowKind_ = nullptr;
    QSpinBox* windowLength_ = nullptr;
    QSpinBox* every_ = nullptr;
    QComboBox* phase_ = nullptr;
    QComboBox* averaging_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* everyNote_ = nullptr; // a k typed during a recording waits for its next start
    std::int64_t appliedEvery_ = 1;
    // Those of the run recorded, as it started; none before the first run.
    std::optional<TModelParameters> runParameters_;
    QPushButton* clear_ = nullptr;
    QPushButton* saveCsv_ = nullptr;
    QPushButton* saveImage_ = nullptr;
    QDoubleSpinBox* wallTemperature_ = nullptr;
    QPushButton* setWalls_ = nullptr;
    QPushButton* reverse_ = nullptr;
    QDoubleSpinBox* rampTo_ = nullptr;
    QSpinBox* rampSpan_ = nullptr;
    QPushButton* ramp_ = nullptr;
    QSpinBox* pistonHeight_ = nullptr;
    QPushButton* piston_ = nullptr;
    QCustomPlot* chart_ = nullptr;
    QComboBox* shows_ = nullptr;
    QCheckBox* byStructure_ = nullptr;
    QLineEdit* tracers_ = nullptr;
    std::vector<std::unique_ptr<TMeasuredView>> measures_; // each in a chart of its own, over chart_
    TMeasuredView* shown_ = nullptr;
    TSceneMarks marks_;
    std::array<QCPAxisRect*, 4> rects_{};
    std::array<QCPLegend*, 4> legends_{};
    std::array<QCPTextElement*, 3> notices_{};
    TPlotZoom* zoom_ = nullptr;
    TSteadyTop histogramTop_;
    TPlotPalette palette_ = TPlotPalette::Usual;
    std::array<TSeries, 9> series_;
    QCPBars* bars_ = nullptr;
    QCPGraph* law_ = nullptr;
    std::vector<QCPItemStraightLine*> markers_; // a vertical line a change, in each curves' plot
    QCPGraph* systemLaw_ = nullptr;
    QCPGraph* hFunction_ = nullptr;
    static constexpr qsizetype LongestHFunction = 100'000;
    QVector<double> hTimes_;
    QVector<double> hValues_;

    QElapsedTimer sinceRedraw_;
    QElapsedTimer sinceCopy_;
    std::uint64_t drawnGeneration_ = 0;
    std::size_t drawnCount_ = 0;                     // grid samples already in the curves
    bool rebuild_ = true;                            // the curves must be built anew from the recording
    bool drawnTail_ = false;                         // the curves end with the latest, off-grid sample
    std::vector<MolvexAnalysis::TCurvePoint> drawn_; // reused for each curve's points
    QVector<QCPGraphData> fresh_;                    // reused for the points a redraw adds
    int redraws_ = 0;
    bool unsaved_ = false;
};

} // namespace MolvexMain
