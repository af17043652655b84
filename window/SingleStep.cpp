#include "SingleStep.hpp"

#include "RunControl.hpp"

#include <QShortcut>
#include <QWidget>

namespace MolvexMain {

TSingleStep::TSingleStep(TRunControl& control, QWidget& window) : QObject(&window), control_(control)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F8), &window);
    connect(key, &QShortcut::activated, this, &TSingleStep::Step);
    control.Engine().AddObserver(*this);
}

// The pause button keeps its caption: to the user the run never stopped being paused.
void TSingleStep::Step()
{
    if (!control_.Running || !control_.Paused || control_.LoopDepth() == 0) return;
    control_.Paused = false;
    pending_ = true;
}

// Before the iteration's pump, so the loop's pause wait follows it directly.
void TSingleStep::IterationDone(const MolvexCore::TModel&, const TReadoutValues&)
{
    if (!pending_) return;
    pending_ = false;
    control_.Paused = true;
}

} // namespace MolvexMain
