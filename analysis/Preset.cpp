#include "Preset.hpp"

#include "Conversions.hpp"
#include "FileAccess.hpp"
#include "QuotedText.hpp"

#include <array>
#include <charconv>
#include <sstream>

namespace MolvexAnalysis {

namespace {

// A preset is a dozen short lines; a large file is not one.
constexpr std::uintmax_t LargestPreset = 64 * 1024;

} // namespace

TPreset ParsePreset(const std::string& text)
{
    TPreset preset;
    std::array<bool, std::size(MolvexMain::ParameterFields)> seen{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto fail = [&number](const std::string& problem) {
        throw TPresetError("line " + std::to_string(number) + ": " + problem);
    };
    bool titled = false;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) fail("expected NAME=VALUE, found " + QuotedForMessage(line));
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (name == "Title") {
            if (titled) fail("a second Title");
            preset.Title = value;
            titled = true;
            continue;
        }
        if (name == "Description") {
            // Lines run on into one paragraph; an empty one starts the next.
            if (value.empty())
                preset.Description += '\n';
            else if (!preset.Description.empty() && preset.Description.back() != '\n')
                preset.Description += ' ' + value;
            else
                preset.Description += value;
            continue;
        }
        const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
        if (field == nullptr) fail("unknown parameter " + QuotedForMessage(name));
        const auto index = static_cast<std::size_t>(field - MolvexMain::ParameterFields);
        if (seen[index]) fail(name + " is given twice");
        seen[index] = true;
        preset.Texts[index] = value;
        if (field->RealMember != nullptr) {
            try {
                preset.Parameters.*field->RealMember = MolvexMain::StrToFloat(value, '.');
            } catch (const MolvexMain::TConversionError&) {
                // The conversion's own message would repeat the value whole and raw.
                fail(name + ": " + QuotedForMessage(value) + " is not a valid floating point value");
            }
        } else {
            std::int32_t choice = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), choice);
            if (error != std::errc{} || end != value.data() + value.size() || choice < field->Low ||
                choice > field->High)
                fail(name + ": " + QuotedForMessage(value) + " is not an integer from " + std::to_string(field->Low) +
                     " to " + std::to_string(field->High));
            preset.Parameters.*field->IntegerMember = choice;
        }
    }
    ++number;
    if (!titled || preset.Title.empty()) fail("the file ends without a Title");
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (!seen[k]) fail("the file ends without " + std::string(MolvexMain::ParameterFields[k].Name));
    return preset;
}

TPreset ReadPreset(const std::string& path)
{
    const std::string name = QuotedForMessage(path, 4096);
    std::string text;
    try {
        text = ReadRegularFile(path, LargestPreset, "too large for a preset");
    } catch (const TFileError& error) {
        throw TPresetError(name + ": " + error.what());
    }
    try {
        return ParsePreset(text);
    } catch (const TPresetError& problem) {
        throw TPresetError(name + ": " + problem.what());
    }
}

} // namespace MolvexAnalysis
