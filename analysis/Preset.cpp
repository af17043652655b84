/*
 * Reads a preset from text, line by line, into titles, descriptions and parameter values.
 * ParsePreset sorts each line by its name: the title and description first, then their translated
 * forms, and what remains is looked up as a parameter and converted by its field's type.
 * Completeness can be judged only after the last line, so those checks follow the loop. The first
 * problem throws, so a caller gets a complete preset or none.
 */
#include "Preset.hpp"

#include "Conversions.hpp"
#include "FileAccess.hpp"
#include "QuotedText.hpp"

#include <array>
#include <charconv>
#include <set>
#include <sstream>
#include <utility>

namespace MolvexAnalysis {

namespace {

// A preset is a dozen short lines; a large file is not one.
constexpr std::uintmax_t LargestPreset = 64 * 1024;

// Lines run on into one paragraph; an empty one starts the next.
void AddDescriptionLine(std::string& description, const std::string& line)
{
    // The lines "a", "b", "" and "c" give "a b\nc": the newline left by the empty line also keeps
    // a blank from being put before "c".
    if (line.empty())
        description += '\n';
    else if (!description.empty() && description.back() != '\n')
        description += ' ' + line;
    else
        description += line;
}

// "Title.en" is ("Title", "en"); a name without a two-letter lower-case code after its dot is
// returned whole, with no language.
std::pair<std::string, std::string> SplitLanguage(const std::string& name)
{
    // For "Title.en" the dot is at 5 and the size is 8 = 5 + 3, so exactly two characters follow
    // the first dot.
    const auto dot = name.find('.');
    if (dot == std::string::npos || name.size() != dot + 3) return {name, {}};
    const std::string code = name.substr(dot + 1);
    for (const char c : code)
        if (c < 'a' || c > 'z') return {name, {}};
    return {name.substr(0, dot), code};
}

} // namespace

// Title and description fall back separately, so a translation with a title alone still shows the
// untranslated description. A language without an entry gets both untranslated.
TPresetWords TPreset::WordsIn(const std::string& language) const
{
    TPresetWords words{Title, Description};
    const auto translated = Translations.find(language);
    if (translated == Translations.end()) return words;
    if (!translated->second.Title.empty()) words.Title = translated->second.Title;
    if (!translated->second.Description.empty()) words.Description = translated->second.Description;
    return words;
}

TPreset ParsePreset(const std::string& text)
{
    TPreset preset;
    // Runs parallel to ParameterFields and serves twice: to refuse a repeated parameter and, at
    // the end, to find one that was not given.
    std::array<bool, std::size(MolvexMain::ParameterFields)> seen{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Always throws, and the code after each call relies on it, such as the use of field after its
    // null check. It captures number by reference, so the message carries the current line.
    const auto fail = [&number](const std::string& problem) {
        throw TPresetError("line " + std::to_string(number) + ": " + problem);
    };
    bool titled = false;
    std::set<std::string> titledIn; // the languages given a title
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF ending in place; it would otherwise become
        // part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The first "=" splits the line, so a title or description may contain more of them.
        const auto eq = line.find('=');
        if (eq == std::string::npos) fail("expected NAME=VALUE, found " + QuotedForMessage(line));
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (name == "Title") {
            // A flag rather than a test for an empty title, so that "Title=" followed by another
            // Title is still refused as a second one.
            if (titled) fail("a second Title");
            preset.Title = value;
            titled = true;
            continue;
        }
        if (name == "Description") {
            AddDescriptionLine(preset.Description, value);
            continue;
        }
        // A name with a language code but another word before the dot falls through to the
        // parameter lookup under its full name.
        if (const auto [word, language] = SplitLanguage(name); !language.empty()) {
            if (word == "Title") {
                if (titledIn.count(language) != 0) fail("a second " + name);
                if (value.empty()) fail("an empty " + name);
                preset.Translations[language].Title = value;
                titledIn.insert(language);
                continue;
            }
            if (word == "Description") {
                AddDescriptionLine(preset.Translations[language].Description, value);
                continue;
            }
        }
        const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
        if (field == nullptr) fail("unknown parameter " + QuotedForMessage(name));
        // FindParameter returns a pointer into ParameterFields, so the difference is the index
        // shared by seen and Texts.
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
            // from_chars skips no blanks and takes no "+". It stops at the first character that
            // does not fit, so the check of end is what refuses "5x".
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
    // A translated description alone also creates an entry in Translations, so each entry is
    // checked for a title of its own.
    for (const auto& [language, words] : preset.Translations)
        if (titledIn.count(language) == 0) fail("the file ends without a Title." + language);
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (!seen[k]) fail("the file ends without " + std::string(MolvexMain::ParameterFields[k].Name));
    return preset;
}

TPreset ReadPreset(const std::string& path)
{
    return ParseRegularFile<TPresetError>(path, LargestPreset, "too large for a preset",
                                          [](const std::string& text) { return ParsePreset(text); });
}

} // namespace MolvexAnalysis
