// The force pass. Each molecule's force is summed over its partners below it, ascending, then
// above it, ascending. The fast forms visit each unordered pair once and hand j the exact
// negative of i's term: (Xj - Xi) is exactly -(Xi - Xj), so the product and quotient are exact
// negatives too, and j still receives its terms in the literal order, because the pairs (i, j)
// with i < j arrive in ascending i before j's own outer step adds the partners above it.
// The fast forms test the flags once; a fault is then replayed literally, so that it is raised at
// the exact operation with the exact partial state.
//
// The paired form also forms every pair's potential for the next measurement of these positions,
// and keeps its scratch as pairs of doubles; where such a pair cannot hold a value exactly, the
// extended form redoes the pass, and only its own faults lead to the literal replay.
#include "FloatFault.hpp"
#include "InteractionLaw.hpp"
#include "Model.hpp"

#include <cfenv>
#include <cmath>

namespace MolvexCore {

namespace {

constexpr Real UntrackedDistance = 2147483647;

TMoleculeState& StateOf(TMolecule& molecule, TStateKind state)
{
    return state == TStateKind::Cur ? molecule.Cur : molecule.Next;
}

// A new minimum is rare: taken as a predicted branch rather than a conditional move, it leaves
// the pairs free of one another's compare. The empty statement keeps the compiler from turning
// the branch into the move.
inline void KeepBranch(Real& value) { asm("" : "+t"(value)); }

} // namespace

void TModel::AccumulateForces(TStateKind state, bool track)
{
    if (!AccumulateForcesPaired(state, track)) AccumulateForcesExtended(state, track);
}

bool TModel::AccumulateForcesPaired(TStateKind state, bool track)
{
    const int slot = 1 - lastPotentials_;
    TPotentialCache& cache = potentials_[slot];
    cache.valid = false;
    // From finite inputs a NaN or an infinity cannot arise without a fault flag.
    if (!std::isfinite(R0) || !std::isfinite(U0)) return false;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& s = StateOf(Molecules[i], state);
        if (!std::isfinite(s.X) || !std::isfinite(s.Y)) return false;
    }
    std::feclearexcept(PairedFlags);

    const Real a2 = R0 * R0;
    const Real a4 = a2 * a2;
    const Real a8 = a4 * a4;
    const Real a6 = a2 * a4;
    const Real a12 = a4 * a8;
    const Real c7 = -6 * a6;
    const Real c13 = 12 * a12;
    const Real u0 = U0;
    const Real minusU0 = -U0;
    const Real weight = Mass * Gravity;

    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& s = StateOf(Molecules[i], state);
        Split(s.X, xHi_[i], xLo_[i]);
        Split(s.Y, yHi_[i], yLo_[i]);
        sumXHi_[i] = sumXLo_[i] = sumYHi_[i] = sumYLo_[i] = 0;
    }
    Real minDistance = UntrackedDistance;

    // Each row in phases, each phase a loop of independent pairs, so that the divisions of
    // several pairs overlap and each loop's constants stay in the x87 registers.
    for (int i = 1; i <= MoleculeCount; ++i) {
        const Real xi = StateOf(Molecules[i], state).X;
        const Real yi = StateOf(Molecules[i], state).Y;
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const Real dy = Joined(yHi_[j], yLo_[j]) - yi;
            const Real dx = Joined(xHi_[j], xLo_[j]) - xi;
            const Real r = std::sqrt(dy * dy + dx * dx);
            if (minDistance > r) KeepBranch(minDistance = r);
            Split(r, rHi_[j], rLo_[j]);
        }
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const Real r = Joined(rHi_[j], rLo_[j]);
            // r^7 and r^13 as the binary exponentiation forms them.
            const Real r2 = r * r;
            const Real r4 = r2 * r2;
            const Real r8 = r4 * r4;
            const Real b7 = c7 / ((r * r2) * r4);
            const Real b13 = c13 / ((r * r4) * r8);
            Split((b13 + b7) * u0, pairHi_[j], pairLo_[j]);
        }
        auto& hi = cache.hi[i];
        auto& lo = cache.lo[i];
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            Split(PairPotentialOf(Joined(rHi_[j], rLo_[j]), a6, a12, minusU0), hi[j], lo[j]);
        }
        Real fx = Joined(sumXHi_[i], sumXLo_[i]);
        Real fy = Joined(sumYHi_[i], sumYLo_[i]);
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const Real force = Joined(pairHi_[j], pairLo_[j]);
            const Real r = Joined(rHi_[j], rLo_[j]);
            // Each axis's term summed as soon as it is formed: the x87 stack then needs no
            // exchanges in this loop.
            const Real termX = (force * (xi - Joined(xHi_[j], xLo_[j]))) / r;
            fx += termX;
            Split(Joined(sumXHi_[j], sumXLo_[j]) - termX, sumXHi_[j], sumXLo_[j]);
            const Real termY = (force * (yi - Joined(yHi_[j], yLo_[j]))) / r;
            fy += termY;
            Split(Joined(sumYHi_[j], sumYLo_[j]) - termY, sumYHi_[j], sumYLo_[j]);
        }
        // Every partner of i has now been summed: the field enters once per molecule.
        forceX_[i] = fx;
        forceY_[i] = fy + weight;
    }

    if (std::fetestexcept(PairedFlags)) {
        std::feclearexcept(PairedFlags);
        return false;
    }

    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = StateOf(Molecules[i], state);
        s.Fx = forceX_[i];
        s.Fy = forceY_[i];
        cache.x[i] = BitsOf(s.X);
        cache.y[i] = BitsOf(s.Y);
    }
    if (track) MinDistance = minDistance;
    cache.r0 = BitsOf(R0);
    cache.u0 = BitsOf(U0);
    cache.valid = true;
    lastPotentials_ = slot;
    return true;
}

