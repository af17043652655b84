/*
 * Tests reading a state of 100 lines, four numbers each, from a string and from a file. Refusals
 * are compared by their exact message, so a change of wording in the parser or the file reader
 * breaks these tests. Accepted text is compared bit by bit. The file tests each work in a
 * temporary directory of their own, and take the string parser's result as the reference for what
 * a file holds.
 */
#include "StateText.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using MolvexAnalysis::ParseStateText;
using MolvexAnalysis::ReadStateFile;
using MolvexAnalysis::TStateRows;
using MolvexAnalysis::TStateTextError;
using MolvexCore::Real;

// Every line ends in a newline, the last included, so a caller can append one more line directly.
std::string Lines(int count, const std::string& line = "1e-7 2e-7 0 0")
{
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

// The message of the refusal, or "" when the text is accepted.
std::string Refusal(const std::string& text)
{
    try {
        ParseStateText(text);
    } catch (const TStateTextError& error) {
        return error.what();
    }
    return "";
}

// The 80 bits of each value; the padding of a long double is not part of it.
bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// Bits, not values: 0 and -0 compare equal as numbers but fail here. Stops at the first differing
// row and names it.
testing::AssertionResult SameRows(const TStateRows& expected, const TStateRows& actual)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = expected[i];
        const auto& a = actual[i];
        if (!SameBits(e.X, a.X) || !SameBits(e.Y, a.Y) || !SameBits(e.Vx, a.Vx) || !SameBits(e.Vy, a.Vy))
            return testing::AssertionFailure() << "row " << i;
    }
    return testing::AssertionSuccess();
}

class StateFileTest : public testing::Test {
protected:
    StateFileTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "molvex-state-test-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    ~StateFileTest() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (dir_ / name).string();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Inside the fixture's tests this hides the free function of the same name, so the argument
    // there is a path, not the state text.
    std::string Refusal(const std::string& path) const
    {
        try {
            ReadStateFile(path);
        } catch (const TStateTextError& error) {
            return error.what();
        }
        return "";
    }

    std::filesystem::path dir_;
};

TEST(StateText, LinesAtTheLengthBoundAreReadAndOneMoreIsNot)
{
    const std::string shortest = "1 1 1 1";
    // 7 characters and 249 spaces make exactly 256; the newline is not counted.
    const std::string padded = shortest + std::string(MolvexAnalysis::MaxStateLineLength - shortest.size(), ' ');
    EXPECT_EQ(Refusal(Lines(100, padded)), "");
    EXPECT_EQ(Refusal(Lines(99) + padded + " \n"), "line 100: longer than 256 characters");
}

TEST(StateText, FinalNewlineIsOptional)
{
    const std::string text = Lines(99) + "1e-7 2e-7 3 -4";
    const TStateRows rows = ParseStateText(text);
    EXPECT_EQ(rows[99].Vy, -4.0L);
    EXPECT_EQ(Refusal(text + "\n"), "");
    EXPECT_EQ(Refusal(text + "\n\n"), "line 101: more than 100 lines");
}

// What the runner's --dump and saved runs write must come back unchanged, denormals and the
// sign of zero included.
TEST(StateText, WrittenWithLaReadsBackToTheSameBits)
{
    std::mt19937_64 random(12);
    TStateRows rows{};
    Real special[] = {-0.0L, LDBL_TRUE_MIN, -LDBL_MAX, LDBL_MIN, 1e-7L};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Real* fields[] = {&rows[i].X, &rows[i].Y, &rows[i].Vx, &rows[i].Vy};
        // Sums i + k of 0, 7, 14, 21 and 28 pick special values 0, 2, 4, 1 and 3, so all five
        // occur. The rest are 64-bit integers scaled by 2^-232 to 2^167, with random signs.
        for (std::size_t k = 0; k < 4; ++k) {
            const Real r = std::ldexp(static_cast<Real>(random()), static_cast<int>(random() % 400) - 232);
            *fields[k] = (i + k) % 7 == 0 ? special[(i + k) % 5] : (random() & 1 ? -r : r);
        }
    }
    EXPECT_TRUE(SameRows(rows, ParseStateText(MolvexAnalysis::StateTextOf(rows))));
}

TEST_F(StateFileTest, PipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string path = (dir_ / "pipe").string();
    // Nothing opens this pipe for writing, so a blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(Refusal(path), "state file '" + path + "' is not a regular file");
}

TEST_F(StateFileTest, EndlessLineIsRefusedAtItsStart)
{
    const std::string path = Write("long", Lines(3) + std::string(1 << 22, '7'));
    EXPECT_EQ(Refusal(path), "state file '" + path + "', line 4: longer than 256 characters");
}

TEST_F(StateFileTest, FileReadsAsItsText)
{
    // Mixes hexadecimal and decimal numbers, tabs and repeated spaces, a negative zero and no
    // final newline.
    const std::string text = Lines(99) + "0x1p-24\t-0x1.8p-23  5e3 -0";
    const TStateRows rows = ReadStateFile(Write("state", text));
    EXPECT_TRUE(SameRows(ParseStateText(text), rows));
    EXPECT_EQ(rows[99].Y, -0x1.8p-23L);
}

TEST_F(StateFileTest, MissingFileIsNamedWithItsCause)
{
    const std::string path = (dir_ / "none").string();
    EXPECT_EQ(Refusal(path), "cannot open state file '" + path + "': No such file or directory");
}

} // namespace
