/*
 * Turns a run into a checksummed text of keyed lines and back, and moves that text to and from
 * disk. CaptureRun copies a model into a TSavedRun, SavedRunText prints it and WriteSavedRun
 * replaces the file; ReadSavedRun, ParseSavedRun and RestoreRun go the other way. Writer and
 * parser share one fixed line order: version, parameters, generator, molecules, real sums, counts,
 * optional piston and events, End, checksum. A line moved on one side must move on the other.
 * Parsing runs through one LineReader, whose position also supplies the line number in error
 * messages.
 */
#include "SavedRun.hpp"

#include "CLocale.hpp"
#include "EventText.hpp"
#include "FileAccess.hpp"
#include "QuotedText.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

using MolvexCore::Real;
using MolvexCore::TMoleculeState;

namespace {

// ReadVersion compares this text word by word with its own list, so the two must change together.
constexpr std::string_view Magic = "Molvex saved run";
constexpr std::string_view EndLine = "End";
// The last line: the checksum of everything before it, so that a file changed since is told
// from one the program wrote. A file without it (written by hand) is read with the value rules.
constexpr std::string_view ChecksumKey = "Checksum";
// A saved run is some 50 kB; anything far larger is not one, and is not read into memory.
constexpr std::uintmax_t LargestFile = 1 << 20;
// mt19937's text: its 624 words, then the position in them.
constexpr std::size_t RandomWords = std::mt19937::state_size + 1;

// Writes the separating space first, so values can be appended straight after a key. Hexadecimal
// digits carry the binary value exactly, where a rounded decimal could change the last bits and
// the resumed run with them. The decimal point follows the C locale, so SavedRunText holds a
// TCLocaleScope around its calls.
void AppendReal(std::string& out, Real value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %La", value);
    out += text;
}

// The order of the six reals must match the targets in ReadState; the file has no names for them.
void AppendState(std::string& out, const TMoleculeState& s)
{
    for (const Real value : {s.X, s.Y, s.Vx, s.Vy, s.Fx, s.Fy}) AppendReal(out, value);
}

// The lines of a text, each with its number, read front to back.
class LineReader {
public:
    // Keeps a reference to the text and cuts it into views, copying nothing: the string must
    // outlive the reader and the words it hands out.
    explicit LineReader(const std::string& text) : text_(text)
    {
        std::size_t start = 0;
        // A final newline does not start another line: "a\nb\n" gives two lines, while "a\n\n"
        // gives "a" and an empty one.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + start, end - start);
            // Lines ending in CR LF read like the others, but the CR still counts in the checksum,
            // which is taken over the raw text.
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
                                     std::string(expected),
                                 TSavedRunProblem::EndsEarly, static_cast<int>(lines_.size() + 1),
                                 std::string(expected));
        // The position moves on before the line is judged, so next_ is then the 1-based number of
        // the line just read, as Fail needs.
        const std::string_view line = lines_[next_++];
        std::vector<std::string_view> words;
        std::size_t k = 0;
        // Runs of spaces and tabs count as one separator, and a blank line gives no words, so
        // callers check for an empty result before using the first word.
        while (k < line.size()) {
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            const std::size_t start = k;
            while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
            if (k > start) words.push_back(line.substr(start, k - start));
        }
        return words;
    }

    bool AtEnd() const { return next_ >= lines_.size(); }
    // Whether the next line is keyed `key`.
    bool NextIs(std::string_view key) const
    {
        if (AtEnd()) return false;
        const std::string_view line = lines_[next_];
        // The character after the key is checked too, so a line starting "Events" is not taken for
        // "Event".
        return line.substr(0, key.size()) == key && (line.size() == key.size() || line[key.size()] == ' ');
    }
    std::size_t LineCount() const { return lines_.size(); }
    std::size_t Remaining() const { return lines_.size() - next_; }
    // The text before the next line.
    std::string_view Before() const
    {
        // Needs a next line to exist; at the end of the text there is no entry to take the address
        // from.
        return std::string_view(text_).substr(0, static_cast<std::size_t>(lines_[next_].data() - text_.data()));
    }

    [[noreturn]] void Fail(const std::string& message, TSavedRunProblem problem, std::string_view key = {},
                           std::string_view value = {}) const
    {
        const int line = static_cast<int>(next_ == 0 ? 1 : next_);
        throw TSavedRunError("line " + std::to_string(line) + ": " + message, problem, line, std::string(key),
                             value.empty() ? std::string() : QuotedForMessage(value));
    }

