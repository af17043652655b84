#pragma once

#include <string_view>

namespace MolvexSim {

// What molvex-sim's exit status tells its caller; --help, the man page and the README list them.
enum TExitStatus : int {
    ExitDone = 0,
    ExitFault = 1,       // a floating-point fault ended the run
    ExitBadInput = 2,    // a bad command line or input file: nothing was run
    ExitWriteFailed = 3, // an output was not written in full
    ExitInterrupted = 4, // SIGINT or SIGTERM ended a sweep or a task between iterations
    ExitNoResources = 5, // no memory or no threads for the run: nothing was run
};

struct TExitStatusText {
    TExitStatus Status;
    std::string_view Meaning;
};

inline constexpr TExitStatusText ExitStatusTexts[] = {
    {ExitDone, "the run went through all its iterations"},
    {ExitFault, "a floating-point fault ended the run; the readouts show where, the message is on stderr; or --replay "
                "found a readout that differs from its table (named on stderr)"},
    {ExitBadInput, "a bad command line or input file; nothing was run"},
    {ExitWriteFailed, "an output could not be written in full (the cause is on stderr); this status wins over 0 and 1"},
    {ExitInterrupted,
     "SIGINT or SIGTERM stopped a sweep or a --task between iterations: a sweep wrote the rows it "
     "finished, its --csv table keeps its .part name, a task wrote no row (with --save, its checkpoint)"},
    {ExitNoResources, "not enough memory, or threads that could not start; nothing was run and nothing printed"},
};

} // namespace MolvexSim
