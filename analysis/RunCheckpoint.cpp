/*
 * Saves a task's half-finished run as text and reads it back with its checks. The text is a first
 * line naming the format, five keyed lines, the complete saved run and a checksum line over all of
 * it. RunCheckpointText and ParseRunCheckpoint mirror each other, so a change of order or count in
 * one needs the same change in the other. WriteRunCheckpoint and ReadRunCheckpoint add the file
 * access and put the path into messages; failures that these checks find reach the caller as
 * TSweepError.
 */
#include "RunCheckpoint.hpp"

#include "CLocale.hpp"
#include "FileAccess.hpp"
#include "QuotedText.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

namespace {

constexpr std::string_view Magic = "Molvex task checkpoint 1";
constexpr std::string_view ChecksumKey = "TaskChecksum ";
// A saved run and a few lines more.
constexpr std::uintmax_t LargestFile = 1 << 20;
// Step and Weights, three arrays of one value per readout (Sums, PlainSums, Last), and 8 for
// Liquid and Gas together. With 22 readouts that makes 2 + 66 + 8 = 76.
constexpr std::size_t MeansValues = 2 + 3 * MolvexMain::ReadoutCount + 8;

std::string ChecksumLine(std::string_view text)
{
    // FNV-1a, as the saved run's own.
    std::uint64_t sum = 0xcbf29ce484222325u;
    // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended and
    // change the upper bits too.
    for (const char c : text) sum = (sum ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    // The key takes 13 characters, the sum 16, then a newline and the NUL: 31 of the 40.
    char line[40];
    std::snprintf(line, sizeof line, "%s%016llx\n", ChecksumKey.data(), static_cast<unsigned long long>(sum));
    return line;
}

// %La keeps every bit of a finite value and the sign of an infinite or undefined one, which a
// sum that overflowed may be.
void AppendReal(std::string& out, Real value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %La", value);
    out += text;
}

// The order is part of the format: ParseRunCheckpoint reads the values back in the same sequence,
// with nothing but their position to tell them apart.
std::vector<Real> MeansValuesOf(const TReadoutMeansState& means)
{
    std::vector<Real> values{means.Step, means.Weights};
    values.insert(values.end(), means.Sums.begin(), means.Sums.end());
    values.insert(values.end(), means.PlainSums.begin(), means.PlainSums.end());
    values.insert(values.end(), means.Last.Value.begin(), means.Last.Value.end());
    values.insert(values.end(), means.Liquid.begin(), means.Liquid.end());
    values.insert(values.end(), means.Gas.begin(), means.Gas.end());
    return values;
}

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw TSweepError("line " + std::to_string(line) + ": " + what);
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t k = 0;
    while (k < line.size()) {
        // Spaces in a row give no empty words, so the counts checked by the caller are of real
        // words.
        const std::size_t end = std::min(line.find(' ', k), line.size());
        if (end > k) words.push_back(line.substr(k, end - k));
        k = end + 1;
    }
    return words;
}

template <typename T>
T Integer(int line, std::string_view text, T low, T high)
{
    T value{};
    // from_chars takes no leading blank or plus and ignores the locale. It stops at the first
    // foreign character, so the end pointer must be compared to refuse "12x".
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low ||
        value > high)
        Fail(line, "not a count: " + QuotedForMessage(text));
    return value;
}

Real RealOf(int line, std::string_view text)
{
    const std::string copy(text);
    char* end = nullptr;
    // strtold reads the hexadecimal form that %La writes, infinities and NaN included, so sums
    // that overflowed come back too.
    const Real value = std::strtold(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) Fail(line, "not a number: " + QuotedForMessage(text));
    return value;
}

} // namespace

std::string RunCheckpointText(const TRunCheckpoint& checkpoint)
{
    // printf's %La and strtold both follow the locale's decimal point, so this object has to live
    // until the last number is written, and its counterpart in the parser until the last is read.
    const TCLocaleScope c;
    const TRunContinuation& at = checkpoint.At;
    std::string out = std::string(Magic) + "\n";
    out += "Run " + checkpoint.Run + "\n";
    out += "Done " + std::to_string(at.Done) + "\n";
    out += "Recorded " + std::to_string(checkpoint.Recorded) + "\n";
    out += "Means " + std::to_string(at.Means.Count);
    for (const Real value : MeansValuesOf(at.Means)) AppendReal(out, value);
    out += "\nEscaped " + std::to_string(at.EscapeIteration);
    for (const int molecule : at.Escaped) out += " " + std::to_string(molecule);
    out += "\n" + SavedRunText(at.Run);
    // The sum is computed before the line is appended and so covers everything but itself. The
    // parser looks for it on the last line, which needs the saved run's text to end with a
    // newline.
    out += ChecksumLine(out);
    return out;
}

