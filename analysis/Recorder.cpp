#include "Recorder.hpp"

#include <algorithm>

namespace MolvexAnalysis {

namespace {
constexpr auto Readouts = static_cast<std::size_t>(MolvexMain::ReadoutCount);
}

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
    grid_.push_back(Pack(latest_));
    latestOffGrid_ = false;
}

TRecorder::TPackedSample TRecorder::Pack(const TRecordedSample& sample)
{
    TPackedSample packed;
    std::memcpy(packed.Bytes.data(), &sample.Iteration, IterationBytes);
    for (std::size_t r = 0; r < Readouts; ++r)
        std::memcpy(packed.Bytes.data() + IterationBytes + r * ValueBytes, &sample.Values.Value[r], ValueBytes);
    return packed;
}

std::int64_t TRecorder::IterationOf(const TPackedSample& packed)
{
    std::int64_t iteration = 0;
    std::memcpy(&iteration, packed.Bytes.data(), IterationBytes);
    return iteration;
}

MolvexCore::Real TRecorder::ValueOf(const TPackedSample& packed, std::size_t readout)
{
    MolvexCore::Real value = 0;
    std::memcpy(&value, packed.Bytes.data() + IterationBytes + readout * ValueBytes, ValueBytes);
    return value;
}

TRecordedSample TRecorder::operator[](std::size_t index) const
{
    if (index >= grid_.size()) return latest_;
    TRecordedSample sample;
    sample.Iteration = IterationOf(grid_[index]);
    for (std::size_t r = 0; r < Readouts; ++r) sample.Values.Value[r] = ValueOf(grid_[index], r);
    return sample;
}

std::int64_t TRecorder::Iteration(std::size_t index) const
{
    return index < grid_.size() ? IterationOf(grid_[index]) : latest_.Iteration;
}

double TRecorder::ColumnValue(std::size_t index, int column) const
{
    if (index >= grid_.size()) return MolvexAnalysis::ColumnValue(latest_, column);
    if (column <= 0 || column > MolvexMain::ReadoutCount) return static_cast<double>(IterationOf(grid_[index]));
    return static_cast<double>(ValueOf(grid_[index], static_cast<std::size_t>(column - 1)));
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
