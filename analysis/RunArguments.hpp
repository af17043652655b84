#pragma once

#include "IntegratorTest.hpp"
#include "Parameters.hpp"
#include "Sweep.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

// One argument in single quotes for a POSIX shell, a quote inside as '\''.
std::string ShellQuoted(std::string_view argument);
std::string ShellCommand(const std::vector<std::string>& arguments);

// The molvex-sim arguments that repeat one run of a plan and print its row: a --set for every
// parameter that differs from the defaults, the run's value, iterations, seed, average.
std::vector<std::string> RunArguments(const TSweepPlan& plan, const TSweepRun& run);

// `text` into the parameter of `field` by --set's rules: a real as ParseRealText reads it, an
// integer choice in decimal within its values. Nothing when it is set, else the problem as
// "bad value for NAME: 'text' (...)", the parameters then as they were.
std::optional<std::string> SetParameterText(const MolvexMain::TParameterField& field, std::string_view text,
                                            MolvexMain::TModelParameters& parameters);

// A decimal integer from `low` to `high`, no blanks, nothing after it; nullopt for anything else.
std::optional<long long> ParseIntegerText(std::string_view text, long long low, long long high);

// The molvex-sim arguments of the same integrator test.
std::vector<std::string> IntegratorTestArguments(const TIntegratorTestPlan& plan);

} // namespace MolvexAnalysis
