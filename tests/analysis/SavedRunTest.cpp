/*
 * Checks that a model survives the way through a saved file: CaptureRun takes its state,
 * SavedRunText writes it, ParseSavedRun reads it and RestoreRun puts it into another model.
 * BusyModel supplies a state in which lost or swapped values would show. The refusal cases each
 * damage one good text and expect an exact message with the line at fault, and further tests cover
 * the checksum and the file functions. Several tests compare texts from separately built models,
 * so BusyModel must give the same state on each call.
 */
#include "SavedRun.hpp"

#include "CommaLocale.hpp"
#include "ModelTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using namespace MolvexAnalysis;
using ModelTesting::Real;
using ModelTesting::TModel;

// A model with every molecule field, the generator and every accumulator away from its default,
// and one molecule holding the values a hex float is easiest to get wrong with.
std::unique_ptr<TModel> BusyModel()
{
    auto model = ModelTesting::DefaultModel();
    model->Seed(99);
    // Draws once so that the generator has moved on from its freshly seeded state; a restore that
    // merely seeded it again would be noticed.
    model->RandomBetween(0, 1000);
    ModelTesting::Scatter(*model, 5, 1e4L);
    MolvexCore::TMoleculeState& odd = model->Molecules[7].Next;
    // Negative zero, the smallest subnormal, infinity, the largest finite value and a NaN: the
    // first loses its sign and the second its value if a step on the way is careless.
    odd.X = -0.0L;
    odd.Y = std::numeric_limits<Real>::denorm_min();
    odd.Vx = std::numeric_limits<Real>::infinity();
    odd.Vy = std::numeric_limits<Real>::max();
    odd.Fx = std::numeric_limits<Real>::quiet_NaN();
    Real value = 1.0L / 3;
    // The value is multiplied before it is stored, giving 7/3, 49/3 and so on. No two accumulators
    // are alike, so swapped ones show, and none has a short binary form, so lost digits show too.
    for (const auto& field : MolvexCore::RealAccumulators) *model.*field.Member = value *= 7;
    // Counts as a run can hold them, each its own.
    model->LiquidCount = 37;
    model->GasCount = 63;
    model->WallHits = 2995;
    model->RunError = 1;
    model->Iteration = 4995;
    model->DeltaEk = 0;
    return model;
}

TEST(SavedRun, TextReadsBackToTheSameBitsUnderACommaLocale)
{
    const auto model = BusyModel();
    const TSavedRun run = CaptureRun(*model, 2, 1);
    const std::string text = SavedRunText(run);
    // The first text is written before the locale changes, so the comparisons below set it against
    // one written under the comma. Where no such locale exists, they still check the plain round
    // trip.
    CommaLocaleScope comma;
    // Written again from what was read, the text is the same: nothing was rounded on the way.
    EXPECT_EQ(SavedRunText(ParseSavedRun(text)), text);
    EXPECT_EQ(SavedRunText(run), text);
    EXPECT_EQ(text.find(','), std::string::npos);

    // Starts from an untouched model, so whatever matches afterwards must have come from the text.
    auto restored = std::make_unique<TModel>();
    RestoreRun(ParseSavedRun(text), *restored);
    EXPECT_EQ(SavedRunText(CaptureRun(*restored, 2, 1)), text);
    // The generator continues where the saved one would.
    EXPECT_EQ(restored->RandomBetween(0, 1 << 30), model->RandomBetween(0, 1 << 30));
    EXPECT_EQ(ModelTesting::Hex(restored->Molecules[7].Next.Y),
              ModelTesting::Hex(std::numeric_limits<Real>::denorm_min()));
    // Checked by sign, since an ordinary comparison would accept a positive zero.
    EXPECT_TRUE(std::signbit(restored->Molecules[7].Next.X));
}

