#include "Recorder.hpp"

#include <algorithm>

namespace MolvexAnalysis {

double ColumnValue(const TRecordedSample& sample, int column)
{
    if (column <= 0 || column > MolvexMain::ReadoutCount) return static_cast<double>(sample.Iteration);
    return static_cast<double>(sample.Values.Value[static_cast<std::size_t>(column - 1)]);
}

TRecorder::TRecorder(std::size_t memoryBound)
    // Thinning needs a first sample and at least one more to drop.
    : capacity_(std::max<std::size_t>(4, memoryBound / sizeof(TRecordedSample)))
{
}

void TRecorder::SetEvery(std::int64_t every) { every_ = std::max<std::int64_t>(1, every); }

void TRecorder::Clear()
{
    grid_.clear();
    stride_ = every_;
    seen_ = 0;
    latestOffGrid_ = false;
    ++generation_;
}

void TRecorder::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts)
{
    const std::int64_t index = seen_++;
    latest_.Iteration = model.Iteration;
    latest_.Values = readouts;
    latestOffGrid_ = true;
    if (index % stride_ != 0) return;
    if (grid_.size() == capacity_) {
        Thin();
        if (index % stride_ != 0) return;
    }
    // The whole bound at once: the system gives a page when it is first written, so only what
    // is recorded takes memory, and no growth copies the samples or touches fresh pages twice.
    if (grid_.capacity() < capacity_) grid_.reserve(capacity_);
    grid_.push_back(latest_);
    latestOffGrid_ = false;
}

// Samples 0, 2, 4, ... stay: they lie on the grid of twice the stride from the same first one.
void TRecorder::Thin()
{
    std::size_t kept = 0;
    for (std::size_t k = 0; k < grid_.size(); k += 2) grid_[kept++] = grid_[k];
    grid_.resize(kept);
    stride_ *= 2;
    ++generation_;
}

} // namespace MolvexAnalysis
