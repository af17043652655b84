#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace MolvexAnalysis {

// Rows of a few values over a run in bounded memory, for a plot and its table alike: every row
// is kept until `most` are held, then every other one goes and only every second offered row is
// taken from then on, so the rows stay evenly spread over the whole run at any length.
class TThinnedSeries final {
public:
    // `columns` values a row; at least two rows are kept.
    TThinnedSeries(std::size_t columns, std::size_t most);

    void Clear();
    // A row of Columns() values; a shorter one is padded with NaN, a longer one cut.
    void Add(std::span<const double> row);

    std::size_t Columns() const { return columns_; }
    std::size_t Rows() const { return values_.size() / columns_; }
    double At(std::size_t row, std::size_t column) const { return values_[row * columns_ + column]; }
    // Rows offered per row kept: 1, doubled at each thinning.
    std::int64_t Stride() const { return stride_; }

private:
    std::size_t columns_;
    std::size_t most_;
    std::int64_t stride_ = 1;
    std::int64_t offered_ = 0; // rows offered since the start or Clear
    std::vector<double> values_;
};

} // namespace MolvexAnalysis