    // A keyed line: its first word must be `key`, and `count` values follow.
    std::vector<std::string_view> Keyed(std::string_view key, std::size_t count)
    {
        // The key is removed from the result, so index 0 is the first value. The count is exact: a
        // line with an extra value is refused just as one with a value missing.
        std::vector<std::string_view> words = Next(std::string(key));
        if (words.empty() || words[0] != key) Fail("expected " + std::string(key), TSavedRunProblem::WrongLine, key);
        if (words.size() != count + 1)
            Fail(std::string(key) + ": expected " + std::to_string(count) + (count == 1 ? " value" : " values") +
                     ", found " + std::to_string(words.size() - 1),
                 TSavedRunProblem::WrongLine, key);
        words.erase(words.begin());
        return words;
    }

    Real ToReal(std::string_view key, std::string_view word) const
    {
        // strtold needs a terminated string, which a view into the middle of the text is not.
        const std::string text(word);
        // strtold sets errno on a range error but does not clear it, so an older ERANGE would
        // otherwise be taken for this word's.
        errno = 0;
        char* end = nullptr;
        const Real value = std::strtold(text.c_str(), &end);
        // ERANGE is reported for overflow and may be for underflow. The size of the result tells
        // them apart: a huge one is refused, a tiny one is kept. The words "inf" and "nan" pass
        // here, and ToFiniteReal turns them away.
        if (end == text.c_str() || *end != '\0' || (errno == ERANGE && (value > 1 || value < -1)))
            Fail(std::string(key) + ": " + QuotedForMessage(text) + " is not a real number",
                 TSavedRunProblem::NotANumber, key, word);
        return value;
    }

    // Both bounds are inclusive. The whole word must be used, so "12x" fails, and a number too big
    // for Int is an error rather than wrapping round.
    template <class Int>
    Int ToInteger(std::string_view key, std::string_view word, Int low, Int high) const
    {
        Int value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size() || value < low || value > high)
            Fail(std::string(key) + ": " + QuotedForMessage(word) + " is not an integer from " + std::to_string(low) +
                     " to " + std::to_string(high),
                 TSavedRunProblem::NotANumber, key, word);
        return value;
    }

    // A real as a run can hold it: --set's rule for every real.
    Real ToFiniteReal(std::string_view key, std::string_view word) const
    {
        const Real value = ToReal(key, word);
        if (!std::isfinite(value))
            Fail(std::string(key) + ": " + QuotedForMessage(word) + " is not a finite real",
                 TSavedRunProblem::NotAllowed, key, word);
        return value;
    }

private:
    const std::string& text_;
    std::vector<std::string_view> lines_;
    // Index of the line to read next, and so also the count of lines already taken.
    std::size_t next_ = 0;
};

// FNV-1a, 64 bits: every change of one byte changes it, as each step is a bijection of the sum.
std::uint64_t Checksum(std::string_view text)
{
    std::uint64_t sum = 0xcbf29ce484222325u;
    // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits of
    // the sum where char is signed.
    for (const char c : text) sum = (sum ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return sum;
}

// Used for writing and for checking, so both sides agree on the form: 16 lowercase digits, padded
// with zeros, and a newline. The key can go to %s because it views a whole literal, which ends in
// a null.
std::string ChecksumLine(std::string_view text)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s %016llx\n", ChecksumKey.data(),
                  static_cast<unsigned long long>(Checksum(text)));
    return line;
}

// What a run's counts can be; RunError is a flag.
struct TCountRule {
    std::string_view Name;
    std::int32_t Low;
    std::int32_t High;
};
constexpr std::int32_t CountMax = std::numeric_limits<std::int32_t>::max();
// Names are matched against those of CountAccumulators; a count without a row here may take any
// 32-bit value.
constexpr TCountRule CountRules[] = {
    {"LiquidCount", 0, MolvexCore::MoleculeCount},
    {"GasCount", 0, MolvexCore::MoleculeCount},
    {"WallHits", 0, CountMax},
    {"RunError", 0, 1},
    {"Iteration", 0, CountMax},
};

