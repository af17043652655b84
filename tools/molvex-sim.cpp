// The model without a window: benchmarks, batch runs and exact comparisons.
//   molvex-sim [--set NAME=VALUE]... [--iterations N] [--seed S] [--state FILE] [--dump]
#include "Clock.hpp"
#include "FloatFault.hpp"
#include "Model.hpp"
#include "RunControl.hpp"
#include "TextPort.hpp"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using MolvexCore::Model;
using MolvexCore::Real;

// A bad command line: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    // The window's defaults.
    std::map<std::string, std::string> values{
        {"VesselSize", "1e-6"}, {"R0", "4e-8"},       {"U0", "2.7613e-14"}, {"Mass", "2.1587e-22"},
        {"Boltzmann", "1.3806e-16"}, {"Gravity", "0"}, {"StepParam", "1"},  {"BaseTimeStep", "1e-15"},
        {"StartEk", "1"},       {"DeltaEk", "0"},     {"MaxEl", "0"},       {"FormKind", "0"},
        {"StepKind", "1"},      {"Method", "0"},      {"LimitStep", "0"}};
    long long iterations = 1000;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> stateFile;
    bool dump = false;
};

// Reals in the C locale, hexadecimal floats included, into 80 bits.
Real ParseReal(const std::string& name, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const Real value = std::strtold(text.c_str(), &end);
    if (text.empty() || *end != '\0' || (errno == ERANGE && (value > 1 || value < -1)))
        throw UsageError("bad value for " + name + ": '" + text + "'");
    return value;
}

long long ParseInteger(const std::string& name, const std::string& text, long long low, long long high)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
        throw UsageError("bad value for " + name + ": '" + text + "'");
    return value;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const auto next = [&]() -> std::string {
            if (k + 1 >= argc) throw UsageError("missing value after " + arg);
            return argv[++k];
        };
        if (arg == "--set") {
            const std::string assignment = next();
            const auto eq = assignment.find('=');
            const std::string name = assignment.substr(0, eq);
            if (eq == std::string::npos || options.values.count(name) == 0)
                throw UsageError("unknown parameter '" + name + "'");
            options.values[name] = assignment.substr(eq + 1);
        } else if (arg == "--iterations") {
            options.iterations = ParseInteger("--iterations", next(), 0, 0x7fffffff);
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(ParseInteger("--seed", next(), 0, 0xffffffffLL));
        } else if (arg == "--state") {
            options.stateFile = next();
        } else if (arg == "--dump") {
            options.dump = true;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    return options;
}

void ApplyParameters(const Options& options, Model& model)
{
    const auto real = [&](const char* name) { return ParseReal(name, options.values.at(name)); };
    const auto integer = [&](const char* name) {
        return static_cast<std::int32_t>(ParseInteger(name, options.values.at(name), -0x80000000LL, 0x7fffffffLL));
    };
    model.VesselSize = real("VesselSize");
    model.R0 = real("R0");
    model.U0 = real("U0");
    model.Mass = real("Mass");
    model.Boltzmann = real("Boltzmann");
    model.Gravity = real("Gravity");
    model.StepParam = real("StepParam");
    model.BaseTimeStep = real("BaseTimeStep");
    model.StartEk = real("StartEk");
    model.DeltaEk = real("DeltaEk");
    model.MaxEl = real("MaxEl");
    model.FormKind = integer("FormKind");
    model.StepKind = integer("StepKind");
}

// 100 lines "X Y Vx Vy" into Cur.
void ReadState(const std::string& path, Model& model)
{
    std::ifstream file(path);
    if (!file) throw UsageError("cannot open state file '" + path + "'");
    std::string line;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        if (!std::getline(file, line))
            throw UsageError("state file '" + path + "' has fewer than 100 lines");
        std::istringstream fields(line);
        std::string text[4];
        if (!(fields >> text[0] >> text[1] >> text[2] >> text[3]))
            throw UsageError("state file '" + path + "', line " + std::to_string(i) + ": expected X Y Vx Vy");
        const std::string where = "state file line " + std::to_string(i);
        MolvexCore::TMoleculeState& s = model.Molecules[i].Cur;
        s.X = ParseReal(where, text[0]);
        s.Y = ParseReal(where, text[1]);
        s.Vx = ParseReal(where, text[2]);
        s.Vy = ParseReal(where, text[3]);
    }
}

