// Speed and energy sums of Cur, and the phase of every molecule: liquid when its kinetic energy
// is below minus its potential energy with the other 99 (the molecule is bound).
// The fast form evaluates each pair's potential once, keeps it for the partner with the higher
// index, and sums everything in the literal order; the flags are tested once and a fault is
// replayed literally for its exact place.
#include "FloatFault.hpp"
#include "Model.hpp"

#include <cmath>

namespace MolvexCore {

void Model::MeasureSystem()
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
void Model::MeasureSystemLiteral()
{
    TotalEk = TotalEp = LiquidEk = GasEk = 0;
    LiquidCount = GasCount = 0;
    SumSpeed = SumSpeedSqr = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMolecule& mi = Molecules[i];
        const TMoleculeState& si = mi.Cur;
        const Ext vx2 = Ext{si.Vx} * Ext{si.Vx};
        const Ext vy2 = Ext{si.Vy} * Ext{si.Vy};
        SumSpeed = (Ext{SumSpeed} + Sqrt(vx2 + vy2)).v;
        SumSpeedSqr = ((Ext{SumSpeedSqr} + vx2) + vy2).v;
        const Ext ek = (vx2 + vy2) * Ext{Mass} / Ext{2};

        const auto potentialWith = [&](int j) {
            const TMoleculeState& sj = Molecules[j].Cur;
            const Ext dx = Ext{sj.X} - Ext{si.X};
            const Ext dx2 = dx * dx;
            const Ext dy = Ext{sj.Y} - Ext{si.Y};
            const Ext dy2 = dy * dy;
            return Ext{PairPotential(Sqrt(dx2 + dy2).v)};
        };
        Ext ep{0};
        for (int j = i + 1; j <= MoleculeCount; ++j) ep = ep + potentialWith(j);
        TotalEk = (Ext{TotalEk} + ek).v;
        TotalEp = (Ext{TotalEp} + ep).v;
        for (int j = 1; j < i; ++j) ep = ep + potentialWith(j);

        if (ek.v < -ep.v) {
            ++LiquidCount;
            LiquidEk = (Ext{LiquidEk} + ek).v;
            mi.Liquid = true;
        } else {
            ++GasCount;
            GasEk = (Ext{GasEk} + ek).v;
            mi.Liquid = false;
        }
    }
}

} // namespace MolvexCore
