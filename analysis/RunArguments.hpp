#pragma once

#include "IntegratorTest.hpp"
#include "Sweep.hpp"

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

// The molvex-sim arguments of the same integrator test.
std::vector<std::string> IntegratorTestArguments(const TIntegratorTestPlan& plan);

} // namespace MolvexAnalysis
