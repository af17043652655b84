/*
 * Keeps one line of text in step with the count in escapes_: a run's start and iterations are
 * passed to escapes_ first, and the label then follows what it reports. shown_ is set at the first
 * iteration with a nonzero count, so the text is written once while the run goes on and once more
 * at the stop.
 */
#include "EscapeNotice.hpp"

#include "Plural.hpp"

#include <QLabel>

namespace MolvexMain {

TEscapeNotice::TEscapeNotice(QLabel& label, int right) : label_(label), right_(right) { label_.hide(); }

void TEscapeNotice::RunStarted(const MolvexCore::TModel& model)
{
    escapes_.RunStarted(model);
    shown_ = false;
    label_.hide();
}

void TEscapeNotice::IterationDone(const MolvexCore::TModel& model, const TReadoutValues& readouts)
{
    escapes_.IterationDone(model, readouts);
    if (shown_ || escapes_.Count() == 0) return;
    shown_ = true;
    Show(tr("Молекулы покидают сосуд с итерации %1").arg(escapes_.FirstIteration()));
}

void TEscapeNotice::RunStopped(const MolvexCore::TModel&)
{
    if (!shown_) return;
    const int count = escapes_.Count();
    Show(RussianPlural(count, tr("%n молекула покинула сосуд", nullptr, count),
                       tr("%n молекулы покинули сосуд", nullptr, count),
                       tr("%n молекул покинули сосуд", nullptr, count)) +
         tr(", первая — в итерации %1").arg(escapes_.FirstIteration()));
}

void TEscapeNotice::Show(const QString& text)
{
    label_.setText(text);
    label_.adjustSize();
    // adjustSize has to come before this: with right_ at 1000 and a fitted width of 240 the label
    // starts at 760.
    label_.move(right_ - label_.width(), label_.y());
    label_.show();
    label_.raise();
}

} // namespace MolvexMain