TRunCheckpoint ParseRunCheckpoint(const std::string& text)
{
    const TCLocaleScope c;
    // rfind from position 0 tests the beginning of the text only. The newline is part of the test,
    // so a longer first line is refused.
    if (text.rfind(std::string(Magic) + "\n", 0) != 0) {
        if (text.rfind("Molvex saved run", 0) == 0)
            throw TSweepError("a saved run, not a task's checkpoint: give it to --resume without --task or --row");
        throw TSweepError("not a Molvex task checkpoint (the first line should be \"" + std::string(Magic) + "\")");
    }
    // The last line covers everything before it.
    std::string_view whole(text);
    if (whole.ends_with('\n')) whole.remove_suffix(1);
    const std::size_t last = whole.rfind('\n');
    if (last == whole.npos || !whole.substr(last + 1).starts_with(ChecksumKey))
        throw TSweepError("the file ends early: no checksum line");
    // The sum is taken over the text up to and including the newline before the last line. The
    // whole line is compared, so its digits must be written exactly as ChecksumLine writes them.
    if (ChecksumLine(whole.substr(0, last + 1)) != std::string(whole.substr(last + 1)) + "\n")
        throw TSweepError("the file was changed after it was saved (its checksum does not match)");

    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    // Six lines: the format's name, Run, Done, Recorded, Means and Escaped. Afterwards `begin` is
    // where the saved run starts; a sixth line that ends right before the checksum leaves no run
    // and is refused.
    while (lines.size() < 6) {
        const std::size_t end = whole.find('\n', begin);
        if (end == whole.npos || end >= last) throw TSweepError("the file ends early");
        lines.push_back(whole.substr(begin, end - begin));
        begin = end + 1;
    }
    const auto keyed = [&](int index, std::string_view key) {
        const std::vector<std::string_view> words = Words(lines[static_cast<std::size_t>(index)]);
        if (words.empty() || words[0] != key) Fail(index + 1, "expected " + std::string(key));
        return words;
    };
    TRunCheckpoint checkpoint;
    const auto run = keyed(1, "Run");
    if (run.size() != 2 || run[1].size() != 16 || run[1].find_first_not_of("0123456789abcdef") != run[1].npos)
        Fail(2, "Run: expected 16 hexadecimal digits");
    checkpoint.Run = std::string(run[1]);
    const auto done = keyed(2, "Done");
    if (done.size() != 2) Fail(3, "Done: expected one count");
    checkpoint.At.Done = Integer<std::int32_t>(3, done[1], 0, 0x7fffffff);
    const auto recorded = keyed(3, "Recorded");
    if (recorded.size() != 2) Fail(4, "Recorded: expected one count");
    // Unlike the other counts this one may be -1.
    checkpoint.Recorded = Integer<std::int64_t>(4, recorded[1], -1, std::int64_t(1) << 62);
    const auto means = keyed(4, "Means");
    // The words are the key, the count and the 76 values, 78 in all; the message leaves out the
    // key. The check must come before next(), which indexes without one.
    if (means.size() != 2 + MeansValues) Fail(5, "Means: expected " + std::to_string(1 + MeansValues) + " values");
    TReadoutMeansState& state = checkpoint.At.Means;
    state.Count = Integer<std::int32_t>(5, means[1], 0, 0x7fffffff);
    std::size_t k = 2;
    const auto next = [&] { return RealOf(5, means[k++]); };
    state.Step = next();
    state.Weights = next();
    for (Real& value : state.Sums) value = next();
    for (Real& value : state.PlainSums) value = next();
    for (Real& value : state.Last.Value) value = next();
    for (Real& value : state.Liquid) value = next();
    for (Real& value : state.Gas) value = next();
    const auto escaped = keyed(5, "Escaped");
    // Two words mean that no molecule has escaped. More than one word per molecule after the
    // iteration cannot be right.
    if (escaped.size() < 2 || escaped.size() > 2 + MolvexCore::MoleculeCount)
        Fail(6, "Escaped: expected the iteration and up to 100 molecules");
    checkpoint.At.EscapeIteration = Integer<std::int32_t>(6, escaped[1], 0, 0x7fffffff);
    for (std::size_t j = 2; j < escaped.size(); ++j)
        checkpoint.At.Escaped.push_back(Integer<int>(6, escaped[j], 1, MolvexCore::MoleculeCount));
    try {
        // The part between the Escaped line and the checksum, its final newline included, goes to
        // the saved run's own parser.
        checkpoint.At.Run = ParseSavedRun(std::string(whole.substr(begin, last + 1 - begin)));
    } catch (const TSavedRunError& error) {
        throw TSweepError(std::string("its run: ") + error.what());
    }
    return checkpoint;
}

void WriteRunCheckpoint(const std::string& path, const TRunCheckpoint& checkpoint)
{
    try {
        // The text is complete before ReplaceFile is called, so an error while building it leaves
        // the file untouched.
        ReplaceFile(path, RunCheckpointText(checkpoint));
    } catch (const TFileError& error) {
        throw TSweepError("cannot write the checkpoint " + QuotedForMessage(path) + ": " + error.what());
    }
}

TRunCheckpoint ReadRunCheckpoint(const std::string& path)
{
    constexpr std::string_view TooLarge = "far too large for a task's checkpoint";
    std::string text;
    try {
        text = ReadRegularFile(path, LargestFile, std::string(TooLarge));
    } catch (const TFileError& error) {
        throw TSweepError(QuotedForMessage(path) + ": " + error.what());
    }
    // The parser knows nothing of files, so its message gets the path in front here.
    try {
        return ParseRunCheckpoint(text);
    } catch (const TSweepError& error) {
        throw TSweepError(QuotedForMessage(path) + ": " + error.what());
    }
}

} // namespace MolvexAnalysis
