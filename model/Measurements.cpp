// Speed and energy sums of Cur, and the phase of every molecule: liquid when its kinetic energy
// is below minus its potential energy with the other 99 (the molecule is bound).
// The fast forms evaluate each pair's potential once, keep it for both partners, and sum
// everything in the literal order; the flags are tested once and a fault is replayed literally
// for its exact place.
//
// The paired form takes the potentials from the force pass that last saw these positions (the
// previous iteration's on Next, or this iteration's with Euler) and evaluates only the pairs of
// molecules that have moved since, the walls' reflections for the most part. The potentials are
// kept by the exact bits of the positions, R0 and U0, so a value taken over is the value the
// measurement would form, and it formed no fault flag there.
#include "FloatFault.hpp"
#include "InteractionLaw.hpp"
#include "Model.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace MolvexCore {

void TModel::MeasureSystem()
{
    if (!MeasureSystemPaired()) MeasureSystemExtended();
}

bool TModel::MeasureSystemPaired()
{
    // The slot whose keys match more molecules of Cur.
    const TBits r0 = BitsOf(R0);
    const TBits u0 = BitsOf(U0);
    int best = -1, bestMatches = -1;
    for (const int slot : {lastPotentials_, 1 - lastPotentials_}) {
        const TPotentialCache& c = potentials_[slot];
        int matches = 0;
        if (c.valid && c.r0 == r0 && c.u0 == u0)
            for (int i = 1; i <= MoleculeCount; ++i)
                matches += c.x[i] == BitsOf(Molecules[i].Cur.X) && c.y[i] == BitsOf(Molecules[i].Cur.Y);
        if (matches > bestMatches) {
            best = slot;
            bestMatches = matches;
        }
    }
    TPotentialCache& cache = potentials_[best];
    const bool whole = bestMatches <= 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        moved_[i] = whole || !(cache.x[i] == BitsOf(Molecules[i].Cur.X) && cache.y[i] == BitsOf(Molecules[i].Cur.Y));
        // From finite inputs a NaN or an infinity cannot arise without a fault flag.
        if (moved_[i] && (!std::isfinite(Molecules[i].Cur.X) || !std::isfinite(Molecules[i].Cur.Y))) {
            cache.valid = false;
            return false;
        }
    }
    if (!std::isfinite(R0) || !std::isfinite(U0)) {
        cache.valid = false;
        return false;
    }
    cache.valid = false; // until the slot holds these positions throughout
    std::feclearexcept(PairedFlags);

    // R0^6 and R0^12 as the binary exponentiation forms them.
    const Real a2 = R0 * R0;
    const Real a4 = a2 * a2;
    const Real a8 = a4 * a4;
    const Real a6 = a2 * a4;
    const Real a12 = a4 * a8;
    const Real minusU0 = -U0;
    const Real mass = Mass;

    // The moved molecules' pairs, each once: with every partner above, and with the unmoved below.
    for (int i = 1; i <= MoleculeCount; ++i) {
        if (!moved_[i]) continue;
        const Real xi = Molecules[i].Cur.X;
        const Real yi = Molecules[i].Cur.Y;
        for (int j = 1; j <= MoleculeCount; ++j) {
            if (j == i || (moved_[j] && j < i)) continue;
            const Real dx = Molecules[j].Cur.X - xi;
            const Real dy = Molecules[j].Cur.Y - yi;
            const int low = std::min(i, j), high = std::max(i, j);
            Split(PairPotentialOf(std::sqrt(dx * dx + dy * dy), a6, a12, minusU0), cache.hi[low][high],
                  cache.lo[low][high]);
        }
    }

    // Each molecule's potential energy is one chain of 99 additions, partners above ascending,
    // then below; four chains at a time keep the adder busy.
    static_assert(MoleculeCount % 4 == 0);
    // potential(i, j), i < j: the pair's entry, the same for both of its molecules.
    const auto potential = [&](int i, int j) { return Joined(cache.hi[i][j], cache.lo[i][j]); };
    for (int a = 1; a <= MoleculeCount; a += 4) {
        Real e0 = 0, e1 = 0, e2 = 0, e3 = 0;
        e0 += potential(a, a + 1);
        e0 += potential(a, a + 2);
        e1 += potential(a + 1, a + 2);
        e0 += potential(a, a + 3);
        e1 += potential(a + 1, a + 3);
        e2 += potential(a + 2, a + 3);
        for (int k = a + 4; k <= MoleculeCount; ++k) {
            e0 += potential(a, k);
            e1 += potential(a + 1, k);
            e2 += potential(a + 2, k);
            e3 += potential(a + 3, k);
        }
        upperEp_[a] = e0;
        upperEp_[a + 1] = e1;
        upperEp_[a + 2] = e2;
        upperEp_[a + 3] = e3;
        for (int k = 1; k < a; ++k) {
            e0 += potential(k, a);
            e1 += potential(k, a + 1);
            e2 += potential(k, a + 2);
            e3 += potential(k, a + 3);
        }
        e1 += potential(a, a + 1);
        e2 += potential(a, a + 2);
        e3 += potential(a, a + 3);
        e2 += potential(a + 1, a + 2);
        e3 += potential(a + 1, a + 3);
        e3 += potential(a + 2, a + 3);
        ep_[a] = e0;
        ep_[a + 1] = e1;
        ep_[a + 2] = e2;
        ep_[a + 3] = e3;
    }

    Real sumSpeed = 0, sumSpeedSqr = 0, totalEk = 0, totalEp = 0, liquidEk = 0, gasEk = 0;
    std::int32_t liquidCount = 0, gasCount = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& si = Molecules[i].Cur;
        const Real vx2 = si.Vx * si.Vx;
        const Real vy2 = si.Vy * si.Vy;
        sumSpeed += std::sqrt(vx2 + vy2);
        sumSpeedSqr = (sumSpeedSqr + vx2) + vy2;
        const Real ek = ((vx2 + vy2) * mass) / 2;
        totalEk += ek;
        totalEp += upperEp_[i];

        const bool liquid = ek < -ep_[i];
        liquid_[i] = liquid;
        if (liquid) {
            ++liquidCount;
            liquidEk += ek;
        } else {
            ++gasCount;
            gasEk += ek;
        }
    }

    if (std::fetestexcept(PairedFlags)) {
        std::feclearexcept(PairedFlags);
        return false;
    }

    SumSpeed = sumSpeed;
    SumSpeedSqr = sumSpeedSqr;
    TotalEk = totalEk;
    TotalEp = totalEp;
    LiquidEk = liquidEk;
    GasEk = gasEk;
    LiquidCount = liquidCount;
    GasCount = gasCount;
    for (int i = 1; i <= MoleculeCount; ++i) {
        Molecules[i].Liquid = liquid_[i];
        cache.x[i] = BitsOf(Molecules[i].Cur.X);
        cache.y[i] = BitsOf(Molecules[i].Cur.Y);
    }
    cache.r0 = r0;
    cache.u0 = u0;
    cache.valid = true;
    return true;
}