const TCountRule& RuleOf(std::string_view name)
{
    for (const TCountRule& rule : CountRules)
        if (rule.Name == name) return rule;
    // Static, because the function returns a reference to it.
    static constexpr TCountRule Any{"", std::numeric_limits<std::int32_t>::min(), CountMax};
    return Any;
}

void ReadVersion(LineReader& lines)
{
    const std::vector<std::string_view> words = lines.Next("the version line");
    const std::vector<std::string_view> magic{"Molvex", "saved", "run"};
    if (words.size() != 4 || !std::equal(magic.begin(), magic.end(), words.begin()))
        lines.Fail("not a saved Molvex run (the first line should be \"" + std::string(Magic) + " " +
                       std::to_string(SavedRunVersion) + "\")",
                   TSavedRunProblem::NotASavedRun);
    // Version 0 or a word that is no number fails here; a well-formed higher version gets the
    // clearer message below.
    const int version = lines.ToInteger<int>("version", words[3], 1, 1 << 30);
    if (version > SavedRunVersion)
        lines.Fail("saved by a newer version of the program (format " + std::to_string(version) +
                       "; this one reads format " + std::to_string(SavedRunVersion) + ")",
                   TSavedRunProblem::Newer);
}

// Cur is what the next step starts from, so finite; Next is the step's scratch, written before
// it is read.
void ReadState(LineReader& lines, std::string_view key, const std::vector<std::string_view>& words, std::size_t first,
               TMoleculeState& s, bool finite)
{
    // Same order as AppendState. The caller's `first` says where the six values begin: 1 for Cur
    // and 7 for Next, after the molecule's number at 0.
    Real* const targets[] = {&s.X, &s.Y, &s.Vx, &s.Vy, &s.Fx, &s.Fy};
    for (std::size_t k = 0; k < 6; ++k)
        *targets[k] = finite ? lines.ToFiniteReal(key, words[first + k]) : lines.ToReal(key, words[first + k]);
}

} // namespace

// Events stay empty, as nothing here supplies them; a caller with changes to save has to add them.
TSavedRun CaptureRun(const MolvexCore::TModel& model, std::int32_t method, std::int32_t limitStep)
{
    TSavedRun run;
    run.Parameters = MolvexMain::ParametersOf(model, method, limitStep);
    run.Random = model.RandomEngine();
    run.Molecules = model.Molecules;
    // Copies just the TRunAccumulators part of the model.
    run.Accumulators = model;
    run.PistonY = model.PistonY;
    return run;
}

// Parameters go in first, so the saved generator, molecules, sums and piston have the last word
// over anything ApplyParameters sets. The events stay in `run` for the caller to take up.
void RestoreRun(const TSavedRun& run, MolvexCore::TModel& model)
{
    MolvexMain::ApplyParameters(run.Parameters, model);
    model.SetRandomEngine(run.Random);
    model.Molecules = run.Molecules;
    // The cast limits the assignment to the accumulators, leaving the rest of the model as set
    // above.
    static_cast<MolvexCore::TRunAccumulators&>(model) = run.Accumulators;
    model.PistonY = run.PistonY;
}

void RestartClock(TSavedRun& run, Real now)
{
    constexpr Real SecondsPerDay = 86400;
    // WallClock is in seconds and the moments are in days. With 43200 s saved and now = 100.5, the
    // start becomes 100.0, half a day back, so the clock resumes at 43200 s.
    run.Accumulators.StartMoment = now - run.Accumulators.WallClock / SecondsPerDay;
}

std::string SavedRunText(const TSavedRun& run)
{
    const TCLocaleScope c;
    std::string out = std::string(Magic) + " " + std::to_string(SavedRunVersion) + "\n";
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        out += field.Name;
        // A null RealMember marks an integer parameter; ParseSavedRun makes the same choice.
        if (field.RealMember != nullptr)
            AppendReal(out, run.Parameters.*field.RealMember);
        else
            out += " " + std::to_string(run.Parameters.*field.IntegerMember);
        out += "\n";
    }
    std::ostringstream random;
    // A new stream takes the global C++ locale, which could group digits; the C locale scope above
    // does not govern it.
    random.imbue(std::locale::classic());
    random << run.Random;
    out += "Random " + random.str() + "\n";
    // Molecules are numbered from 1, and element 0 of the array is not written. A line holds 14
    // values: the number, six reals of Cur, six of Next and the liquid flag.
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
    // Without the line, the parser leaves PistonY at its default of 0, so nothing is lost by
    // omitting it.
    if (run.PistonY != 0) {
        out += "Piston";
        AppendReal(out, run.PistonY);
        out += "\n";
    }
    for (const MolvexMain::TRunEvent& event : run.Events) out += "Event " + EventText(event) + "\n";
    out += std::string(EndLine) + "\n";
    // The sum covers everything through the newline of End, the same stretch that Before() returns
    // when parsing.
    out += ChecksumLine(out);
    return out;
}

