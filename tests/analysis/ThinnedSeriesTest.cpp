// Rows of a measured series in bounded memory: all while they fit, then evenly spread offered
// rows, each row's values kept together, short rows padded.

#include "ThinnedSeries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace MolvexAnalysis;

namespace {

struct TThinningRow {
    const char* name;
    std::size_t most;
    int offered;
};

class ThinnedSeriesTest : public testing::TestWithParam<TThinningRow> {};

// Offered row n holds (n, -n): the kept rows are every Stride()-th from the first, in order,
// never more than `most`, and never fewer than half of it once thinned.
TEST_P(ThinnedSeriesTest, KeepsEvenlySpreadRowsWhole)
{
    const TThinningRow& row = GetParam();
    TThinnedSeries series(2, row.most);
    for (int n = 0; n < row.offered; ++n) {
        const std::vector<double> values{static_cast<double>(n), -static_cast<double>(n)};
        series.Add(values);
    }
    ASSERT_LE(series.Rows(), row.most);
    if (static_cast<std::size_t>(row.offered) > row.most) {
        EXPECT_GE(series.Rows(), row.most / 2);
    }
    ASSERT_GT(series.Rows(), 0u);
    for (std::size_t r = 0; r < series.Rows(); ++r) {
        EXPECT_EQ(series.At(r, 0), static_cast<double>(r) * static_cast<double>(series.Stride())) << "row " << r;
        EXPECT_EQ(series.At(r, 1), -series.At(r, 0));
    }
    // The rows reach to within a stride of the last offered one.
    EXPECT_GT(series.At(series.Rows() - 1, 0) + static_cast<double>(series.Stride()), row.offered - 1.0);
}

INSTANTIATE_TEST_SUITE_P(Runs, ThinnedSeriesTest,
                         testing::Values(TThinningRow{"fewer_than_fit", 8, 5}, TThinningRow{"exactly_full", 8, 8},
                                         TThinningRow{"one_past_full", 8, 9},
                                         TThinningRow{"long_run_even_bound", 8, 1000},
                                         TThinningRow{"long_run_odd_bound", 7, 1000},
                                         TThinningRow{"smallest_bound", 2, 37}),
                         [](const testing::TestParamInfo<TThinningRow>& info) { return std::string(info.param.name); });

TEST(ThinnedSeriesEdgeTest, ShortRowsArePaddedAndClearStartsAfresh)
{
    TThinnedSeries series(3, 4);
    const std::vector<double> shortRow{1.0};
    series.Add(shortRow);
    ASSERT_EQ(series.Rows(), 1u);
    EXPECT_EQ(series.At(0, 0), 1.0);
    EXPECT_TRUE(std::isnan(series.At(0, 1)) && std::isnan(series.At(0, 2)));
    for (int n = 0; n < 20; ++n) series.Add(shortRow);
    EXPECT_GT(series.Stride(), 1);
    series.Clear();
    EXPECT_EQ(series.Rows(), 0u);
    EXPECT_EQ(series.Stride(), 1);
}

} // namespace
