#include "SavedRun.hpp"

#include "CLocale.hpp"
#include "QuotedText.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

using MolvexCore::Real;
using MolvexCore::TMoleculeState;

namespace {

constexpr std::string_view Magic = "Molvex saved run";
constexpr std::string_view EndLine = "End";
// A saved run is some 50 kB; anything far larger is not one, and is not read into memory.
constexpr std::uintmax_t LargestFile = 1 << 20;
// mt19937's text: its 624 words, then the position in them.
constexpr std::size_t RandomWords = std::mt19937::state_size + 1;

void AppendReal(std::string& out, Real value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %La", value);
    out += text;
}

void AppendState(std::string& out, const TMoleculeState& s)
{
    for (const Real value : {s.X, s.Y, s.Vx, s.Vy, s.Fx, s.Fy}) AppendReal(out, value);
}

// The lines of a text, each with its number, read front to back.
class LineReader {
public:
    explicit LineReader(const std::string& text)
    {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            start = end + 1;
        }
    }

    // The next line's words; a missing line is a file cut short.
    std::vector<std::string_view> Next(std::string_view expected)
    {
        if (next_ >= lines_.size())
            throw TSavedRunError("line " + std::to_string(lines_.size() + 1) + ": the file ends early; expected " +
                                 std::string(expected));
        const std::string_view line = lines_[next_++];
        std::vector<std::string_view> words;
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            const std::size_t start = k;
            while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
            if (k > start) words.push_back(line.substr(start, k - start));
        }
        return words;
    }

    bool AtEnd() const { return next_ >= lines_.size(); }
    std::size_t LineCount() const { return lines_.size(); }

    [[noreturn]] void Fail(const std::string& problem) const
    {
        throw TSavedRunError("line " + std::to_string(next_ == 0 ? 1 : next_) + ": " + problem);
    }

    // A keyed line: its first word must be `key`, and `count` values follow.
    std::vector<std::string_view> Keyed(std::string_view key, std::size_t count)
    {
        std::vector<std::string_view> words = Next(std::string(key));
        if (words.empty() || words[0] != key) Fail("expected " + std::string(key));
        if (words.size() != count + 1)
            Fail(std::string(key) + ": expected " + std::to_string(count) + (count == 1 ? " value" : " values") +
                 ", found " + std::to_string(words.size() - 1));
        words.erase(words.begin());
        return words;
    }

    Real ToReal(std::string_view key, std::string_view word) const
    {
        const std::string text(word);
        errno = 0;
        char* end = nullptr;
        const Real value = std::strtold(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || (errno == ERANGE && (value > 1 || value < -1)))
            Fail(std::string(key) + ": " + QuotedForMessage(text) + " is not a real number");
        return value;
    }

    template <class Int>
    Int ToInteger(std::string_view key, std::string_view word, Int low, Int high) const
    {
        Int value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size() || value < low || value > high)
            Fail(std::string(key) + ": " + QuotedForMessage(word) + " is not an integer from " + std::to_string(low) +
                 " to " + std::to_string(high));
        return value;
    }

private:
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

void ReadVersion(LineReader& lines)
{
    const std::vector<std::string_view> words = lines.Next("the version line");
    const std::vector<std::string_view> magic{"Molvex", "saved", "run"};
    if (words.size() != 4 || !std::equal(magic.begin(), magic.end(), words.begin()))
        lines.Fail("not a saved Molvex run (the first line should be \"" + std::string(Magic) + " " +
                   std::to_string(SavedRunVersion) + "\")");
    const int version = lines.ToInteger<int>("version", words[3], 1, 1 << 30);
    if (version > SavedRunVersion)
        lines.Fail("saved by a newer version of the program (format " + std::to_string(version) +
                   "; this one reads format " + std::to_string(SavedRunVersion) + ")");
}

void ReadState(LineReader& lines, std::string_view key, const std::vector<std::string_view>& words, std::size_t first,
               TMoleculeState& s)
{
    Real* const targets[] = {&s.X, &s.Y, &s.Vx, &s.Vy, &s.Fx, &s.Fy};
    for (std::size_t k = 0; k < 6; ++k) *targets[k] = lines.ToReal(key, words[first + k]);
}

} // namespace

TSavedRun CaptureRun(const MolvexCore::TModel& model, std::int32_t method, std::int32_t limitStep)
{
    TSavedRun run;
    run.Parameters = MolvexMain::ParametersOf(model, method, limitStep);
    run.Random = model.RandomEngine();
    run.Molecules = model.Molecules;
    run.Accumulators = model;
    return run;
}

void RestoreRun(const TSavedRun& run, MolvexCore::TModel& model)
{
    MolvexMain::ApplyParameters(run.Parameters, model);
    model.SetRandomEngine(run.Random);
    model.Molecules = run.Molecules;
    static_cast<MolvexCore::TRunAccumulators&>(model) = run.Accumulators;
}

