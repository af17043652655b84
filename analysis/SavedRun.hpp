#pragma once

#include "Model.hpp"
#include "Parameters.hpp"

#include <array>
#include <random>
#include <stdexcept>
#include <string>

namespace MolvexAnalysis {

// A run stopped between two iterations, complete enough that continuing it gives, bit for bit,
// what the run would have given without the pause (the wall clock aside).
struct TSavedRun {
    MolvexMain::TModelParameters Parameters; // the model's own, so a DeltaEk switched off at the cap stays off
    std::mt19937 Random;
    std::array<MolvexCore::TMolecule, MolvexCore::MoleculeCount + 1> Molecules{};
    MolvexCore::TRunAccumulators Accumulators; // Iteration is the iteration to run next
};

// A file that is not a readable saved run; the message names the problem and its line.
class TSavedRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int SavedRunVersion = 1;

// The model after a counted iteration. `method` and `limitStep` are the loop's, not the model's.
TSavedRun CaptureRun(const MolvexCore::TModel& model, std::int32_t method, std::int32_t limitStep);
// Everything the run needs into the model; nothing is recomputed.
void RestoreRun(const TSavedRun& run, MolvexCore::TModel& model);
// Moves the start moment so that the wall clock goes on from the saved seconds at `now` (days),
// instead of counting the time the run spent in its file.
void RestartClock(TSavedRun& run, MolvexCore::Real now);

// The text: a version line, the parameters by name, the generator, every molecule, every
// accumulator, reals as C hexadecimal floats whatever the locale.
std::string SavedRunText(const TSavedRun& run);
// Throws TSavedRunError; a failed parse leaves nothing behind.
TSavedRun ParseSavedRun(const std::string& text);

// Whole files; the messages begin with the path, quoted. Writing goes through a temporary beside the
// target, so a failed save leaves an older file as it was.
void WriteSavedRun(const std::string& path, const TSavedRun& run);
TSavedRun ReadSavedRun(const std::string& path);

} // namespace MolvexAnalysis
