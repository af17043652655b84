#pragma once

#include <span>

namespace MolvexAnalysis {

// Boltzmann's H over a histogram: the sum of f ln f over its bins, f being a bin's share of all
// counts. It is at most 0, reached when every count lies in one bin (all speeds equal), and
// lower the more evenly the counts spread; relaxation towards the equilibrium law lowers it.
// Empty, negative and non-finite counts are left out; with none left H is 0.
double HFunction(std::span<const double> counts);

} // namespace MolvexAnalysis
