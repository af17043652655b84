/*
 * Measures how a set of points in the plane is arranged: clusters, neighbours, sixfold bond order
 * and density by depth. Positions takes the points from a model, and the measures then need only
 * those. All but DensityProfile rest on ForEachClosePair, which reports a pair once, so a callback
 * that counts neighbours must credit both i and j. MeasureStructure goes through the pairs three
 * times, once for each measure it combines.
 */
#include "Structure.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace MolvexAnalysis {

namespace {

// Finds the element that stands for k's group, the one that is its own parent. On the way it
// points visited elements at their grandparents, which shortens later searches without changing
// any group: in the chain 0, 1, 2, 3 a search from 0 leaves 0 pointing at 2.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t k)
{
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

} // namespace

std::vector<TPoint> Positions(const MolvexCore::TModel& model)
{
    std::vector<TPoint> points;
    points.reserve(MolvexCore::MoleculeCount);
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const auto& s = model.Molecules[static_cast<std::size_t>(i)].Cur;
        points.push_back({static_cast<double>(s.X), static_cast<double>(s.Y)});
    }
    return points;
}

TClusters FindClusters(std::span<const TPoint> points, double r0, double link)
{
    std::vector<std::size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // Root is joined to root, since redirecting i alone would cut it off from its own group. For a
    // pair already in one group this changes nothing.
    ForEachClosePair(points, r0, link,
                     [&](std::size_t i, std::size_t j, double, double) { parent[Root(parent, i)] = Root(parent, j); });
    // Sizes gather at the roots; other elements keep 0 and are skipped below.
    std::vector<int> members(points.size(), 0);
    for (std::size_t k = 0; k < points.size(); ++k) ++members[Root(parent, k)];

    TClusters clusters;
    for (const int size : members)
        if (size > 0) clusters.Sizes.push_back(size);
    std::sort(clusters.Sizes.begin(), clusters.Sizes.end(), std::greater<>());
    if (!clusters.Sizes.empty()) clusters.Largest = clusters.Sizes.front();
    // Sizes 7, 5, 2, 1 give Largest 7 and InDrops 12.
    for (const int size : clusters.Sizes)
        if (size >= SmallestDrop) clusters.InDrops += size;
    return clusters;
}

std::vector<int> NeighbourCounts(std::span<const TPoint> points, double r0, double within)
{
    std::vector<int> counts(points.size(), 0);
    ForEachClosePair(points, r0, within, [&](std::size_t i, std::size_t j, double, double) {
        ++counts[i];
        ++counts[j];
    });
    return counts;
}

int SixfoldCount(std::span<const TPoint> points, double r0, double within)
{
    const std::vector<int> counts = NeighbourCounts(points, r0, within);
    return static_cast<int>(std::count(counts.begin(), counts.end(), 6));
}

void BondOrdersInto(std::span<const TPoint> points, double r0, double within, std::span<std::complex<double>> orders,
                    std::span<int> counts)
{
    // The sums below add to what the spans hold, so a caller reusing them needs them cleared
    // first.
    std::fill(orders.begin(), orders.end(), std::complex<double>{});
    std::fill(counts.begin(), counts.end(), 0);
    ForEachClosePair(points, r0, within, [&](std::size_t i, std::size_t j, double dx, double dy) {
        // The bond seen from j points the other way: 6 (theta + pi) is the same angle mod 2 pi.
        const std::complex<double> bond = std::polar(1.0, 6 * std::atan2(dy, dx));
        orders[i] += bond;
        orders[j] += bond;
        ++counts[i];
        ++counts[j];
    });
    for (std::size_t k = 0; k < orders.size(); ++k)
        if (counts[k] > 0) orders[k] /= counts[k];
}

std::vector<std::complex<double>> BondOrders(std::span<const TPoint> points, double r0, double within)
{
    std::vector<std::complex<double>> orders(points.size());
    std::vector<int> counts(points.size());
    BondOrdersInto(points, r0, within, orders, counts);
    return orders;
}

double GlobalBondOrder(std::span<const TPoint> points, double r0, double within)
{
    if (points.empty()) return 0;
    const std::vector<std::complex<double>> orders = BondOrders(points, r0, within);
    const std::complex<double> sum = std::accumulate(orders.begin(), orders.end(), std::complex<double>{});
    // Divided by all points, those without neighbours included: if half have order 1 and half 0,
    // the result is 0.5.
    return std::abs(sum) / static_cast<double>(points.size());
}

std::vector<double> DensityProfile(std::span<const TPoint> points, double r0, double vesselSize, int slabs)
{
    // Written as !(vesselSize > 0) so that NaN is refused too.
    if (slabs < 1 || !(vesselSize > 0) || !std::isfinite(vesselSize)) return {};
    std::vector<double> density(static_cast<std::size_t>(slabs), 0.0);
    for (const TPoint& p : points) {
        // The walls reflect a molecule that reached them, so X or Y equal to the size is inside.
        if (!(p.X >= 0 && p.X <= vesselSize && p.Y >= 0 && p.Y <= vesselSize)) continue;
        // Y equal to the size would land one past the end: with size 10 and 5 slabs, Y = 10 gives
        // 5 and is put into slab 4. NaN has already failed the range test, so the cast gets a
        // finite number.
        const auto slab = std::min(static_cast<int>(p.Y / vesselSize * slabs), slabs - 1);
        density[static_cast<std::size_t>(slab)] += 1;
    }
    const double slabArea = vesselSize * vesselSize / slabs;
    // Count per area times r0 squared has no unit: 10 molecules in a slab of area 20 with r0 = 1
    // give 0.5.
    for (double& n : density) n = n / slabArea * r0 * r0;
    return density;
}

TStructure MeasureStructure(std::span<const TPoint> points, double r0)
{
    const TClusters clusters = FindClusters(points, r0);
    return {clusters.Largest, clusters.InDrops, SixfoldCount(points, r0), GlobalBondOrder(points, r0)};
}

} // namespace MolvexAnalysis
