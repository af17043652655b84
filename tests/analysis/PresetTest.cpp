/*
 * Checks the repository's preset files and the parser that reads them. The first tests walk the
 * real files: each is read with ReadPreset, its words are checked in both languages, and its
 * values are written into a fake start panel and read back for comparison. The later tests give
 * ParsePreset texts built in memory. There Complete supplies the parameters a case leaves out, so
 * that the case is refused for its own mistake, at a line number that can be worked out by
 * counting.
 */
#include "Preset.hpp"

#include "FakePort.hpp"
#include "ModelTesting.hpp"
#include "StartPanel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace MolvexAnalysis;
using MolvexMain::ParameterFields;

// The order in which a directory is iterated is unspecified, so the paths are sorted to make
// failures appear in the same order on every machine. Subfolders are not entered, and a directory
// that does not exist makes the iterator throw, which fails the calling test.
std::vector<std::filesystem::path> PresetFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(MOLVEX_PRESETS))
        if (entry.path().extension() == ".preset") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A field without a RealMember is taken as an integer one, so each entry of ParameterFields must
// set one of the two. Joining NAME=value pairs lets one string comparison cover the whole set and
// show by name which parameter differs.
std::string Hex(const MolvexMain::TModelParameters& p)
{
    std::string text;
    for (const auto& field : ParameterFields)
        text += std::string(field.Name) + "=" +
                (field.RealMember ? ModelTesting::Hex(p.*field.RealMember) : std::to_string(p.*field.IntegerMember)) +
                " ";
    return text;
}

// Cyrillic letters in UTF-8 begin with the bytes D0 to D3.
bool HasCyrillic(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where plain char is signed, the byte D0 would be negative and could never reach 0xD0, so
        // the comparison needs the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xD0 && byte <= 0xD3;
    });
}

