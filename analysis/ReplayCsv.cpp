/*
 * Reads a saved recording back into the parameters, seed and events that started it, and checks a
 * repeated run against its rows. ParseReplayCsv goes through the text once: comment lines fill the
 * recording until the header, the header checks that they were complete and fixes the number of
 * columns, and the rows after it are kept as raw text. ReplayDifference later splits such a row
 * again and compares it with fresh readouts, text against text. Problems in the table are thrown
 * as TReplayError, while a mere difference is returned as a message.
 */
#include "ReplayCsv.hpp"

#include "EventText.hpp"
#include "FileAccess.hpp"
#include "QuotedText.hpp"
#include "RunArguments.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace MolvexAnalysis {

namespace {

// A window's recording takes at most its 64 MiB of samples, some 60 MB as a table.
constexpr std::uintmax_t LargestTable = std::uintmax_t{256} << 20;
// The UTF-8 byte order mark is what tells the two dialects apart: a table that begins with it is
// split at semicolons, one without it at commas.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

[[noreturn]] void Fail(int line, const std::string& problem)
{
    throw TReplayError("line " + std::to_string(line) + ": " + problem);
}

// The fields of one line, quoted as RFC 4180 quotes them; nullopt when a quote is out of place.
std::optional<std::vector<std::string>> SplitFields(std::string_view line, char separator)
{
    // The text a,"b""c", gives three fields: a, then b"c, then an empty one, because a separator
    // at the end of the line is followed by one more pass. The column of changes relies on this,
    // being empty in rows without a change.
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        std::string field;
        if (at < line.size() && line[at] == '"') {
            for (++at;; ++at) {
                if (at >= line.size()) return std::nullopt;
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    break;
                }
            }
            // Past the closing quote there may be the separator or the end of the line and nothing
            // else, so "a"b is refused.
            ++at;
            if (at < line.size() && line[at] != separator) return std::nullopt;
        } else {
            const std::size_t end = std::min(line.find(separator, at), line.size());
            field.assign(line.substr(at, end - at));
            // A field that does not begin with a quote may not contain one.
            if (field.find('"') != std::string::npos) return std::nullopt;
            at = end;
        }
        fields.push_back(std::move(field));
        if (at >= line.size()) return fields;
        ++at; // the separator
    }
}

// "Name=value unit": the unit must be the parameter's own, so that a value is never read in
// another's scale.
void ReadParameter(int line, const MolvexMain::TParameterField& field, std::string_view text,
                   MolvexMain::TModelParameters& parameters)
{
    // The first space ends the value. Without a space the value is the whole text and the unit is
    // missing, which is right for a parameter that has no unit.
    const std::size_t space = text.find(' ');
    const std::string_view value = text.substr(0, space);
    const std::string_view unit = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    const std::string name(field.Name);
    if (field.Unit.empty() && space != std::string_view::npos)
        Fail(line, name + " has no unit, not " + QuotedForMessage(unit));
    if (!field.Unit.empty() && space == std::string_view::npos)
        Fail(line, name + " is in " + std::string(field.Unit) + ", and the line gives no unit");
    if (!field.Unit.empty() && unit != field.Unit)
        Fail(line, name + " is in " + std::string(field.Unit) + ", not " + QuotedForMessage(unit));
    if (const std::optional<std::string> problem = SetParameterText(field, value, parameters)) Fail(line, *problem);
}

} // namespace

