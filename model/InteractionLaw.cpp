// The 12-6 law, with R0 the zero of the potential (sigma) and U0 four times the well depth:
//   U(r) = U0 (R0^12 / r^12 - R0^6 / r^6)
//   F(r) = -dU/dr = U0 (12 R0^12 / r^13 - 6 R0^6 / r^7), positive when the pair repels.
// The evaluation orders below are part of the results: the force pass and the measurements
// reproduce them bit for bit in their fast forms.
#include "InteractionLaw.hpp"

#include "FloatFault.hpp"
#include "Model.hpp"

namespace MolvexCore {

Real IntPower(Real base, unsigned exponent)
{
    TExt result{1};
    TExt factor{base};
    while (exponent != 0) {
        if (exponent & 1u) result = result * factor;
        exponent >>= 1;
        if (exponent != 0) factor = factor * factor;
    }
    return result.v;
}

// The scalar functions clear the flags first: called on their own, a flag left by unrelated
// code must not be taken for a fault of theirs. Inside the checked passes no flag is pending.
Real TModel::PairPotential(Real r) const
{
    ClearFloatFaults();
    const TExt r06{IntPower(R0, 6)};
    const TExt a6 = r06 / TExt{IntPower(r, 6)};
    const TExt r012{IntPower(R0, 12)};
    const TExt a12 = r012 / TExt{IntPower(r, 12)};
    return ((a6 - a12) * -TExt{U0}).v;
}

Real TModel::PairForce(Real r) const
{
    ClearFloatFaults();
    const TExt c7 = TExt{-6} * TExt{IntPower(R0, 6)};
    const TExt b7 = c7 / TExt{IntPower(r, 7)};
    const TExt c13 = TExt{12} * TExt{IntPower(R0, 12)};
    const TExt b13 = c13 / TExt{IntPower(r, 13)};
    return ((b13 + b7) * TExt{U0}).v;
}

Real TModel::Weight(Real m) const
{
    ClearFloatFaults();
    return (TExt{m} * TExt{Gravity}).v;
}

} // namespace MolvexCore