void TModel::MeasureSystemExtended()
{
    ClearFloatFaults();

    // R0^6 and R0^12 as the binary exponentiation forms them.
    const Real a2 = R0 * R0;
    const Real a4 = a2 * a2;
    const Real a8 = a4 * a4;
    const Real a6 = a2 * a4;
    const Real a12 = a4 * a8;
    const Real minusU0 = -U0;
    const Real mass = Mass;

    Real sumSpeed = 0, sumSpeedSqr = 0, totalEk = 0, totalEp = 0, liquidEk = 0, gasEk = 0;
    std::int32_t liquidCount = 0, gasCount = 0;

    for (int i = 1; i <= MoleculeCount; ++i) {
        const TMoleculeState& si = Molecules[i].Cur;
        const Real vx2 = si.Vx * si.Vx;
        const Real vy2 = si.Vy * si.Vy;
        sumSpeed += std::sqrt(vx2 + vy2);
        sumSpeedSqr = (sumSpeedSqr + vx2) + vy2;
        const Real ek = ((vx2 + vy2) * mass) / 2;

        // The potentials first, their sum after, for the same reason as in the force pass.
        const Real xi = si.X;
        const Real yi = si.Y;
        for (int j = i + 1; j <= MoleculeCount; ++j) {
            const TMoleculeState& sj = Molecules[j].Cur;
            const Real dx = sj.X - xi;
            const Real dy = sj.Y - yi;
            const Real r = std::sqrt(dx * dx + dy * dy);
            const Real r2 = r * r;
            const Real r4 = r2 * r2;
            const Real r8 = r4 * r4;
            lowerPotential_[j][i] = (a6 / (r2 * r4) - a12 / (r4 * r8)) * minusU0;
        }
        Real ep = 0;
        for (int j = i + 1; j <= MoleculeCount; ++j) ep += lowerPotential_[j][i];
        totalEk += ek;
        totalEp += ep;
        for (int j = 1; j < i; ++j) ep += lowerPotential_[i][j];

        const bool liquid = ek < -ep;
        liquid_[i] = liquid;
        if (liquid) {
            ++liquidCount;
            liquidEk += ek;
        } else {
            ++gasCount;
            gasEk += ek;
        }
    }

    if (std::fetestexcept(FaultFlags)) {
        ClearFloatFaults();
        MeasureSystemLiteral();
        return;
    }

    SumSpeed = sumSpeed;
    SumSpeedSqr = sumSpeedSqr;
    TotalEk = totalEk;
    TotalEp = totalEp;
    LiquidEk = liquidEk;
    GasEk = gasEk;
    LiquidCount = liquidCount;
    GasCount = gasCount;
    for (int i = 1; i <= MoleculeCount; ++i) Molecules[i].Liquid = liquid_[i];
}

