// The curves' bounded columns: every sample while few, the extremes of each span when many,
// the ranges as the samples arrived, and a break where a value is not a number.

#include "CurveColumns.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace MolvexAnalysis;

namespace {

std::vector<TCurvePoint> PointsOf(const TCurveColumns& columns, bool cloud)
{
    std::vector<TCurvePoint> points;
    columns.Points(cloud, points);
    return points;
}

bool Holds(const std::vector<TCurvePoint>& points, std::size_t at)
{
    return std::any_of(points.begin(), points.end(), [at](const TCurvePoint& p) { return p.At == at; });
}

} // namespace

TEST(CurveColumnsTest, KeepsEverySampleInOrderWhileTheyFit)
{
    TCurveColumns columns(4);
    for (std::size_t k = 0; k < 8; ++k) columns.Add({k, static_cast<double>(k), std::sin(static_cast<double>(k))});
    const std::vector<TCurvePoint> points = PointsOf(columns, false);
    ASSERT_EQ(points.size(), 8u);
    for (std::size_t k = 0; k < points.size(); ++k) EXPECT_EQ(points[k].At, k);
    EXPECT_EQ(columns.Span(), 1);
}

// A long run in few spans: the points stay bounded and in order, a one-sample spike and dip
// survive every merge, and the ranges are those of all the samples.
TEST(CurveColumnsTest, ALongRunKeepsItsPeaksInBoundedPoints)
{
    constexpr std::size_t Spans = 16;
    constexpr std::size_t Samples = 100'003;
    TCurveColumns columns(Spans);
    for (std::size_t k = 0; k < Samples; ++k) {
        const double y = k == 54'321 ? 50.0 : k == 77'777 ? -40.0 : std::sin(static_cast<double>(k) * 0.01);
        columns.Add({k, 0.5 * static_cast<double>(k), y});
    }
    for (const bool cloud : {false, true}) {
        const std::vector<TCurvePoint> points = PointsOf(columns, cloud);
        EXPECT_LE(points.size(), 2 * Spans * (cloud ? 4 : 2));
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                                   [](const TCurvePoint& a, const TCurvePoint& b) { return a.At < b.At; }));
        EXPECT_TRUE(Holds(points, 54'321));
        EXPECT_TRUE(Holds(points, 77'777));
        if (cloud) {
            EXPECT_TRUE(Holds(points, 0) && Holds(points, Samples - 1)) << "the leftmost and rightmost";
        }
    }
    EXPECT_EQ(columns.Samples(), Samples);
    EXPECT_GT(columns.Span(), 1);
    EXPECT_DOUBLE_EQ(columns.LowestY(), -40.0);
    EXPECT_DOUBLE_EQ(columns.HighestY(), 50.0);
    EXPECT_DOUBLE_EQ(columns.LowestX(), 0.0);
    EXPECT_DOUBLE_EQ(columns.HighestX(), 0.5 * (Samples - 1));
    columns.Clear();
    EXPECT_FALSE(columns.HasRange());
    EXPECT_TRUE(PointsOf(columns, false).empty());
}

// A cloud's trajectory going left and back within one span keeps its turning point.
TEST(CurveColumnsTest, ACloudKeepsItsLeftmostAndRightmostPoints)
{
    TCurveColumns columns(1);
    const double xs[] = {5, 1, 3, 9, 4, 6, 2, 7};
    for (std::size_t k = 0; k < 8; ++k) columns.Add({k, xs[k], 0.1 * static_cast<double>(k % 3)});
    ASSERT_EQ(columns.Span(), 4);
    const std::vector<TCurvePoint> cloud = PointsOf(columns, true);
    EXPECT_TRUE(Holds(cloud, 1)) << "x = 1, the leftmost of the first span";
    EXPECT_TRUE(Holds(cloud, 3)) << "x = 9, the rightmost";
    EXPECT_FALSE(Holds(PointsOf(columns, false), 3)) << "a line keeps only the values' extremes";
}

TEST(CurveColumnsTest, WhatIsNotFiniteBreaksTheCurveAndLeavesTheRanges)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    TCurveColumns columns(4);
    columns.Add({0, 0, NaN});
    EXPECT_FALSE(columns.HasRange());
    EXPECT_TRUE(PointsOf(columns, false).empty()) << "nothing before it to part";
    columns.Add({1, 1, 2});
    columns.Add({2, 2, Inf});
    columns.Add({3, 3, 4});
    const std::vector<TCurvePoint> points = PointsOf(columns, false);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].Y, 2);
    EXPECT_TRUE(std::isnan(points[1].Y));
    EXPECT_DOUBLE_EQ(points[2].Y, 4);
    EXPECT_DOUBLE_EQ(columns.LowestY(), 2);
    EXPECT_DOUBLE_EQ(columns.HighestY(), 4);
    EXPECT_DOUBLE_EQ(columns.HighestX(), 3);
}

// A curve drawn in pieces, split at every span: the pieces put together are the whole curve,
// breaks included, where the piece before a break holds no point of its own or none at all.
TEST(CurveColumnsTest, PiecesOfTheSpansMakeTheWholeCurve)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* name;
        std::vector<double> values;
    };
    const TCase cases[] = {
        {"finite", {1, 3, 2, 5, 4, 0, 6, 2, 7, 1}},
        {"a break inside a span", {1, 3, NaN, 5, 4, 0, 6, 2, 7, 1}},
        {"breaks filling spans", {1, 3, NaN, NaN, NaN, NaN, 6, 2, NaN, 1}},
        {"a break first", {NaN, NaN, NaN, 5, 4, NaN, 6, 2, 7, 1}},
        {"only breaks", {NaN, NaN, NaN, NaN, NaN}},
    };
    for (const TCase& c : cases) {
        for (const bool cloud : {false, true}) {
            TCurveColumns columns(2);
            for (std::size_t k = 0; k < c.values.size(); ++k)
                columns.Add({k, static_cast<double>((k * 7) % 5), c.values[k]});
            ASSERT_GT(columns.SpanCount(), 2u) << c.name;
            std::vector<TCurvePoint> pieces;
            for (std::size_t span = 0; span < columns.SpanCount(); ++span)
                columns.AppendPoints(cloud, span, span + 1, pieces);
            const std::vector<TCurvePoint> whole = PointsOf(columns, cloud);
            ASSERT_EQ(pieces.size(), whole.size()) << c.name << (cloud ? ", a cloud" : ", a line");
            for (std::size_t k = 0; k < whole.size(); ++k) {
                EXPECT_EQ(pieces[k].At, whole[k].At) << c.name << ", point " << k;
                EXPECT_EQ(pieces[k].X, whole[k].X) << c.name << ", point " << k;
                EXPECT_EQ(std::isnan(pieces[k].Y), std::isnan(whole[k].Y)) << c.name << ", point " << k;
                if (!std::isnan(whole[k].Y)) {
                    EXPECT_EQ(pieces[k].Y, whole[k].Y) << c.name << ", point " << k;
                }
            }
        }
    }
}
