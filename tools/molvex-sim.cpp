// The model without a window: benchmarks, batch runs and exact comparisons.
//   molvex-sim [--set NAME=VALUE]... [--iterations N] [--seed S] [--state FILE] [--dump]
//              [--resume FILE] [--save FILE] [--preset FILE]
#include "Clock.hpp"
#include "FloatFault.hpp"
#include "Model.hpp"
#include "Parameters.hpp"
#include "RunControl.hpp"
#include "Preset.hpp"
#include "SavedRun.hpp"
#include "StartPanelFill.hpp"
#include "TextPort.hpp"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <fstream>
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
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    long long iterations = 1000;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> stateFile;
    bool dump = false;
    std::optional<std::string> resumeFile;
    std::optional<std::string> saveFile;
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

// NAME=VALUE into its parameter; an integer choice must be one of its values.
void SetParameter(const std::string& assignment, MolvexMain::TModelParameters& parameters)
{
    const auto eq = assignment.find('=');
    const std::string name = assignment.substr(0, eq);
    const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
    if (eq == std::string::npos || field == nullptr) throw UsageError("unknown parameter '" + name + "'");
    const std::string value = assignment.substr(eq + 1);
    if (field->RealMember != nullptr) {
        parameters.*field->RealMember = ParseReal(name, value);
        return;
    }
    try {
        parameters.*field->IntegerMember = static_cast<std::int32_t>(ParseInteger(name, value, field->Low, field->High));
    } catch (const UsageError&) {
        throw UsageError("bad value for " + name + ": '" + value + "' (allowed: " + std::to_string(field->Low) +
                         " to " + std::to_string(field->High) + ")");
    }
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
            SetParameter(next(), options.parameters);
        } else if (arg == "--iterations") {
            options.iterations = ParseInteger("--iterations", next(), 0, 0x7fffffff);
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(ParseInteger("--seed", next(), 0, 0xffffffffLL));
        } else if (arg == "--state") {
            options.stateFile = next();
        } else if (arg == "--dump") {
            options.dump = true;
        } else if (arg == "--resume") {
            options.resumeFile = next();
        } else if (arg == "--save") {
            options.saveFile = next();
        } else if (arg == "--preset") {
            options.parameters = MolvexAnalysis::ReadPreset(next()).Parameters;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    return options;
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
        std::string extra;
        if (!(fields >> text[0] >> text[1] >> text[2] >> text[3]) || (fields >> extra))
            throw UsageError("state file '" + path + "', line " + std::to_string(i) + ": expected X Y Vx Vy");
        const std::string where = "state file line " + std::to_string(i);
        MolvexCore::TMoleculeState& s = model.Molecules[i].Cur;
        s.X = ParseReal(where, text[0]);
        s.Y = ParseReal(where, text[1]);
        s.Vx = ParseReal(where, text[2]);
        s.Vy = ParseReal(where, text[3]);
    }
    if (std::getline(file, line))
        throw UsageError("state file '" + path + "', line " + std::to_string(MolvexCore::MoleculeCount + 1) +
                         ": more than 100 lines");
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

void PrintReadouts(const MolvexMain::TextPort& port)
{
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<MolvexMain::TReadout>(k);
        const std::string_view caption = MolvexMain::CaptionOf(readout);
        std::printf("%.*s\t%s\n", static_cast<int>(caption.size()), caption.data(), port.ReadoutText(readout).c_str());
    }
}

// Every molecule, then the accumulators that do not depend on the clock, with the wall
// energy gain (which the walls switch off at the cap) after the reals.
void PrintDump(const Model& model)
{
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMolecule& m = model.Molecules[i];
        std::printf("molecule %d %La %La %La %La %La %La %d\n", i, m.Cur.X, m.Cur.Y, m.Cur.Vx, m.Cur.Vy, m.Cur.Fx,
                    m.Cur.Fy, m.Liquid ? 1 : 0);
    }
    for (const auto& field : MolvexCore::RealAccumulators)
        if (field.Kind != MolvexCore::TAccumulatorKind::Clock) std::printf("%s %La\n", field.Name, model.*field.Member);
    std::printf("DeltaEk %La\n", model.DeltaEk);
    for (const auto& field : MolvexCore::CountAccumulators)
        if (field.Kind != MolvexCore::TAccumulatorKind::Clock) std::printf("%s %d\n", field.Name, model.*field.Member);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    auto model = std::make_unique<Model>();
    try {
        options = ParseOptions(argc, argv);
        MolvexMain::ApplyParameters(options.parameters, *model);
        if (options.stateFile) ReadState(*options.stateFile, *model);
        if (options.resumeFile) {
            if (options.stateFile || options.seed) throw UsageError("--resume takes the state and the seed from its file");
            if (MolvexAnalysis::TextsOf(options.parameters) != MolvexAnalysis::TextsOf(MolvexMain::DefaultParameters()))
                throw UsageError("--resume takes the parameters from its file: no --set or --preset with it");
            MolvexAnalysis::TSavedRun saved = MolvexAnalysis::ReadSavedRun(*options.resumeFile);
            MolvexAnalysis::RestartClock(saved, MolvexMain::LocalDayCount());
            MolvexAnalysis::RestoreRun(saved, *model);
            options.parameters = saved.Parameters;
        }
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }

    MolvexMain::TextPort port(options.parameters.Method, options.parameters.LimitStep != 0);
    MolvexMain::RunControl control(*model, port, UserDecimalSeparator());

    int status = 0;
    std::string failure;
    double perSecond = 0;
    auto start = std::chrono::steady_clock::now();
    long long done = 0;
    try {
        if (options.resumeFile) {
            // Nothing is set up or reset: the next iteration is the one the file was saved before.
        } else if (options.stateFile) {
            model->Seed(options.seed ? *options.seed : MolvexMain::HighResolutionSeed());
            control.ResumeRun();
        } else {
            control.BeginRun(options.seed ? *options.seed : MolvexMain::HighResolutionSeed());
        }
        start = std::chrono::steady_clock::now();
        for (; done < options.iterations; ++done) control.RunHeadlessIteration();
    } catch (const MolvexCore::FloatFault& fault) {
        failure = fault.what();
        status = 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    perSecond = elapsed.count() > 0 ? double(done) / elapsed.count() : 0;

    PrintReadouts(port);
    std::printf("iterations_per_second\t%.6g\n", perSecond);
    if (options.dump) PrintDump(*model);
    std::fflush(stdout);
    if (options.saveFile && status == 0) {
        try {
            MolvexAnalysis::WriteSavedRun(*options.saveFile, MolvexAnalysis::CaptureRun(*model, options.parameters.Method,
                                                                                        options.parameters.LimitStep));
        } catch (const MolvexAnalysis::SavedRunError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            return 2;
        }
    }
    if (status != 0) std::fprintf(stderr, "error: %s\n", failure.c_str());
    return status;
}
