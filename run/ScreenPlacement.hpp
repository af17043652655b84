#pragma once

#include "Model.hpp"

#include <array>
#include <cstdint>

namespace MolvexMain {

// Side of the square scene, pixels.
inline constexpr int ScreenSize = 700;

// TModel coordinate to pixel: (v / vesselSize) x 700 in extended precision, rounded to nearest
// with ties to even, the low 32 bits of the 64-bit result. The scaled value is clamped to
// +-2e9 first, so that a molecule far outside the vessel lies off the scene instead of wrapping
// or faulting. A zero vessel raises "Floating point division by zero".
std::int32_t ToScreen(MolvexCore::Real v, MolvexCore::Real vesselSize);

// Where the discs of one frame go: ToScreen of every molecule's Cur, in index order.
struct TFramePlaces {
    // Molecules placed: all of them, or those before the one whose conversion faulted.
    int count = 0;
    std::array<std::int32_t, MolvexCore::MoleculeCount> x{};
    std::array<std::int32_t, MolvexCore::MoleculeCount> y{};
    std::array<bool, MolvexCore::MoleculeCount> liquid{};
    // Rows the top wall covers where a piston has lowered it; 0 for the vessel's own top.
    std::int32_t wallRows = 0;
};

// Places every molecule, X before Y, testing the fault flags once for the whole pass; after a
// fault the pass is replayed with each conversion checked, so the fault raised is the one that
// converting molecule by molecule raises, at the same molecule, and `places` then holds the
// molecules before it.
void PlaceMolecules(const MolvexCore::TModel& model, TFramePlaces& places);

} // namespace MolvexMain