// Fills a local run in file order and throws at the first problem, so a caller gets a complete run
// or none.
TSavedRun ParseSavedRun(const std::string& text)
{
    const TCLocaleScope c;
    LineReader lines(text);
    // Text with no lines stops here; a lone newline is one blank line and fails in ReadVersion
    // instead.
    if (lines.LineCount() == 0) lines.Fail("the file is empty, not a saved Molvex run", TSavedRunProblem::Empty);
    ReadVersion(lines);

    TSavedRun run;
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        const auto words = lines.Keyed(field.Name, 1);
        if (field.RealMember != nullptr) {
            const Real value = lines.ToFiniteReal(field.Name, words[0]);
            if (field.RealMember == &MolvexMain::TModelParameters::Mass && !(value > 0))
                lines.Fail(std::string(field.Name) + ": " + QuotedForMessage(words[0]) + " is not positive",
                           TSavedRunProblem::NotAllowed, field.Name, words[0]);
            run.Parameters.*field.RealMember = value;
        } else
            run.Parameters.*field.IntegerMember =
                lines.ToInteger<std::int32_t>(field.Name, words[0], field.Low, field.High);
    }

    // The values are checked one by one before the stream sees them, so an error can quote the bad
    // word. The first 624 must fit in 32 bits, and the last, the position, may be from 0 to 624.
    const auto words = lines.Keyed("Random", RandomWords);
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
        lines.ToInteger<std::uint32_t>("Random", words[k], 0, 0xffffffffu);
    lines.ToInteger<std::size_t>("Random", words.back(), 0, std::mt19937::state_size);
    std::string randomText;
    for (const std::string_view word : words) (randomText += word) += ' ';
    std::istringstream random(randomText);
    random.imbue(std::locale::classic());
    if (!(random >> run.Random)) lines.Fail("Random: not a generator state", TSavedRunProblem::NotANumber, "Random");

    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const auto values = lines.Keyed("Molecule", 14);
        const std::string key = "Molecule " + std::to_string(i);
        // The number must equal the loop's, so a repeated, missing or swapped molecule is refused
        // rather than stored in the wrong place.
        if (lines.ToInteger<int>("Molecule", values[0], 1, MolvexCore::MoleculeCount) != i)
            lines.Fail("expected " + key + ", found Molecule " + std::string(values[0]), TSavedRunProblem::WrongLine,
                       key);
        MolvexCore::TMolecule& m = run.Molecules[static_cast<std::size_t>(i)];
        ReadState(lines, key, values, 1, m.Cur, true);
        ReadState(lines, key, values, 7, m.Next, false);
        m.Liquid = lines.ToInteger<int>(key + " Liquid", values[13], 0, 1) == 1;
    }
    for (const auto& field : MolvexCore::RealAccumulators)
        run.Accumulators.*field.Member = lines.ToFiniteReal(field.Name, lines.Keyed(field.Name, 1)[0]);
    for (const auto& field : MolvexCore::CountAccumulators) {
        const std::string_view word = lines.Keyed(field.Name, 1)[0];
        // Read over the full 32-bit range first, so the two errors stay apart: WallHits "abc" is
        // NotANumber, while -1 reads well and is then NotAllowed.
        const std::int32_t count = lines.ToInteger<std::int32_t>(
            field.Name, word, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        const TCountRule& rule = RuleOf(field.Name);
        if (count < rule.Low || count > rule.High)
            lines.Fail(std::string(field.Name) + ": " + std::to_string(count) + " is outside " +
                           std::to_string(rule.Low) + " to " + std::to_string(rule.High),
                       TSavedRunProblem::NotAllowed, field.Name, word);
        run.Accumulators.*field.Member = count;
    }

    // NextIs looks without consuming, so a file without this line goes on to the events with
    // nothing skipped.
    if (lines.NextIs("Piston")) run.PistonY = lines.ToReal("Piston", lines.Keyed("Piston", 1)[0]);
    while (lines.NextIs("Event")) {
        const auto words = lines.Keyed("Event", 2);
        // An event's own error carries no place in this file, so it is rethrown through Fail with
        // the line and the word.
        try {
            run.Events.push_back(ParseEvent(std::string(words[0]) + " " + std::string(words[1])));
        } catch (const TEventError& error) {
            lines.Fail(std::string("Event: ") + error.what(), TSavedRunProblem::NotAllowed, "Event", words[1]);
        }
    }
    // An unknown or misplaced line after the counts ends up here, reported as "expected End".
    lines.Keyed(EndLine, 0);
    // Exactly one line may follow End, and it must be the checksum; a blank one is refused too.
    // With none, the run is returned unchecked.
    if (lines.Remaining() == 1) {
        // Taken before Next moves past the checksum line, since Before() depends on the position.
        const std::string_view before = lines.Before();
        const auto words = lines.Next(ChecksumKey);
        if (!words.empty() && words[0] == ChecksumKey) {
            if (words.size() != 2 || words[1].size() != 16 ||
                words[1].find_first_not_of("0123456789abcdef") != std::string_view::npos)
                lines.Fail(std::string(ChecksumKey) + ": expected 16 hexadecimal digits", TSavedRunProblem::NotANumber,
                           ChecksumKey);
            if (ChecksumLine(before) != std::string(ChecksumKey) + " " + std::string(words[1]) + "\n")
                lines.Fail("the file was changed after it was saved (its checksum does not match)",
                           TSavedRunProblem::Changed);
            return run;
        }
        lines.Fail("text after the End line", TSavedRunProblem::TextAfterEnd);
    }
    if (!lines.AtEnd()) {
        // Steps onto the first extra line so that Fail names it instead of End.
        lines.Next("");
        lines.Fail("text after the End line", TSavedRunProblem::TextAfterEnd);
    }
    return run;
}

