#pragma once

#include "Sweep.hpp"

#include <cstdint>
#include <string>

namespace MolvexAnalysis {

// A run of a sweep stopped between two iterations, as a file: where it stood, which run it is,
// and how much of its recording was written, so that the run goes on as if never stopped.
struct TRunCheckpoint {
    std::string Run; // the identity of the run it belongs to, 16 hexadecimal digits
    TRunContinuation At;
    std::int64_t Recorded = -1; // bytes of the run's recording written so far; -1 without one
};

// The task lines, then the run's saved state as a saved run's text, then a checksum of it all:
// a checkpoint is written by the program only, and one changed since is refused.
std::string RunCheckpointText(const TRunCheckpoint& checkpoint);
// Throws TSweepError saying what is wrong.
TRunCheckpoint ParseRunCheckpoint(const std::string& text);

// Whole files, written through a temporary beside the target; the messages name the path.
void WriteRunCheckpoint(const std::string& path, const TRunCheckpoint& checkpoint);
TRunCheckpoint ReadRunCheckpoint(const std::string& path);

} // namespace MolvexAnalysis