// Replaces the line that starts with the key, keeping its line break. The newline in the search
// ties the key to the start of a line, so a match inside another line does not count, and the
// first line cannot be found this way. A key that is absent yields npos + 1, which is 0, and then
// the first line is the one replaced.
std::string ReplaceLine(const std::string& text, const std::string& key, const std::string& line)
{
    const std::size_t at = text.find("\n" + key) + 1;
    return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

struct BadFileCase {
    const char* name;
    std::string (*damage)(const std::string& good);
    const char* message; // "line N: ..." with N the line at fault
};

void PrintTo(const BadFileCase& row, std::ostream* out) { *out << row.name; }

class BadSavedRun : public testing::TestWithParam<BadFileCase> {
protected:
    // Built afresh for each case, with Method 0, so a case that writes Method 1 really changes
    // something.
    static std::string Good() { return SavedRunText(CaptureRun(*BusyModel(), 0, 0)); }
};

TEST_P(BadSavedRun, IsRefusedWithTheProblemAndItsLine)
{
    const BadFileCase& row = GetParam();
    try {
        ParseSavedRun(row.damage(Good()));
        FAIL() << "accepted";
    } catch (const TSavedRunError& error) {
        // The whole message is compared, so a problem reported at the wrong line fails too.
        EXPECT_STREQ(error.what(), row.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSavedRun,
    testing::Values(
        BadFileCase{"Empty", [](const std::string&) { return std::string(); },
                    "line 1: the file is empty, not a saved Molvex run"},
        BadFileCase{"NotSuchAFile", [](const std::string&) { return std::string("X Y Vx Vy\n1 2 3 4\n"); },
                    "line 1: not a saved Molvex run (the first line should be \"Molvex saved run 1\")"},
        BadFileCase{"NewerVersion",
                    [](const std::string& good) { return "Molvex saved run 2" + good.substr(good.find('\n')); },
                    "line 1: saved by a newer version of the program (format 2; this one reads format 1)"},
        BadFileCase{"CutAfterALine",
                    [](const std::string& good) { return good.substr(0, good.find("\nMolecule 41 ") + 1); },
                    "line 58: the file ends early; expected Molecule"},
        BadFileCase{"CutInsideALine",
                    [](const std::string& good) { return good.substr(0, good.find("\nMolecule 41 ") + 30); },
                    "line 58: Molecule: expected 14 values, found 2"},
        BadFileCase{"RealEditedIntoNonsense",
                    [](const std::string& good) { return ReplaceLine(good, "R0 ", "R0 4e-8x"); },
                    "line 3: R0: '4e-8x' is not a real number"},
        BadFileCase{"ChoiceOutOfItsRange",
                    [](const std::string& good) { return ReplaceLine(good, "Method ", "Method 3"); },
                    "line 15: Method: '3' is not an integer from 0 to 2"},
        BadFileCase{"ParameterMissing",
                    [](const std::string& good) { return ReplaceLine(good, "Mass ", "Boltzmann 1"); },
                    "line 5: expected Mass"},
        BadFileCase{"GeneratorWordTooLarge",
                    [](const std::string& good) {
                        std::string text = good;
                        // Skips the 7 characters of "Random " to reach the first word of the
                        // generator's state. The replacement is 2^32, one more than 32 bits can
                        // hold.
                        const std::size_t at = text.find("Random ") + 7;
                        return text.replace(at, text.find(' ', at) - at, "4294967296");
                    },
                    "line 17: Random: '4294967296' is not an integer from 0 to 4294967295"},
        BadFileCase{"MoleculesOutOfOrder",
                    [](const std::string& good) {
                        std::string text = good;
                        // The blank after the number keeps the search from stopping at Molecule
                        // 90, and it is part of the 11 characters replaced.
                        return text.replace(text.find("Molecule 9 "), 11, "Molecule 8 ");
                    },
                    "line 26: expected Molecule 9, found Molecule 8"},
        BadFileCase{"LiquidNotABit",
                    [](const std::string& good) {
                        std::string text = good;
                        // Liquid is the last value on a molecule's line, a single digit, so the
                        // character before the line break is the one to change.
                        const std::size_t end = text.find('\n', text.find("Molecule 100 "));
                        return text.replace(end - 1, 1, "2");
                    },
                    "line 117: Molecule 100 Liquid: '2' is not an integer from 0 to 1"},
        BadFileCase{"CountNotAnInteger",
                    [](const std::string& good) { return ReplaceLine(good, "WallHits ", "WallHits 1.5"); },
                    "line 132: WallHits: '1.5' is not an integer from -2147483648 to 2147483647"},
        BadFileCase{"EndMissing", [](const std::string& good) { return ReplaceLine(good, "End", "Fin"); },
                    "line 135: expected End"},
        // Values as --set takes them and a run can hold them.
        BadFileCase{"ParameterNotFinite", [](const std::string& good) { return ReplaceLine(good, "R0 ", "R0 nan"); },
                    "line 3: R0: 'nan' is not a finite real"},
        BadFileCase{"MassNotPositive",
                    [](const std::string& good) { return ReplaceLine(good, "Mass ", "Mass -0x8p-3"); },
                    "line 5: Mass: '-0x8p-3' is not positive"},
        BadFileCase{"MoleculeNotFinite",
                    [](const std::string& good) {
                        std::string text = good;
                        // The 11 characters of "Molecule 5 " lead to its first value, which is
                        // replaced up to the next blank.
                        const std::size_t at = text.find("Molecule 5 ") + 11;
                        return text.replace(at, text.find(' ', at) - at, "-inf");
                    },
                    "line 22: Molecule 5: '-inf' is not a finite real"},
        BadFileCase{"AccumulatorNotFinite",
                    [](const std::string& good) { return ReplaceLine(good, "ModelTime ", "ModelTime nan"); },
                    "line 118: ModelTime: 'nan' is not a finite real"},
        BadFileCase{"RunErrorNotAFlag",
                    [](const std::string& good) { return ReplaceLine(good, "RunError ", "RunError 2"); },
                    "line 133: RunError: 2 is outside 0 to 1"},
        BadFileCase{"IterationNegative",
                    [](const std::string& good) { return ReplaceLine(good, "Iteration ", "Iteration -5"); },
                    "line 134: Iteration: -5 is outside 0 to 2147483647"},
        BadFileCase{"MoreLiquidThanMolecules",
                    [](const std::string& good) { return ReplaceLine(good, "LiquidCount ", "LiquidCount 101"); },
                    "line 130: LiquidCount: 101 is outside 0 to 100"},
        // The checksum line: a valid value changed is still a change.
        BadFileCase{"ChangedAfterItWasSaved",
                    [](const std::string& good) { return ReplaceLine(good, "Method ", "Method 1"); },
                    "line 136: the file was changed after it was saved (its checksum does not match)"},
        BadFileCase{"ChecksumNotHexadecimal",
                    [](const std::string& good) { return ReplaceLine(good, "Checksum ", "Checksum 12345678"); },
                    "line 136: Checksum: expected 16 hexadecimal digits"},
        BadFileCase{"TextAfterTheEnd", [](const std::string& good) { return good + "\nMolecule 1\n"; },
                    "line 136: text after the End line"}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-bit change of any byte of the parameters is refused, by a value rule or by the checksum
// (one bit a byte, each bit in turn); without the checksum line, a file is read with the value
// rules alone.
TEST(SavedRun, ChecksumRefusesOneBitChanges)
{
    const std::string good = SavedRunText(CaptureRun(*BusyModel(), 0, 0));
    int accepted = 0;
    // Runs from the line after the heading up to the generator's line, line breaks included. The
    // bit flipped is the position modulo 8, so eight bytes in a row have eight different bits
    // changed.
    for (std::size_t at = good.find('\n') + 1; at < good.find("Random "); ++at) {
        std::string changed = good;
        changed[at] = static_cast<char>(changed[at] ^ (1 << at % 8));
        try {
            ParseSavedRun(changed);
            ++accepted;
        } catch (const TSavedRunError&) {
        }
    }
    // The handler above accepts a refusal for whatever reason; what counts is that no changed text
    // got through.
    EXPECT_EQ(accepted, 0);

    // The checksum is the last line, so cutting there leaves a file as one might write it by hand.
    // Reading it and writing it again restores the line, which makes the result equal to the
    // original text.
    const std::string byHand = good.substr(0, good.rfind("Checksum "));
    EXPECT_EQ(SavedRunText(ParseSavedRun(byHand)), good);
    // The same edit that is refused as changed while the checksum is present is taken as a new
    // value without it, and gives what a capture with Method 1 gives.
    EXPECT_EQ(SavedRunText(ParseSavedRun(ReplaceLine(byHand, "Method ", "Method 1"))),
              SavedRunText(CaptureRun(*BusyModel(), 1, 0)));
}

TEST(SavedRunFile, WritesReadsAndNamesThePathOfWhatItRefuses)
{
    // The process number keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("molvex-saved-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "run.molvexrun").string();
    const TSavedRun run = CaptureRun(*BusyModel(), 1, 0);
    WriteSavedRun(path, run);
    EXPECT_EQ(SavedRunText(ReadSavedRun(path)), SavedRunText(run));
    // After a successful write, nothing with the .part ending may remain beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // The return type is spelled out so that the text is copied while the exception still exists.
    // A deduced const char* would point into an object that is destroyed when the handler ends.
    const auto message = [](const std::string& target) -> std::string {
        try {
            ReadSavedRun(target);
        } catch (const TSavedRunError& error) {
            return error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(message((folder / "none").string()), "'" + (folder / "none").string() + "': no such file");
    EXPECT_EQ(message(folder.string()), "'" + folder.string() + "': not a regular file");
    std::ofstream(folder / "short") << "Molvex saved run 1\n";
    EXPECT_EQ(message((folder / "short").string()),
              "'" + (folder / "short").string() + "': line 2: the file ends early; expected VesselSize");
    // The parent folder does not exist, so the file cannot be created, and the failure must arrive
    // as the same error type that reading uses.
    EXPECT_THROW(WriteSavedRun((folder / "none" / "x").string(), run), TSavedRunError);
    std::filesystem::remove_all(folder);
}

} // namespace
