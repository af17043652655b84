#include "ScreenPlacement.hpp"

#include "FloatFault.hpp"

#include <cfenv>
#include <cmath>

namespace MolvexMain {

using MolvexCore::Real;

namespace {

// Far enough off the scene for any kept disc, near enough that px +- a kept radius stays in
// 32 bits.
constexpr Real ScreenClamp = 2e9L;

// One conversion whose flags the caller tests: the scaled value is the same as ToScreen's,
// and a NaN, which raises no flag until it is rounded, is reported through `nan`.
std::int32_t ScaleToScreen(Real v, Real vesselSize, bool& nan)
{
    Real scaled = (v / vesselSize) * static_cast<Real>(ScreenSize);
    nan |= std::isnan(scaled);
    if (scaled > ScreenClamp)
        scaled = ScreenClamp;
    else if (scaled < -ScreenClamp)
        scaled = -ScreenClamp;
    // The library's llrintl is this one instruction behind a call, and the pass makes 200 of
    // them an iteration: it rounds in the current mode, ties to even by default.
    long long rounded;
    asm("fistpll %0" : "=m"(rounded) : "t"(scaled) : "st");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(rounded)));
}

// The conversion checked at once, for the replay of a faulted pass: the caller clears the
// flags before the first molecule. Whichever operation of the product raised a flag, the fault
// is the same.
std::int32_t ToScreenChecked(Real v, Real vesselSize)
{
    Real scaled = (v / vesselSize) * static_cast<Real>(ScreenSize);
    asm volatile("" : "+t"(scaled)); // the product is formed before the flags are read
    MolvexCore::CheckFloatFaults();
    // A NaN coordinate raises no flag by itself; rounding it is the invalid operation.
    if (std::isnan(scaled)) throw MolvexCore::TFloatFault(MolvexCore::TFloatFaultKind::InvalidOperation);
    bool nan = false;
    return ScaleToScreen(v, vesselSize, nan);
}

} // namespace

std::int32_t ToScreen(Real v, Real vesselSize)
{
    MolvexCore::ClearFloatFaults();
    return ToScreenChecked(v, vesselSize);
}

void PlaceMolecules(const MolvexCore::TModel& model, TFramePlaces& places)
{
    const Real vessel = model.VesselSize;
    bool nan = false;
    MolvexCore::ClearFloatFaults();
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMolecule& molecule = model.Molecules[i];
        const auto k = static_cast<std::size_t>(i - 1);
        places.x[k] = ScaleToScreen(molecule.Cur.X, vessel, nan);
        places.y[k] = ScaleToScreen(molecule.Cur.Y, vessel, nan);
        places.liquid[k] = molecule.Liquid;
    }
    places.count = MolvexCore::MoleculeCount;
    if (!nan && !std::fetestexcept(MolvexCore::FaultFlags)) return;

    // Rounding and clamping raise nothing the product has not: the first molecule whose
    // product faults, or whose value is NaN, is where the replay stops.
    places.count = 0;
    MolvexCore::ClearFloatFaults();
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMolecule& molecule = model.Molecules[i];
        const auto k = static_cast<std::size_t>(i - 1);
        places.x[k] = ToScreenChecked(molecule.Cur.X, vessel);
        places.y[k] = ToScreenChecked(molecule.Cur.Y, vessel);
        places.count = i;
    }
}

} // namespace MolvexMain
