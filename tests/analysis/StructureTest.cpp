// The structural measures on small configurations whose answers are known by construction.
#include "Structure.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace MolvexAnalysis;

constexpr double R0 = 1;
const double Minimum = std::pow(2.0, 1.0 / 6.0); // the pair minimum, in R0

// rows x columns of a hexagonal lattice with spacing `a`, odd rows shifted by a/2.
std::vector<TPoint> Hexagonal(int rows, int columns, double a, TPoint origin = {})
{
    std::vector<TPoint> points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            points.push_back({origin.X + a * (c + 0.5 * (r % 2)), origin.Y + a * std::sqrt(3.0) / 2 * r});
    return points;
}

std::vector<TPoint> Square(int rows, int columns, double a, TPoint origin = {})
{
    std::vector<TPoint> points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) points.push_back({origin.X + a * c, origin.Y + a * r});
    return points;
}

std::vector<TPoint> Joined(std::vector<TPoint> a, const std::vector<TPoint>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct StructureCase {
    const char* name;
    std::vector<TPoint> points;
    TStructure expected;
    std::vector<int> clusterSizes;
};

void PrintTo(const StructureCase& row, std::ostream* out) { *out << row.name; }

class KnownStructure : public testing::TestWithParam<StructureCase> {};

TEST_P(KnownStructure, MeasuresWhatTheConfigurationIs)
{
    const StructureCase& row = GetParam();
    const TStructure measured = MeasureStructure(row.points, R0);
    EXPECT_EQ(measured.LargestCluster, row.expected.LargestCluster);
    EXPECT_EQ(measured.InDrops, row.expected.InDrops);
    EXPECT_EQ(measured.Sixfold, row.expected.Sixfold);
    EXPECT_NEAR(measured.GlobalBondOrder, row.expected.GlobalBondOrder, 1e-12);
    EXPECT_EQ(FindClusters(row.points, R0).Sizes, row.clusterSizes);
}

// A 10 x 10 hexagonal patch has 8 x 8 interior molecules with six neighbours. Every bond of a
// hexagonal lattice is at a multiple of 60 degrees, so every molecule's psi6 is 1, the edges'
// included. In a square lattice the four bonds cancel in pairs, and the edges' -1/3 (left and
// right) and +1/3 (top and bottom) cancel over the patch.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnownStructure,
    testing::Values(StructureCase{"HexagonalPatchAtTheMinimum", Hexagonal(10, 10, Minimum), {100, 100, 64, 1.0}, {100}},
                    StructureCase{"HexagonalPatchAtR0", Hexagonal(10, 10, R0), {100, 100, 64, 1.0}, {100}},
                    StructureCase{"SquareLattice", Square(10, 10, Minimum), {100, 100, 0, 0.0}, {100}},
                    // Apart by more than the link: two drops. Each 5 x 5 patch has 3 x 3 sixfold molecules.
                    StructureCase{"TwoSeparatedPatches",
                                  Joined(Hexagonal(5, 5, Minimum), Hexagonal(5, 5, Minimum, {20, 0})),
                                  {25, 50, 18, 1.0},
                                  {25, 25}},
                    // A line at 1.4 R0 is one cluster but nobody's neighbour; 1.6 R0 links nothing.
                    StructureCase{"ChainInsideTheLink", Square(1, 6, 1.4), {6, 6, 0, 0.0}, {6}},
                    StructureCase{"ChainBeyondTheLink", Square(1, 6, 1.6), {1, 0, 0, 0.0}, {1, 1, 1, 1, 1, 1}},
                    StructureCase{"PairIsNotADrop", Square(1, 2, Minimum), {2, 0, 0, 1.0}, {2}},
                    StructureCase{"Nothing", {}, {0, 0, 0, 0.0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BondOrder, FollowsTheBondsAngleSixfold)
{
    // Neighbours at 0 and 90 degrees: exp(0) + exp(6 i pi/2) = 1 - 1.
    const std::vector<TPoint> corner{{0, 0}, {1, 0}, {0, 1}};
    EXPECT_NEAR(std::abs(BondOrders(corner, R0)[0]), 0.0, 1e-12);
    // A patch turned by 5 degrees: each psi6 turns by 30 degrees, its modulus stays 1.
    std::vector<TPoint> turned = Hexagonal(4, 4, Minimum);
    const double angle = 5 * std::acos(-1.0) / 180;
    for (TPoint& p : turned)
        p = {p.X * std::cos(angle) - p.Y * std::sin(angle), p.X * std::sin(angle) + p.Y * std::cos(angle)};
    for (const auto& psi : BondOrders(turned, R0)) {
        EXPECT_NEAR(std::abs(psi), 1.0, 1e-12);
        EXPECT_NEAR(std::arg(psi), 6 * angle, 1e-12);
    }
    // Molecules without neighbours count as 0: half the set free halves |psi6|.
    const auto patch = Hexagonal(3, 3, Minimum);
    EXPECT_NEAR(GlobalBondOrder(Joined(patch, Square(3, 3, 10, {100, 100})), R0), 0.5, 1e-12);
}

TEST(Structure, ScalesWithR0AndSurvivesPositionsThatAreNotFinite)
{
    const double r0 = 4e-8;
    std::vector<TPoint> patch = Hexagonal(10, 10, Minimum * r0);
    const TStructure scaled = MeasureStructure(patch, r0);
    EXPECT_EQ(scaled.Sixfold, 64);
    EXPECT_NEAR(scaled.GlobalBondOrder, 1.0, 1e-12);

    patch[0] = {std::numeric_limits<double>::quiet_NaN(), 0};
    patch[1] = {std::numeric_limits<double>::infinity(), 0};
    const TStructure broken = MeasureStructure(patch, r0);
    EXPECT_EQ(broken.LargestCluster, 98);
    EXPECT_EQ(MeasureStructure(patch, 0).LargestCluster, 1);
    EXPECT_EQ(MeasureStructure(patch, std::numeric_limits<double>::quiet_NaN()).Sixfold, 0);
}

struct ProfileCase {
    const char* name;
    std::vector<TPoint> points;
    double vesselSize;
    int slabs;
    std::vector<double> expected; // rho R0^2
};

void PrintTo(const ProfileCase& row, std::ostream* out) { *out << row.name; }

class Profile : public testing::TestWithParam<ProfileCase> {};

TEST_P(Profile, CountsEachSlabPerArea)
{
    const ProfileCase& row = GetParam();
    const std::vector<double> profile = DensityProfile(row.points, R0, row.vesselSize, row.slabs);
    ASSERT_EQ(profile.size(), row.expected.size());
    for (std::size_t k = 0; k < profile.size(); ++k) EXPECT_NEAR(profile[k], row.expected[k], 1e-12) << "slab " << k;
}

// A vessel of side 10 in two slabs: each slab is 50 R0^2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Profile,
    testing::Values(ProfileCase{"Uniform", Square(10, 10, 1, {0.5, 0.5}), 10, 2, {1.0, 1.0}},
                    ProfileCase{"AllAtTheBottom", Square(5, 10, 1, {0.5, 5.5}), 10, 2, {0.0, 1.0}},
                    // A molecule the wall has just reflected lies on it; one outside is not counted.
                    ProfileCase{
                        "OnTheWallsAndOutside", {{0, 0}, {10, 10}, {5, -1}, {5, 11}, {-1, 5}}, 10, 2, {0.02, 0.02}},
                    ProfileCase{"NoSlabs", Square(2, 2, 1), 10, 0, {}},
                    ProfileCase{"NoVessel", Square(2, 2, 1), 0, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
