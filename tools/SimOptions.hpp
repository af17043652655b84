#pragma once

#include <span>
#include <string>
#include <string_view>

namespace MolvexSim {

inline constexpr long long DefaultIterations = 1000;

// One command-line option. --help and the man page are made from these rows; the parser
// accepts exactly these names, as "--name VALUE" or "--name=VALUE" when the option takes one.
struct TSimOption {
    std::string_view Name;     // "--iterations"
    std::string_view Argument; // the value's placeholder, empty for a switch
    std::string_view Help;     // what it does, one sentence without its default
    std::string (*Default)();  // the default as help shows it; null when there is none
};

// Every option, in the order --help lists them.
std::span<const TSimOption> SimOptions();

const TSimOption* FindSimOption(std::string_view name);

} // namespace MolvexSim
