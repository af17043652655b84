#include "FloatFault.hpp"
#include "Model.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace MolvexCore {

namespace {

// A fixed length in model units that moves the hexagonal block towards the middle of the
// default vessel, whatever the vessel's size.
constexpr Real HexagonalOffset = 2.8e-7L;

bool FitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::int32_t TModel::RandomBetween(std::int32_t a, std::int32_t b)
{
    // The span is formed in 64 bits: for the largest vessels' counterpart, 2N + 1 no longer fits
    // in 32 and must not wrap.
    const std::int64_t low = a < b ? a : b;
    const std::int64_t span = std::llabs(static_cast<std::int64_t>(b) - a);
    if (span == 0) return static_cast<std::int32_t>(low);
    std::uniform_int_distribution<std::int64_t> uniform(0, span - 1);
    return static_cast<std::int32_t>(low + uniform(random_));
}

void TModel::SetupMolecules()
{
    ClearFloatFaults();

    // Placement: site (c, r) goes to molecule 10 r + c, rows by increasing Y.
    for (int r = 0; r < 10; ++r) {
        for (int c = 1; c <= 10; ++c) {
            TMoleculeState& s = Molecules[10 * r + c].Cur;
            if (FormKind == 0) {
                s.X = ((TExt{VesselSize} / TExt{11}) * TExt{Real(c)}).v;
                s.Y = ((TExt{VesselSize} / TExt{11}) * TExt{Real(r + 1)}).v;
            } else if (FormKind == 1) {
                // Rows R0 sqrt(3)/2 apart, odd rows shifted by R0/2: every neighbour at R0.
                const TExt rowStart = TExt{Real(c)} * TExt{R0} + TExt{HexagonalOffset};
                const TExt shift = (TExt{R0} / TExt{2}) * TExt{Real(r % 2)};
                s.X = (rowStart + shift).v;
                const TExt square = TExt{R0} * TExt{R0};
                const TExt quarter = TExt{R0} * TExt{R0} / TExt{4};
                s.Y = (Sqrt(square - quarter) * TExt{Real(r + 1)} + TExt{HexagonalOffset}).v;
            }
        }
    }

    // Velocities: the same speed w for all, Vx uniform over 2N + 1 values from -w to w, and a
    // fair coin for the sign of Vy. The generator is drawn as d1, s1, d2, s2, ...
    for (int i = 1; i <= MoleculeCount; ++i) {
        TMoleculeState& s = Molecules[i].Cur;
        const TExt inverse = TExt{1} / TExt{VesselSize};
        const long long n = std::llrint(inverse.v); // ties to even: the default rounding mode
        CheckFloatFaults();
        // Below a vessel of about 4.66e-10 the bounds no longer fit in 32 bits.
        if (!FitsInt32(-static_cast<std::int64_t>(n)) || !FitsInt32(static_cast<std::int64_t>(n) + 1))
            throw TFloatFault(TFloatFaultKind::InvalidOperation);
        const std::int32_t d = RandomBetween(static_cast<std::int32_t>(-n), static_cast<std::int32_t>(n + 1));

        const TExt energy = TExt{StartEk} * TExt{2} * TExt{U0} / TExt{Mass};
        const TExt w = Sqrt(energy);
        const TExt fraction = TExt{Real(d)} / TExt{Real(n)};
        s.Vx = (w * fraction).v;

        const std::int32_t sign = RandomBetween(0, 2);
        const TExt energyAgain = TExt{StartEk} * TExt{2} * TExt{U0} / TExt{Mass};
        TExt rest = energyAgain - TExt{s.Vx} * TExt{s.Vx};
        // At |d| = N the difference is zero in exact arithmetic but may round one unit below.
        if (std::llabs(d) == n && rest.v < 0) rest = TExt{0};
        const TExt vy = Sqrt(rest);
        s.Vy = sign == 1 ? vy.v : -vy.v;
    }

    AccumulateForces(TStateKind::Cur, false);
}

} // namespace MolvexCore
