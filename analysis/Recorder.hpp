#pragma once

#include "Readouts.hpp"
#include "RunObserver.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace MolvexAnalysis {

// One recorded iteration: its number and the readouts as the labels showed them. The values
// keep all 80 bits, so that a sample written out gives the very text its label showed.
struct TRecordedSample {
    std::int64_t Iteration = 0;
    MolvexMain::TReadoutValues Values;
};

// A sample's value in a column of ReadoutHeader(): 0 the iteration, 1 + r readout r.
double ColumnValue(const TRecordedSample& sample, int column);

// The readouts of a run, every k-th iteration from the first, in bounded memory: when the
// samples fill the bound, every other one is dropped and k doubles, so that a run of any length
// is spanned evenly from its first iteration. The latest iteration is always kept besides.
// The bound counts whole samples, as the readouts give them; they are held packed, each value
// in the bytes that carry its bits, so the samples take less than the bound.
class TRecorder final : public MolvexMain::TRunObserver {
public:
    static constexpr std::size_t DefaultMemoryBound = std::size_t{64} << 20;

    explicit TRecorder(std::size_t memoryBound = DefaultMemoryBound);

    // The k a run starts with (at least 1); takes effect at the next start or Clear.
    void SetEvery(std::int64_t every);
    std::int64_t Every() const { return every_; }
    // The k in effect now: Every() doubled once for each thinning.
    std::int64_t Stride() const { return stride_; }

    void Clear();

    void RunStarted(const MolvexCore::TModel&) override { Clear(); }
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;

    // The samples on the even grid, then the latest iteration where it is not on the grid.
    std::size_t Count() const { return grid_.size() + (latestOffGrid_ ? 1 : 0); }
    TRecordedSample operator[](std::size_t index) const;
    std::int64_t Iteration(std::size_t index) const;
    // The sample's value in a column of ReadoutHeader(), as ColumnValue(operator[](index), column).
    double ColumnValue(std::size_t index, int column) const;
    // The samples on the grid: they change only by Clear and thinning, which change Generation.
    std::size_t GridCount() const { return grid_.size(); }
    std::uint64_t Generation() const { return generation_; }

    // Most samples the bound holds, and the memory the samples take now.
    std::size_t Capacity() const { return capacity_; }
    std::size_t MemoryBytes() const { return grid_.capacity() * sizeof(TPackedSample); }

private:
    // An x87 extended value's 64-bit significand and 16-bit sign and exponent lie in its first
    // ten bytes; the rest of its storage is padding. Elsewhere a value keeps all its bytes.
    static constexpr std::size_t ValueBytes =
        std::numeric_limits<MolvexCore::Real>::digits == 64 && sizeof(MolvexCore::Real) >= 10
            ? 10
            : sizeof(MolvexCore::Real);
    static constexpr std::size_t IterationBytes = sizeof(std::int64_t);

    struct TPackedSample {
        std::array<unsigned char, IterationBytes + static_cast<std::size_t>(MolvexMain::ReadoutCount) * ValueBytes>
            Bytes;
    };

    static TPackedSample Pack(const TRecordedSample& sample);
    static std::int64_t IterationOf(const TPackedSample& packed);
    static MolvexCore::Real ValueOf(const TPackedSample& packed, std::size_t readout);
    void Thin();

    std::size_t capacity_;
    std::int64_t every_ = 1;
    std::int64_t stride_ = 1;
    std::int64_t seen_ = 0; // iterations since the start
    std::uint64_t generation_ = 0;
    std::vector<TPackedSample> grid_;
    TRecordedSample latest_;
    bool latestOffGrid_ = false;
};

} // namespace MolvexAnalysis