// The readouts as the window shows them, so with the user's decimal separator.
char UserDecimalSeparator()
{
    const char* previous = std::setlocale(LC_NUMERIC, "");
    char separator = '.';
    if (previous != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        if (point != nullptr && point[0] != '\0' && point[1] == '\0') separator = point[0];
    }
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

void PrintReadouts(const MolvexTools::TextPort& port)
{
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<MolvexMain::TReadout>(k);
        const std::string_view caption = MolvexMain::CaptionOf(readout);
        std::printf("%.*s\t%s\n", static_cast<int>(caption.size()), caption.data(), port.ReadoutText(readout).c_str());
    }
}

void PrintDump(const Model& model)
{
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMolecule& m = model.Molecules[i];
        std::printf("molecule %d %La %La %La %La %La %La %d\n", i, m.Cur.X, m.Cur.Y, m.Cur.Vx, m.Cur.Vy, m.Cur.Fx,
                    m.Cur.Fy, m.Liquid ? 1 : 0);
    }
    const std::pair<const char*, Real> reals[] = {
        {"ModelTime", model.ModelTime},     {"TimeStep", model.TimeStep}, {"MinDistance", model.MinDistance},
        {"SumSpeed", model.SumSpeed},       {"SumSpeedSqr", model.SumSpeedSqr}, {"TotalEk", model.TotalEk},
        {"TotalEp", model.TotalEp},         {"LiquidEk", model.LiquidEk}, {"GasEk", model.GasEk},
        {"SuppliedEnergy", model.SuppliedEnergy}, {"DeltaEk", model.DeltaEk}};
    for (const auto& [name, value] : reals) std::printf("%s %La\n", name, value);
    const std::pair<const char*, std::int32_t> integers[] = {
        {"LiquidCount", model.LiquidCount}, {"GasCount", model.GasCount}, {"WallHits", model.WallHits},
        {"RunError", model.RunError},       {"Iteration", model.Iteration}};
    for (const auto& [name, value] : integers) std::printf("%s %d\n", name, value);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    auto model = std::make_unique<Model>();
    try {
        options = ParseOptions(argc, argv);
        ApplyParameters(options, *model);
        if (options.stateFile) ReadState(*options.stateFile, *model);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }

    const int method = static_cast<int>(ParseInteger("Method", options.values.at("Method"), -0x80000000LL, 0x7fffffffLL));
    const bool limit = ParseInteger("LimitStep", options.values.at("LimitStep"), 0, 1) != 0;
    MolvexTools::TextPort port(method, limit);
    MolvexMain::RunControl control(*model, port, UserDecimalSeparator());

    int status = 0;
    std::string failure;
    double perSecond = 0;
    try {
        model->Seed(options.seed ? *options.seed : MolvexMain::HighResolutionSeed());
        if (options.stateFile)
            model->AccumulateForces(MolvexCore::TStateKind::Cur, false);
        else
            model->SetupMolecules();
        control.ResetRunAccumulators();
        const auto start = std::chrono::steady_clock::now();
        long long done = 0;
        try {
            for (; done < options.iterations; ++done) control.RunIteration();
        } catch (...) {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            perSecond = elapsed.count() > 0 ? double(done) / elapsed.count() : 0;
            throw;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        perSecond = elapsed.count() > 0 ? double(done) / elapsed.count() : 0;
    } catch (const MolvexCore::FloatFault& fault) {
        failure = fault.what();
        status = 1;
    }

    PrintReadouts(port);
    std::printf("iterations_per_second\t%.6g\n", perSecond);
    if (options.dump) PrintDump(*model);
    std::fflush(stdout);
    if (status != 0) std::fprintf(stderr, "error: %s\n", failure.c_str());
    return status;
}
