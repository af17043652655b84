/*
 * Keeps the rows in one flat vector and, when it is full, compacts it in place and doubles the
 * stride, so that row r is always offered row r * stride_.
 */
#include "ThinnedSeries.hpp"

#include <algorithm>
#include <limits>

namespace MolvexAnalysis {

TThinnedSeries::TThinnedSeries(std::size_t columns, std::size_t most)
    : columns_(std::max<std::size_t>(columns, 1)), most_(std::max<std::size_t>(most, 2))
{
    values_.reserve(columns_ * most_);
}

void TThinnedSeries::Clear()
{
    values_.clear();
    stride_ = 1;
    offered_ = 0;
}

void TThinnedSeries::Add(std::span<const double> row)
{
    const std::int64_t index = offered_++;
    if (index % stride_ != 0) return;
    if (Rows() == most_) {
        // The kept rows are offered rows 0, s, 2s, ...: those at even places lie on 2s.
        std::size_t kept = 0;
        for (std::size_t r = 0; r < Rows(); r += 2, ++kept)
            std::copy_n(values_.begin() + static_cast<std::ptrdiff_t>(r * columns_), columns_,
                        values_.begin() + static_cast<std::ptrdiff_t>(kept * columns_));
        values_.resize(kept * columns_);
        stride_ *= 2;
        // The row that caused the thinning may itself miss the new stride: with room for 3, row 3
        // leaves rows 0 and 2 and is dropped, while with room for 4, row 4 joins 0 and 2.
        if (index % stride_ != 0) return;
    }
    for (std::size_t c = 0; c < columns_; ++c)
        values_.push_back(c < row.size() ? row[c] : std::numeric_limits<double>::quiet_NaN());
}

} // namespace MolvexAnalysis
