#pragma once

#include "CsvWriter.hpp"
#include "RunObserver.hpp"

#include <QString>

#include <memory>
#include <ostream>
#include <span>

class QCustomPlot;

namespace MolvexMain {

// A measured quantity the plotting tab can show instead of the readouts: observers of
// analysis/ fed only while it is chosen, drawn into a chart of its own.
class TMeasuredView : public TRunObserver {
public:
    ~TMeasuredView() override = default;

    QCustomPlot& Chart() const { return chart_; }
    // The plots from what the observers hold now.
    virtual void Draw() = 0;
    // What the chart shows as a table, after the preamble and comment lines the caller writes: a
    // header of ASCII keys, then a row a point.
    virtual void WriteCsv(std::ostream& out, const MolvexAnalysis::TCsvFormat& format) const = 0;

protected:
    explicit TMeasuredView(QCustomPlot& chart) : chart_(chart) {}

private:
    QCustomPlot& chart_;
};

// One entry of the tab's list of what the plots show, after "Показания".
struct TMeasuredChoice {
    const char* caption; // Russian, translated in the context of MolvexMain::TMeasuredView
    std::unique_ptr<TMeasuredView> (*make)(QCustomPlot& chart);
};

// In the list's order; a new quantity is a row here and a view class.
std::span<const TMeasuredChoice> MeasuredChoices();

} // namespace MolvexMain
