#pragma once

#include "Model.hpp"

#include <cmath>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace MolvexAnalysis {

// What the molecules' positions say about the state of matter, independently of the energy test
// the readouts colour by. Nothing here is promised bit for bit, so it works in double.

struct TPoint {
    double X = 0;
    double Y = 0;
};

// The molecules' current positions, molecule 1 first.
std::vector<TPoint> Positions(const MolvexCore::TModel& model);

// Distances in units of R0. The pair potential's minimum is at 2^(1/6) R0 = 1.12 R0, and in a
// hexagonal crystal the second neighbours sit at sqrt(3) times that, 1.94 R0: 1.35 R0 takes in the
// first shell of a solid or a liquid and none of the second. Two molecules 1.5 R0 apart still
// attract with 0.3 of the pair minimum's depth, so a cluster linked at that distance is a drop
// held together, not molecules that happen to pass.
inline constexpr double NeighbourDistance = 1.35;
inline constexpr double LinkDistance = 1.5;
// Fewer than five molecules are a collision or a short-lived group, not yet a drop.
inline constexpr int SmallestDrop = 5;

// Clusters by single linkage: molecules closer than `link` R0 belong to one cluster, and so do
// the clusters they join.
struct TClusters {
    std::vector<int> Sizes; // every cluster's size, largest first; a lone molecule is one of size 1
    int Largest = 0;
    int InDrops = 0; // molecules in clusters of at least SmallestDrop
};
TClusters FindClusters(std::span<const TPoint> points, double r0, double link = LinkDistance);

// Every pair closer than `within` R0, each once as (i, j) with i < j. A hundred molecules make
// 4,950 pairs: no cell list is worth its code. A position that is not finite has no neighbours.
template <class F>
void ForEachClosePair(std::span<const TPoint> points, double r0, double within, F&& pair)
{
    const double reach = within * r0;
    const double reach2 = reach * reach;
    if (!(reach2 > 0) || !std::isfinite(reach2)) return;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double dx = points[j].X - points[i].X;
            const double dy = points[j].Y - points[i].Y;
            const double r2 = dx * dx + dy * dy;
            if (r2 < reach2) pair(i, j, dx, dy);
        }
}

// Each molecule's neighbours closer than `within` R0.
std::vector<int> NeighbourCounts(std::span<const TPoint> points, double r0, double within = NeighbourDistance);
// Molecules with exactly six neighbours: the interior of a hexagonal crystal.
int SixfoldCount(std::span<const TPoint> points, double r0, double within = NeighbourDistance);

// The bond order of each molecule, psi6 = (1/n) sum over its n neighbours of exp(6 i theta), theta
// the bond's angle: 1 in a perfect hexagonal lattice whatever the molecule's place in it, and
// 0 for a molecule without neighbours.
std::vector<std::complex<double>> BondOrders(std::span<const TPoint> points, double r0,
                                             double within = NeighbourDistance);
// BondOrders into the caller's `orders`, with each molecule's neighbour count in `counts` (both
// of the points' size): nothing allocated, for observers of a run.
void BondOrdersInto(std::span<const TPoint> points, double r0, double within, std::span<std::complex<double>> orders,
                    std::span<int> counts);
// |mean of psi6| over all molecules: near 1 when one hexagonal crystal fills the set, small when
// the bonds point every way or the molecules are free.
double GlobalBondOrder(std::span<const TPoint> points, double r0, double within = NeighbourDistance);

// Reduced number density rho R0^2 in `slabs` horizontal slabs of the vessel, from the top (Y = 0)
// to the bottom, where the field pulls. Molecules outside the vessel are left out.
std::vector<double> DensityProfile(std::span<const TPoint> points, double r0, double vesselSize, int slabs);

// The measures of one configuration together.
struct TStructure {
    int LargestCluster = 0;
    int InDrops = 0;
    int Sixfold = 0;
    double GlobalBondOrder = 0;
};
TStructure MeasureStructure(std::span<const TPoint> points, double r0);

} // namespace MolvexAnalysis