// The inner value is passed on as it is, being already quoted. File is set in the body because the
// constructor delegated to has no argument for it.
TSavedRunError::TSavedRunError(const std::string& path, const TSavedRunError& inner)
    : TSavedRunError(QuotedForMessage(path, 4096) + ": " + inner.what(), inner.Problem, inner.Line, inner.Key,
                     inner.Value, inner.Detail)
{
    File = QuotedForMessage(path, 4096);
}

namespace {

[[noreturn]] void FailWriting(const std::string& path, const TFileError& error)
{
    throw TSavedRunError(path, TSavedRunError(std::string("cannot be written: ") + error.what(),
                                              TSavedRunProblem::NotWritten, 0, {}, {}, error.what()));
}

} // namespace

void WriteSavedRun(const std::string& path, const TSavedRun& run)
{
    try {
        // The whole text is built before ReplaceFile is called, so a failure while formatting does
        // not reach the target.
        ReplaceFile(path, SavedRunText(run));
    } catch (const TFileError& error) {
        FailWriting(path, error);
    }
}

void CheckSavedRunTarget(const std::string& path)
{
    try {
        CheckReplaceTarget(path);
    } catch (const TFileError& error) {
        FailWriting(path, error);
    }
}

TSavedRun ReadSavedRun(const std::string& path)
{
    // Handed to ReadRegularFile as its message for an oversized file, then compared with the error
    // caught below; that comparison is how TooLarge is told from other read failures.
    constexpr std::string_view TooLarge = "line 1: far too large for a saved Molvex run";
    std::string text;
    try {
        text = ReadRegularFile(path, LargestFile, std::string(TooLarge));
    } catch (const TFileError& error) {
        if (error.what() == TooLarge)
            throw TSavedRunError(path, TSavedRunError(error.what(), TSavedRunProblem::TooLarge, 1));
        throw TSavedRunError(path, TSavedRunError(error.what(), TSavedRunProblem::NotRead, 0, {}, {}, error.what()));
    }
    // Parse errors know their line but not their file, so the path is added here.
    try {
        return ParseSavedRun(text);
    } catch (const TSavedRunError& problem) {
        throw TSavedRunError(path, problem);
    }
}

} // namespace MolvexAnalysis
