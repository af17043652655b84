#pragma once

#include "RunObserver.hpp"
#include "VesselEscapes.hpp"

#include <QObject>

class QLabel;

namespace MolvexMain {

// A line in the window once molecules have left the vessel, from the first iteration that lost
// one, and at the stop how many left; hidden when the next run starts. The run goes on as it
// would without it.
class TEscapeNotice final : public QObject, public TRunObserver {
    Q_OBJECT

public:
    // The label's right edge stays at `right` whatever its text.
    TEscapeNotice(QLabel& label, int right);

    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts) override;
    void RunStopped(const MolvexCore::TModel& model) override;

    const MolvexAnalysis::TVesselEscapes& Escapes() const { return escapes_; }

private:
    void Show(const QString& text);

    QLabel& label_;
    int right_;
    MolvexAnalysis::TVesselEscapes escapes_;
    bool shown_ = false;
};

} // namespace MolvexMain