// Every ordered pair, every operation checked: the reference order, run only to find where a
// fault of the fast form arises.
void TModel::MeasureSystemLiteral()
{
    TotalEk = TotalEp = LiquidEk = GasEk = 0;
    LiquidCount = GasCount = 0;
    SumSpeed = SumSpeedSqr = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mi = Molecules[i];
        const TMoleculeState& si = mi.Cur;
        const TExt vx2 = TExt{si.Vx} * TExt{si.Vx};
        const TExt vy2 = TExt{si.Vy} * TExt{si.Vy};
        SumSpeed = (TExt{SumSpeed} + Sqrt(vx2 + vy2)).v;
        SumSpeedSqr = ((TExt{SumSpeedSqr} + vx2) + vy2).v;
        const TExt ek = (vx2 + vy2) * TExt{Mass} / TExt{2};

        const auto potentialWith = [&](int j) {
            const TMoleculeState& sj = Molecules[j].Cur;
            const TExt dx = TExt{sj.X} - TExt{si.X};
            const TExt dx2 = dx * dx;
            const TExt dy = TExt{sj.Y} - TExt{si.Y};
            const TExt dy2 = dy * dy;
            return TExt{PairPotential(Sqrt(dx2 + dy2).v)};
        };
        TExt ep{0};
        for (int j = i + 1; j <= MoleculeCount; ++j) ep = ep + potentialWith(j);
        TotalEk = (TExt{TotalEk} + ek).v;
        TotalEp = (TExt{TotalEp} + ep).v;
        for (int j = 1; j < i; ++j) ep = ep + potentialWith(j);

        if (ek.v < -ep.v) {
            ++LiquidCount;
            LiquidEk = (TExt{LiquidEk} + ek).v;
            mi.Liquid = true;
        } else {
            ++GasCount;
            GasEk = (TExt{GasEk} + ek).v;
            mi.Liquid = false;
        }
    }
}

} // namespace MolvexCore