TEST(Presets, TheScenariosOfTheRepositoryReadAndPoseQuestions)
{
    std::set<std::string> titles;
    std::set<std::string> englishTitles;
    std::set<std::string> names;
    for (const auto& file : PresetFiles()) {
        SCOPED_TRACE(file.string());
        const TPreset preset = ReadPreset(file.string());
        // insert() reports false for a title already in the set, so this fails at the second of
        // two presets with the same title.
        EXPECT_TRUE(titles.insert(preset.Title).second);
        EXPECT_NE(preset.Description.find('?'), std::string::npos);
        EXPECT_EQ(std::count(preset.Description.begin(), preset.Description.end(), '\n'), 1); // what, then questions
        // The same in English, and nothing left in Russian.
        ASSERT_EQ(preset.Translations.size(), 1u);
        // WordsIn gives the preset's own words for a language it lacks. The count of translations
        // is therefore asserted first; otherwise a missing translation would show up only as stray
        // Cyrillic.
        const TPresetWords english = preset.WordsIn("en");
        EXPECT_TRUE(englishTitles.insert(english.Title).second);
        EXPECT_NE(english.Description.find('?'), std::string::npos);
        EXPECT_EQ(std::count(english.Description.begin(), english.Description.end(), '\n'), 1);
        EXPECT_FALSE(HasCyrillic(english.Title + english.Description)) << english.Title << english.Description;
        names.insert(file.stem().string());
    }
    // With no preset files the loop above would check nothing and pass. Looking for these names
    // makes a wrong or empty directory fail, while further presets may be added freely.
    for (const char* name :
         {"1-rarefied-gas", "2-cooled-gas", "3-strong-field", "4-hexagonal-crystal", "5-wall-heating"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Written into the start panel under a comma locale and read back as a Start reads it, every
// preset gives the values it stands for: the window and molvex-sim --preset run the same.
TEST(Presets, FillTheStartPanelAsTypedTextWould)
{
    for (const auto& file : PresetFiles()) {
        SCOPED_TRACE(file.string());
        const TPreset preset = ReadPreset(file.string());
        TFakePort port(',');
        // The strength gets a known text before the panel is filled, so that the last check can
        // tell a field left alone from one that was overwritten.
        port.SetEditText(MolvexMain::TEditField::ViewConstGEdit, "1");
        FillStartPanel(port, preset.Parameters, preset.Texts, ',');
        MolvexMain::TModelParameters read;
        MolvexMain::TDisplaySettings display;
        MolvexMain::ReadStartPanel(port, ',', read, display);
        EXPECT_EQ(Hex(read), Hex(preset.Parameters));
        // Texts runs parallel to ParameterFields: entry k is the text given for field k.
        for (std::size_t k = 0; k < preset.Texts.size(); ++k) {
            // Parameters without an edit field have nothing to compare. Those with a box and a
            // value of 0 are switched off, and their edit keeps what it held before, not the
            // preset's text.
            if (!ParameterFields[k].Field ||
                (ParameterFields[k].Box && preset.Parameters.*ParameterFields[k].RealMember == 0))
                continue;
            std::string typed = preset.Texts[k];
            // Preset files use a decimal point and this panel a comma, so 1.5 in the file must
            // stand in the edit as 1,5. The digits themselves have to arrive unchanged.
            std::replace(typed.begin(), typed.end(), '.', ',');
            EXPECT_EQ(port.edits[*ParameterFields[k].Field], typed);
        }
        // A field switched off keeps its strength's text for the next time it is switched on.
        if (preset.Parameters.Gravity == 0) {
            EXPECT_EQ(port.edits[MolvexMain::TEditField::ViewConstGEdit], "1");
        }
    }
}

std::string Complete(const std::string& lines)
{
    std::string text = "Title=T\n";
    for (const auto& field : ParameterFields)
        if (lines.find(std::string(field.Name) + "=") == std::string::npos)
            text += std::string(field.Name) + (field.RealMember ? "=1\n" : "=0\n");
    return text + lines;
}

TEST(Presets, AreReadInTheLanguageAsFarAsItIsTranslated)
{
    // Repeated Description.en lines are joined with a blank and an empty one starts a new line, so
    // First, line, empty, Then becomes "First line" and "Then" on two lines.
    const TPreset preset = ParsePreset(Complete("Description=Один\nTitle.en=One\nDescription.en=First\n"
                                                "Description.en=line\nDescription.en=\nDescription.en=Then\n"
                                                "Title.de=Eins\n"));
    EXPECT_EQ(preset.Title, "T");
    EXPECT_EQ(preset.Description, "Один");
    EXPECT_EQ(preset.WordsIn("en").Title, "One");
    EXPECT_EQ(preset.WordsIn("en").Description, "First line\nThen");
    // A title alone keeps the description in Russian; a language not given keeps both.
    EXPECT_EQ(preset.WordsIn("de").Title, "Eins");
    EXPECT_EQ(preset.WordsIn("de").Description, "Один");
    EXPECT_EQ(preset.WordsIn("fr").Title, "T");
    EXPECT_EQ(preset.WordsIn("ru").Description, "Один");
}

struct BadPresetCase {
    const char* name;
    std::string text;
    const char* message;
};

// GoogleTest uses this overload to print a parameter, so a failure shows the row's name instead of
// a dump of the struct's bytes.
void PrintTo(const BadPresetCase& row, std::ostream* out) { *out << row.name; }

class BadPreset : public testing::TestWithParam<BadPresetCase> {};

TEST_P(BadPreset, IsRefusedWithTheProblemAndItsLine)
{
    try {
        ParsePreset(GetParam().text);
        // FAIL() returns from the test body and does not throw by default, so the handler below
        // sees only what ParsePreset threw. An exception of another type escapes the handler and
        // fails the test as well.
        FAIL() << "accepted";
    } catch (const TPresetError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPreset,
    testing::Values(
        BadPresetCase{"Empty", "", "line 1: the file ends without a Title"},
        BadPresetCase{"NotAPreset", "Molvex saved run 1\n", "line 1: expected NAME=VALUE, found 'Molvex saved run 1'"},
        BadPresetCase{"ParameterMissing", "Title=T\nR0=1\n", "line 3: the file ends without VesselSize"},
        BadPresetCase{"UnknownName", Complete("Radius=5\n"), "line 17: unknown parameter 'Radius'"},
        BadPresetCase{"GivenTwice", Complete("R0=1\nR0=2\n"), "line 17: R0 is given twice"},
        // The start panel takes no hexadecimal floats, so neither does a preset.
        BadPresetCase{"RealTheFieldRefuses", Complete("R0=0x1p-3\n"),
                      "line 16: R0: '0x1p-3' is not a valid floating point value"},
        // Outside text is quoted, escaped and cut short, as every message quotes it.
        BadPresetCase{"RealWithATerminalEscape", Complete("VesselSize=1\x1b[2J\n"),
                      "line 16: VesselSize: '1\\x1b[2J' is not a valid floating point value"},
        BadPresetCase{"LongRealIsCut", Complete("R0=" + std::string(60000, '7') + "x\n"),
                      "line 16: R0: '7777777777777777777777777777777777777777'... is not a valid "
                      "floating point value"},
        BadPresetCase{"ChoiceOutOfRange", Complete("FormKind=2\n"),
                      "line 16: FormKind: '2' is not an integer from 0 to 1"},
        BadPresetCase{"SecondTitle", Complete("Title=U\n"), "line 17: a second Title"},
        BadPresetCase{"SecondEnglishTitle", Complete("Title.en=A\nTitle.en=B\n"), "line 18: a second Title.en"},
        BadPresetCase{"EmptyEnglishTitle", Complete("Title.en=\n"), "line 17: an empty Title.en"},
        BadPresetCase{"EnglishWithoutTitle", Complete("Description.en=Words\n"),
                      "line 18: the file ends without a Title.en"},
        // Only a two-letter lower-case code names a language.
        BadPresetCase{"CapitalCode", Complete("Title.EN=A\n"), "line 17: unknown parameter 'Title.EN'"},
        BadPresetCase{"LongCode", Complete("Title.eng=A\n"), "line 17: unknown parameter 'Title.eng'"},
        BadPresetCase{"TranslatedParameter", Complete("VesselSize.en=1\n"),
                      "line 17: unknown parameter 'VesselSize.en'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