void RestartClock(TSavedRun& run, Real now)
{
    constexpr Real SecondsPerDay = 86400;
    run.Accumulators.StartMoment = now - run.Accumulators.WallClock / SecondsPerDay;
}

std::string SavedRunText(const TSavedRun& run)
{
    const TCLocaleScope c;
    std::string out = std::string(Magic) + " " + std::to_string(SavedRunVersion) + "\n";
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        out += field.Name;
        if (field.RealMember != nullptr)
            AppendReal(out, run.Parameters.*field.RealMember);
        else
            out += " " + std::to_string(run.Parameters.*field.IntegerMember);
        out += "\n";
    }
    std::ostringstream random;
    random.imbue(std::locale::classic());
    random << run.Random;
    out += "Random " + random.str() + "\n";
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const MolvexCore::TMolecule& m = run.Molecules[static_cast<std::size_t>(i)];
        out += "Molecule " + std::to_string(i);
        AppendState(out, m.Cur);
        AppendState(out, m.Next);
        out += m.Liquid ? " 1\n" : " 0\n";
    }
    for (const auto& field : MolvexCore::RealAccumulators) {
        out += field.Name;
        AppendReal(out, run.Accumulators.*field.Member);
        out += "\n";
    }
    for (const auto& field : MolvexCore::CountAccumulators)
        out += std::string(field.Name) + " " + std::to_string(run.Accumulators.*field.Member) + "\n";
    out += std::string(EndLine) + "\n";
    return out;
}

TSavedRun ParseSavedRun(const std::string& text)
{
    const TCLocaleScope c;
    LineReader lines(text);
    if (lines.LineCount() == 0) lines.Fail("the file is empty, not a saved Molvex run");
    ReadVersion(lines);

    TSavedRun run;
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        const auto words = lines.Keyed(field.Name, 1);
        if (field.RealMember != nullptr)
            run.Parameters.*field.RealMember = lines.ToReal(field.Name, words[0]);
        else
            run.Parameters.*field.IntegerMember =
                lines.ToInteger<std::int32_t>(field.Name, words[0], field.Low, field.High);
    }

    const auto words = lines.Keyed("Random", RandomWords);
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
        lines.ToInteger<std::uint32_t>("Random", words[k], 0, 0xffffffffu);
    lines.ToInteger<std::size_t>("Random", words.back(), 0, std::mt19937::state_size);
    std::string randomText;
    for (const std::string_view word : words) (randomText += word) += ' ';
    std::istringstream random(randomText);
    random.imbue(std::locale::classic());
    if (!(random >> run.Random)) lines.Fail("Random: not a generator state");

    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const auto values = lines.Keyed("Molecule", 14);
        const std::string key = "Molecule " + std::to_string(i);
        if (lines.ToInteger<int>("Molecule", values[0], 1, MolvexCore::MoleculeCount) != i)
            lines.Fail("expected " + key + ", found Molecule " + std::string(values[0]));
        MolvexCore::TMolecule& m = run.Molecules[static_cast<std::size_t>(i)];
        ReadState(lines, key, values, 1, m.Cur);
        ReadState(lines, key, values, 7, m.Next);
        m.Liquid = lines.ToInteger<int>(key + " Liquid", values[13], 0, 1) == 1;
    }
    for (const auto& field : MolvexCore::RealAccumulators)
        run.Accumulators.*field.Member = lines.ToReal(field.Name, lines.Keyed(field.Name, 1)[0]);
    for (const auto& field : MolvexCore::CountAccumulators)
        run.Accumulators.*field.Member = lines.ToInteger<std::int32_t>(field.Name, lines.Keyed(field.Name, 1)[0],
                                                                       std::numeric_limits<std::int32_t>::min(),
                                                                       std::numeric_limits<std::int32_t>::max());

    lines.Keyed(EndLine, 0);
    if (!lines.AtEnd()) {
        lines.Next("");
        lines.Fail("text after the End line");
    }
    return run;
}

void WriteSavedRun(const std::string& path, const TSavedRun& run)
{
    const std::string name = QuotedForMessage(path, 4096);
    const std::string text = SavedRunText(run);
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw TSavedRunError(name + ": cannot be written");
        file << text;
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw TSavedRunError(name + ": cannot be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw TSavedRunError(name + ": cannot be written");
    }
}

TSavedRun ReadSavedRun(const std::string& path)
{
    const std::string name = QuotedForMessage(path, 4096);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) throw TSavedRunError(name + ": no such file");
    if (!std::filesystem::is_regular_file(status)) throw TSavedRunError(name + ": not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw TSavedRunError(name + ": cannot be read");
    if (size > LargestFile) throw TSavedRunError(name + ": line 1: far too large for a saved Molvex run");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TSavedRunError(name + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return ParseSavedRun(text.str());
    } catch (const TSavedRunError& problem) {
        throw TSavedRunError(name + ": " + problem.what());
    }
}

} // namespace MolvexAnalysis