TReplayRecording ParseReplayCsv(std::string_view text)
{
    TReplayRecording recording;
    recording.Parameters = MolvexMain::DefaultParameters();
    if (text.substr(0, Bom.size()) == Bom) {
        recording.FieldSeparator = ';';
        text.remove_prefix(Bom.size());
    }
    // Indexed like ParameterFields. Lines count from 1, so 0 is free to mean that a parameter was
    // not given.
    std::array<int, std::size(MolvexMain::ParameterFields)> given{}; // the line of each, 0 for none
    int seedLine = 0;
    bool headerSeen = false;
    std::size_t columns = 0;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        // On a last line without a newline this steps past the end of the text, which ends the
        // loop.
        at = end + 1;
        // Empty lines are counted before they are skipped, so the numbers in messages match the
        // file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // Comments count as such before the header; a line with # further down is taken for a row
        // and fails the row's checks.
        if (!headerSeen && line[0] == '#') {
            line.remove_prefix(line.size() > 1 && line[1] == ' ' ? 2 : 1);
            // The split is at the first =, so "event=ITERATION NAME=VALUE" leaves "ITERATION
            // NAME=VALUE" whole for ParseEvent.
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos) Fail(number, "expected NAME=VALUE, not " + QuotedForMessage(line));
            const std::string_view name = line.substr(0, eq);
            const std::string_view value = line.substr(eq + 1);
            if (name == "event") {
                try {
                    recording.Events.push_back(ParseEvent(value));
                } catch (const TEventError& error) {
                    Fail(number, error.what());
                }
            } else if (name == "seed") {
                if (seedLine != 0) Fail(number, "seed given twice, first on line " + std::to_string(seedLine));
                const std::optional<long long> seed = ParseIntegerText(value, 0, 0xffffffffLL);
                if (!seed) Fail(number, "bad value for seed: " + QuotedForMessage(value));
                recording.Seed = static_cast<std::uint32_t>(*seed);
                seedLine = number;
            } else {
                const MolvexMain::TParameterField* field = MolvexMain::FindParameter(name);
                if (field == nullptr) Fail(number, "unknown parameter " + QuotedForMessage(name));
                // The subtraction needs FindParameter to return a pointer into ParameterFields
                // itself, not to a copy.
                int& first = given[static_cast<std::size_t>(field - MolvexMain::ParameterFields)];
                if (first != 0)
                    Fail(number, std::string(field->Name) + " given twice, first on line " + std::to_string(first));
                ReadParameter(number, *field, value, recording.Parameters);
                first = number;
            }
            continue;
        }
        const std::optional<std::vector<std::string>> fields = SplitFields(line, recording.FieldSeparator);
        if (!fields) Fail(number, "a quote out of place");
        if (!headerSeen) {
            headerSeen = true;
            // With no parameter at all the table was probably saved without comments, which
            // deserves a clearer message than the name of the first one missing.
            if (std::all_of(given.begin(), given.end(), [](int first) { return first == 0; }))
                Fail(number, "the header has no run's parameters before it (a table saved without its run)");
            for (std::size_t k = 0; k < given.size(); ++k)
                if (given[k] == 0)
                    Fail(number, "no " + std::string(MolvexMain::ParameterFields[k].Name) + " before the header");
            // ReplayLines leaves the seed out for a resumed run, so its absence is explained that
            // way. The complaint is about no particular line, hence no number.
            if (seedLine == 0) throw TReplayError("the run was resumed from a saved run; replay it with --resume");
            // With 22 readouts that is 23 columns, or 24 when events add the column of changes.
            // The header's names are not compared, as they depend on the language; its count is.
            columns = 1 + MolvexMain::ReadoutCount + (recording.Events.empty() ? 0 : 1);
            if (fields->size() != columns)
                Fail(number, "the header has " + std::to_string(fields->size()) + " columns, the run's table " +
                                 std::to_string(columns));
            recording.Header = *fields;
            continue;
        }
        if (fields->size() != columns)
            Fail(number,
                 "a row of " + std::to_string(fields->size()) + " fields, the header has " + std::to_string(columns));
        const std::optional<long long> iteration = ParseIntegerText(fields->front(), 1, 0x7fffffff);
        if (!iteration) Fail(number, "bad iteration " + QuotedForMessage(fields->front()));
        // Iterations must strictly rise, so a repeated one is refused as well.
        if (!recording.Rows.empty() && *iteration <= recording.Rows.back().Iteration)
            Fail(number, "iteration " + std::to_string(*iteration) + " after iteration " +
                             std::to_string(recording.Rows.back().Iteration));
        // The line is kept as text and split again when it is compared; the number lets later
        // messages still point into the file.
        recording.Rows.push_back({static_cast<std::int32_t>(*iteration), number, std::string(line)});
    }
    if (!headerSeen) Fail(number + 1, "the file ends before the table's header");
    if (recording.Rows.empty()) Fail(number + 1, "the table has no rows");
    return recording;
}

TReplayRecording ReadReplayCsv(const std::string& path)
{
    return ParseRegularFile<TReplayError>(path, LargestTable, "too large for a recording's table",
                                          [](const std::string& text) { return ParseReplayCsv(text); });
}

std::vector<std::string> ReplayRowFields(const TReplayRecording& recording, const TReplayRow& row)
{
    // The row must come from this recording, whose separator and header width decide how it is
    // split.
    std::optional<std::vector<std::string>> fields = SplitFields(row.Text, recording.FieldSeparator);
    if (!fields || fields->size() != recording.Header.size())
        Fail(row.Line, "the row does not split into the header's columns");
    return std::move(*fields);
}

std::optional<std::string> ReplayDifference(const TReplayRecording& recording, const TReplayRow& row,
                                            const MolvexMain::TReadoutValues& readouts)
{
    const std::vector<std::string> fields = ReplayRowFields(recording, row);
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<MolvexMain::TReadout>(k);
        // These two measure elapsed time, which differs between runs that are otherwise identical.
        if (readout == MolvexMain::TReadout::WallClock || readout == MolvexMain::TReadout::IterationRate) continue;
        // Field 0 is the iteration, so readout k stands in field k + 1.
        const std::string& saved = fields[static_cast<std::size_t>(k) + 1];
        // The Excel dialect writes the user's decimal separator: whatever stands where a
        // number's point would.
        char separator = '.';
        // In "1,5E-3" the first character that cannot belong to a plain number is the comma, so
        // the replayed value is written with a comma too. "-25" has none and keeps the point,
        // which then does not matter.
        if (recording.FieldSeparator != ',')
            for (const char c : saved)
                if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'E' && c != 'e') {
                    separator = c;
                    break;
                }
        const std::string replayed = MolvexMain::ReadoutText(readout, readouts[readout], separator);
        // Equality is that of the printed texts, so a difference too small to change the digits
        // shown goes unnoticed. Columns are counted from 1 with the iteration first, hence k + 2.
        if (replayed != saved)
            return "column " + std::to_string(k + 2) + ", " + std::string(MolvexMain::CaptionOf(readout)) + " (" +
                   std::string(MolvexMain::NameOf(readout)) + "), of iteration " + std::to_string(row.Iteration) +
                   ": the table has " + QuotedForMessage(saved) + ", the replay " + QuotedForMessage(replayed);
    }
    return std::nullopt;
}

} // namespace MolvexAnalysis
