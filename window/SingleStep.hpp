#pragma once

#include "RunObserver.hpp"

#include <QObject>

class QWidget;

namespace MolvexMain {

class TRunControl;

// F8 while a run is paused: the loop goes on for exactly one iteration, drawn and with its
// readouts, and is paused again before it waits; at any other time the key does nothing.
class TSingleStep : public QObject, public TRunObserver {
    Q_OBJECT

public:
    TSingleStep(TRunControl& control, QWidget& window);

    void Step();

    void IterationDone(const MolvexCore::TModel&, const TReadoutValues&) override;
    void RunStopped(const MolvexCore::TModel&) override { pending_ = false; }

private:
    TRunControl& control_;
    bool pending_ = false;
};

} // namespace MolvexMain
