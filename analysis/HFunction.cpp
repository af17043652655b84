/*
 * Sums the usable counts, then adds up share times logarithm in a second pass over them.
 */
#include "HFunction.hpp"

#include <cmath>

namespace MolvexAnalysis {

namespace {

bool Counted(double count) { return std::isfinite(count) && count > 0; }

} // namespace

double HFunction(std::span<const double> counts)
{
    double total = 0;
    for (const double count : counts)
        if (Counted(count)) total += count;
    if (!(total > 0) || !std::isfinite(total)) return 0;
    double h = 0;
    for (const double count : counts) {
        // A zero share would give 0 times minus infinity, which is NaN.
        if (!Counted(count)) continue;
        const double share = count / total;
        h += share * std::log(share);
    }
    return h;
}

} // namespace MolvexAnalysis