void TModel::AccumulateForcesExtended(TStateKind state, bool track)
{
    ClearFloatFaults();

    // R0^6 and R0^12 as the binary exponentiation forms them: R0^2 R0^4 and R0^4 R0^8.
    const Real a2 = R0 * R0;
    const Real a4 = a2 * a2;
    const Real a8 = a4 * a4;
    const Real c7 = -6 * (a2 * a4);
    const Real c13 = 12 * (a4 * a8);
    const Real u0 = U0;
    const Real weight = Mass * Gravity;

    for (int i = 1; i <= MoleculeCount; ++i) {
        forceX_[i] = 0;
        forceY_[i] = 0;
    }
    Real minDistance = UntrackedDistance;

    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& si = StateOf(Molecules[i], state);
        const Real xi = si.X;
        const Real yi = si.Y;
        // The pair terms go to scratch and are summed in a second loop: in one loop the running
        // sums do not fit the x87 registers beside the terms, and their spills chain every pair
        // to the one before it.
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const TMoleculeState& sj = StateOf(Molecules[j], state);
            const Real dy = sj.Y - yi;
            const Real dx = sj.X - xi;
            const Real r = std::sqrt(dy * dy + dx * dx);
            // r^7 and r^13 as the binary exponentiation forms them.
            const Real r2 = r * r;
            const Real r4 = r2 * r2;
            const Real r8 = r4 * r4;
            const Real b7 = c7 / ((r * r2) * r4);
            const Real b13 = c13 / ((r * r4) * r8);
            const Real force = (b13 + b7) * u0;
            distance_[j] = r;
            termX_[j] = (force * (xi - sj.X)) / r;
            termY_[j] = (force * (yi - sj.Y)) / r;
        }
        Real fx = forceX_[i];
        Real fy = forceY_[i];
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            if (minDistance > distance_[j]) minDistance = distance_[j];
            fx += termX_[j];
            fy += termY_[j];
            forceX_[j] -= termX_[j];
            forceY_[j] -= termY_[j];
        }
        // Every partner of i has now been summed: the field enters once per molecule.
        forceX_[i] = fx;
        forceY_[i] = fy + weight;
    }

    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        AccumulateForcesLiteral(state, track);
        return;
    }

    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = StateOf(Molecules[i], state);
        s.Fx = forceX_[i];
        s.Fy = forceY_[i];
    }
    if (track) MinDistance = minDistance;
}

// Both sides of every pair, every operation checked: the reference order, run only to find
// where a fault of the fast pass arises.
void TModel::AccumulateForcesLiteral(TStateKind state, bool track)
{
    if (track) MinDistance = UntrackedDistance;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& si = StateOf(Molecules[i], state);
        si.Fx = 0;
        si.Fy = 0;
        const auto addPartner = [&](int j) {
            const TMoleculeState& sj = StateOf(Molecules[j], state);
            const TExt dy = TExt{sj.Y} - TExt{si.Y};
            const TExt dy2 = dy * dy;
            const TExt dx = TExt{sj.X} - TExt{si.X};
            const TExt dx2 = dx * dx;
            const TExt r = Sqrt(dy2 + dx2);
            if (track && MinDistance > r.v) MinDistance = r.v;
            const TExt forceForX{PairForce(r.v)};
            si.Fx = (TExt{si.Fx} + (forceForX * (TExt{si.X} - TExt{sj.X})) / r).v;
            const TExt forceForY{PairForce(r.v)};
            si.Fy = (TExt{si.Fy} + (forceForY * (TExt{si.Y} - TExt{sj.Y})) / r).v;
        };
        for (int j = 1; j < i; ++j) addPartner(j);
        for (int j = i + 1; j <= MoleculeCount; ++j) addPartner(j);
        const TExt weight{Weight(Mass)};
        si.Fy = (TExt{si.Fy} + weight).v;
    }
}

} // namespace MolvexCore
