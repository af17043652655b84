#pragma once

#include "Real.hpp"

#include <cstdint>
#include <string_view>

namespace MolvexMain {

// A change of a running system, given to the engine between two iterations.
enum class TRunEventKind : std::int32_t {
    WallTemperature, // the walls at Value kelvin; 0 returns to the supply rule of DeltaEk
    WallRamp,        // the walls from Value to To kelvin over Span iterations, by equal steps
    Reverse,         // every velocity changes sign
    PistonHeight,    // the top wall moves until the vessel is Value high, at most To fast
};

struct TRunEvent {
    std::int32_t Iteration = 1; // applied before this iteration runs
    TRunEventKind Kind = TRunEventKind::WallTemperature;
    MolvexCore::Real Value = 0;
    MolvexCore::Real To = 0;
    std::int32_t Span = 0;
    bool operator==(const TRunEvent&) const = default;
};

// The names events are written with, as in `ITERATION NAME=VALUE`.
std::string_view NameOf(TRunEventKind kind);

// The piston's speed when none is given, in cm/s: some 6 % of the molecules' mean speed at the
// window's defaults, slow enough for a compression to stay close to reversible.
inline constexpr MolvexCore::Real DefaultPistonSpeed = 1000;
// The fastest piston accepted, in cm/s.
inline constexpr MolvexCore::Real HighestPistonSpeed = 1e6L;
// The lowest the piston goes, as a part of the vessel's side: room for the molecules to move.
inline constexpr MolvexCore::Real LowestPistonHeight = 0.1L;

// The largest wall temperature accepted, in kelvin: far above any lesson, and far enough below
// the type's range that no draw from it overflows.
inline constexpr MolvexCore::Real HighestWallTemperature = 1e9L;

} // namespace MolvexMain
