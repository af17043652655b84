#include "RunArguments.hpp"

#include "RealText.hpp"

namespace MolvexAnalysis {

std::string ShellQuoted(std::string_view argument)
{
    std::string quoted = "'";
    for (const char c : argument) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ShellCommand(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += ShellQuoted(argument);
    }
    return line;
}

namespace {

// A --set for every parameter but `skip` that differs from the defaults.
std::vector<std::string> SetArguments(const MolvexMain::TModelParameters& parameters, std::string_view skip)
{
    std::vector<std::string> arguments;
    const MolvexMain::TModelParameters defaults = MolvexMain::DefaultParameters();
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        if (field.Name == skip) continue;
        std::string value;
        if (field.RealMember) {
            const Real v = parameters.*field.RealMember;
            const Real d = defaults.*field.RealMember;
            if (RealText(v) == RealText(d)) continue;
            value = RealText(v);
        } else {
            if (parameters.*field.IntegerMember == defaults.*field.IntegerMember) continue;
            value = std::to_string(parameters.*field.IntegerMember);
        }
        arguments.insert(arguments.end(), {"--set", std::string(field.Name) + "=" + value});
    }
    return arguments;
}

} // namespace

std::vector<std::string> RunArguments(const TSweepPlan& plan, const TSweepRun& run)
{
    std::vector<std::string> arguments = SetArguments(RunParameters(plan, run), plan.Name);
    arguments.insert(arguments.end(), {"--iterations", std::to_string(plan.Iterations)});
    if (plan.AverageFraction > 0) arguments.insert(arguments.end(), {"--average", RealText(plan.AverageFraction)});
    arguments.insert(arguments.end(),
                     {"--set", plan.Name + "=" + run.ValueText, "--seed", std::to_string(run.Seed), "--row"});
    return arguments;
}

std::vector<std::string> IntegratorTestArguments(const TIntegratorTestPlan& plan)
{
    std::vector<std::string> arguments{"--integrator-test"};
    const std::vector<std::string> sets = SetArguments(plan.Base, "");
    arguments.insert(arguments.end(), sets.begin(), sets.end());
    arguments.insert(arguments.end(),
                     {"--iterations", std::to_string(plan.Iterations), "--seed", std::to_string(plan.Seed)});
    return arguments;
}

} // namespace MolvexAnalysis
