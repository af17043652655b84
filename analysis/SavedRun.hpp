#pragma once

#include "Model.hpp"
#include "Parameters.hpp"
#include "RunEvents.hpp"

#include <array>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace MolvexAnalysis {

// A run stopped between two iterations, complete enough that continuing it gives, bit for bit,
// what the run would have given without the pause (the wall clock aside).
struct TSavedRun {
    MolvexMain::TModelParameters Parameters; // the model's own, so a DeltaEk switched off at the cap stays off
    std::mt19937 Random;
    std::array<MolvexCore::TMolecule, MolvexCore::MoleculeCount + 1> Molecules{};
    MolvexCore::TRunAccumulators Accumulators; // Iteration is the iteration to run next
    // The run's changes, those applied and those to come (the engine's Events): resuming
    // continues them. None in a run without changes, whose file has no event lines.
    std::vector<MolvexMain::TRunEvent> Events;
    MolvexCore::Real PistonY = 0; // the top wall, where a piston has moved it; a "Piston" line if not 0
};

// What is wrong with a saved run or its file, for a message in the window's own words.
enum class TSavedRunProblem {
    NotRead,      // the file could not be read; Detail is why
    NotWritten,   // the file could not be written; Detail is why
    TooLarge,     // far larger than a saved run
    Empty,        // no line at all
    NotASavedRun, // the first line is not a saved run's
    Newer,        // a format this program does not read yet
    EndsEarly,    // the file ends before the line of Key
    WrongLine,    // the line is not Key's, or has not its number of values
    NotANumber,   // Value of Key does not read as its kind of number
    NotAllowed,   // Value of Key reads, but no run holds it
    TextAfterEnd, // lines after the End line
    Changed,      // the checksum does not match the content
};

// A file that is not a readable saved run. The message (English, as molvex-sim prints it) names
// the problem and its line; the fields say the same for the window to put in its own words.
class TSavedRunError : public std::runtime_error {
public:
    TSavedRunError(const std::string& message, TSavedRunProblem problem, int line = 0, std::string key = {},
                   std::string value = {}, std::string detail = {})
        : std::runtime_error(message), Problem(problem), Line(line), Key(std::move(key)), Value(std::move(value)),
          Detail(std::move(detail))
    {
    }
    // The same problem in the file at `path`: its message and File begin with the quoted path.
    TSavedRunError(const std::string& path, const TSavedRunError& inner);

    TSavedRunProblem Problem;
    int Line;          // 1 for the first line; 0 when the problem is the file's, not a line's
    std::string Key;   // the value's name as the file has it ("R0", "Molecule 5", "Random")
    std::string Value; // the value as written, quoted for a message
    std::string Detail;
    std::string File; // the path, quoted for a message; empty when no file was named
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
// accumulator, then an "Event ITERATION NAME=VALUE" line for each event, reals as C hexadecimal
// floats whatever the locale.
std::string SavedRunText(const TSavedRun& run);
// Throws TSavedRunError; a failed parse leaves nothing behind.
TSavedRun ParseSavedRun(const std::string& text);

// Whole files; the messages begin with the path, quoted, and give the system's reason. Writing
// goes through a temporary beside the target (its links followed), so a failed save leaves an
// older file as it was; a target that is not a regular file is refused.
void WriteSavedRun(const std::string& path, const TSavedRun& run);
// Throws what WriteSavedRun would for its path, before there is a run to save.
void CheckSavedRunTarget(const std::string& path);
TSavedRun ReadSavedRun(const std::string& path);

} // namespace MolvexAnalysis
