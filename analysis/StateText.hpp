#pragma once

#include "Model.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace MolvexAnalysis {

// A state file or text that is refused; the message names the problem and the line.
class TStateTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where each molecule starts: the four reals of its line.
struct TMoleculeStart {
    MolvexCore::Real X = 0, Y = 0, Vx = 0, Vy = 0;
};
using TStateRows = std::array<TMoleculeStart, MolvexCore::MoleculeCount>;

// A line holds far fewer characters; a longer one is not a state line.
inline constexpr std::size_t MaxStateLineLength = 256;

// Exactly one line per molecule, "X Y Vx Vy", fields separated by blanks or tabs, each a real
// of ParseRealText; a final newline is optional. Messages begin "line N: ".
TStateRows ParseStateText(std::string_view text);

// The same from a file, read at most as far as a valid state reaches, so that a device or an
// endless line is refused as soon as it is seen. A directory, a device or a pipe is refused by
// name without reading. Messages begin "state file '<path>'".
TStateRows ReadStateFile(const std::string& path);

// The rows as `%La` writes them, one line each: reads back to the same bits.
std::string StateTextOf(const TStateRows& rows);

// The rows into the molecules' current states (indices 1..MoleculeCount).
void PutState(const TStateRows& rows, MolvexCore::TModel& model);

} // namespace MolvexAnalysis
