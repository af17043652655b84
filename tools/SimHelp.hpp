#pragma once

#include <string>

namespace MolvexSim {

// The text of --help: usage, options, parameters with their meanings and defaults, the reals'
// grammar, the output and the exit statuses. help2man makes the man page from it.
std::string HelpText();

// The text of --version.
std::string VersionText();

// The last line of a usage error.
inline constexpr char HelpHint[] = "Try 'molvex-sim --help' for more information.";

} // namespace MolvexSim
