/*
 * Checks how text from outside is put into a message: in single quotes, with quotes, backslashes,
 * control bytes and bytes above ASCII escaped, and cut after a given number of bytes.
 */
#include "QuotedText.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestRows::PrintTo;

struct QuotedCase {
    const char* name;
    std::string text;
    std::string quoted;
};

class QuotedForMessage : public testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedForMessage, EscapesAndCuts)
{
    EXPECT_EQ(MolvexAnalysis::QuotedForMessage(GetParam().text, 8), GetParam().quoted);
}

// The limit of 8 counts bytes of the input, so twenty control bytes give eight escapes, 32
// characters long, before the dots. ControlBytes passes its length because the text starts with a
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedForMessage,
    testing::Values(QuotedCase{"Plain", "abc", "'abc'"}, QuotedCase{"Empty", "", "''"},
                    QuotedCase{"QuoteAndBackslash", "a'b\\c", "'a\\'b\\\\c'"},
                    QuotedCase{"ControlBytes", std::string("\0\n\x1b\x7f", 4), "'\\x00\\x0a\\x1b\\x7f'"},
                    // Bytes above ASCII are escaped one by one, so a cut never splits a character's text.
                    QuotedCase{"Utf8", "\xd0\xb6", "'\\xd0\\xb6'"},
                    QuotedCase{"ExactlyTheLimit", "12345678", "'12345678'"},
                    QuotedCase{"OverTheLimit", "123456789", "'12345678'..."},
                    QuotedCase{"CutCountsBytesNotEscapes", std::string(20, '\x01'),
                               "'\\x01\\x01\\x01\\x01\\x01\\x01\\x01\\x01'..."}),
    TestRows::RowName);

} // namespace
