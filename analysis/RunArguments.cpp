/*
 * Converts between run settings and molvex-sim's command line in both directions. RunArguments and
 * IntegratorTestArguments list what repeats a run, sharing SetArguments for the parameters that
 * differ from the defaults, and ShellCommand quotes such a list into one line. SetParameterText
 * and ParseIntegerText read values back under strict rules, which the replay of saved tables uses
 * as well.
 */
#include "RunArguments.hpp"

#include "QuotedText.hpp"
#include "RealText.hpp"

#include <cerrno>
#include <cstdlib>

namespace MolvexAnalysis {

std::string ShellQuoted(std::string_view argument)
{
    // Nothing is special between single quotes except the quote itself, so it's becomes 'it'\''s':
    // close, an escaped quote, open again.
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
        // A quoted argument has at least its two quotes, so the line is empty before the first one
        // alone, even when an argument is empty.
        if (!line.empty()) line += ' ';
        line += ShellQuoted(argument);
    }
    return line;
}

std::optional<long long> ParseIntegerText(std::string_view text, long long low, long long high)
{
    // strtoll needs a terminating NUL, which a string_view need not have.
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    // strtoll would skip leading white space; a NUL inside would end it early.
    const bool blank = !copy.empty() && (copy[0] == ' ' || (copy[0] >= '\t' && copy[0] <= '\r'));
    // The end check refuses "12a" and an embedded NUL. ERANGE is needed because an overflowing
    // number comes back as the largest or smallest long long, which could lie within the bounds. A
    // leading + is accepted.
    if (copy.empty() || blank || end != copy.c_str() + copy.size() || errno == ERANGE || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::string> SetParameterText(const MolvexMain::TParameterField& field, std::string_view text,
                                            MolvexMain::TModelParameters& parameters)
{
    const std::string bad = "bad value for " + std::string(field.Name) + ": " + QuotedForMessage(text);
    if (field.RealMember != nullptr) {
        const std::optional<Real> value = ParseRealText(text);
        // Returning before the assignment leaves the parameters as they were.
        if (!value) return bad + " (expected a finite real such as 2.5e-8 or 0x8p-3)";
        parameters.*field.RealMember = *value;
        return std::nullopt;
    }
    const std::optional<long long> value = ParseIntegerText(text, field.Low, field.High);
    if (!value) return bad + " (allowed: " + std::to_string(field.Low) + " to " + std::to_string(field.High) + ")";
    // The cast keeps the value as long as the field's Low and High fit in 32 bits.
    parameters.*field.IntegerMember = static_cast<std::int32_t>(*value);
    return std::nullopt;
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
            // Reals are compared as the text that --set would carry, so one is left out when its
            // argument would read the same as the default's.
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
    // The swept parameter is skipped here and added below from run.ValueText, so the command shows
    // the value as the plan's run spells it and gives it once.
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
    // No swept parameter exists here, so the base parameters alone supply the --set arguments.
    arguments.insert(arguments.end(), sets.begin(), sets.end());
    arguments.insert(arguments.end(),
                     {"--iterations", std::to_string(plan.Iterations), "--seed", std::to_string(plan.Seed)});
    return arguments;
}

} // namespace MolvexAnalysis
