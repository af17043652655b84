/*
 * Reads and writes the changes applied during a run, one per line. ReadEventsFile checks the file
 * and hands its text to ParseEvents, which cuts it into lines for ParseEvent; small helpers check
 * the numbers. A failure is a TEventError that gains the line number and then the path on its way
 * out. EventText goes the other way, with reals written so that no bits are lost.
 */
#include "EventText.hpp"

#include "CLocale.hpp"
#include "QuotedText.hpp"
#include "RealText.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace MolvexAnalysis {

using MolvexCore::Real;
using MolvexMain::TRunEvent;
using MolvexMain::TRunEventKind;

namespace {

// An events file is a lesson's few dozen lines; anything far larger is not one.
constexpr std::uintmax_t LargestFile = 1 << 20;
constexpr std::int32_t LargestCount = std::numeric_limits<std::int32_t>::max();

// The text must be used up to its end, so "12x" is refused, as is 2147483648, which from_chars
// reports as out of range.
std::int32_t Count(std::string_view what, std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text[0] == '+' || error != std::errc{} || end != text.data() + text.size() || value < 1)
        throw TEventError(std::string(what) + " " + QuotedForMessage(text) + " is not an integer from 1 to " +
                          std::to_string(LargestCount));
    return value;
}

Real Temperature(std::string_view name, std::string_view text)
{
    const std::optional<Real> value = ParseRealText(text);
    // Written as a negated comparison so that NaN, for which >= is false, is refused too.
    if (!value || !(*value >= 0) || *value > MolvexMain::HighestWallTemperature)
        throw TEventError(std::string(name) + ": " + QuotedForMessage(text) +
                          " is not a temperature from 0 to 1e9 kelvin");
    return *value;
}

// `highest` is inclusive. With the largest finite Real as the bound, as for a height, an infinity
// is still refused.
Real Positive(std::string_view name, std::string_view what, std::string_view text, Real highest)
{
    const std::optional<Real> value = ParseRealText(text);
    if (!value || !(*value > 0) || *value > highest)
        throw TEventError(std::string(name) + ": " + QuotedForMessage(text) + " is not a " + std::string(what) +
                          " above 0");
    return *value;
}

// Hexadecimal digits give the binary value exactly, where a short decimal would round it. The
// point comes from the current locale, so the caller must hold a TCLocaleScope.
void AppendReal(std::string& out, Real value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    out += text;
}

} // namespace

TRunEvent ParseEvent(std::string_view line)
{
    // The first blank ends the iteration, so a line with leading blanks fails below on an empty
    // number; ParseEvents strips them beforehand.
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) throw TEventError("expected ITERATION NAME=VALUE");
    TRunEvent event;
    event.Iteration = Count("iteration", line.substr(0, space));
    std::string_view rest = line.substr(space);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    // Blanks around '=' are not trimmed: "WallTemperature = 300" yields a name with a trailing
    // blank and is refused as unknown. Without '=' `eq` is npos and the name is all of `rest`.
    const std::size_t eq = rest.find('=');
    const std::string_view name = rest.substr(0, eq);
    const std::optional<std::string_view> value =
        eq == std::string_view::npos ? std::nullopt : std::optional<std::string_view>(rest.substr(eq + 1));

    if (name == NameOf(TRunEventKind::Reverse)) {
        if (value) throw TEventError("Reverse takes no value");
        event.Kind = TRunEventKind::Reverse;
        return event;
    }
    if (name != NameOf(TRunEventKind::WallTemperature) && name != NameOf(TRunEventKind::WallRamp) &&
        name != NameOf(TRunEventKind::PistonHeight))
        throw TEventError("unknown change " + QuotedForMessage(name) +
                          " (known: WallTemperature=K, WallRamp=K1:K2:N, PistonHeight=CM[:CM/S], Reverse)");
    if (!value) throw TEventError(std::string(name) + " needs a value after '='");
    if (name == NameOf(TRunEventKind::PistonHeight)) {
        const std::size_t colon = value->find(':');
        event.Kind = TRunEventKind::PistonHeight;
        event.Value = Positive(name, "height", value->substr(0, colon), std::numeric_limits<Real>::max());
        // `To` carries the speed here, and the final temperature in a ramp.
        event.To = colon == std::string_view::npos
                       ? MolvexMain::DefaultPistonSpeed
                       : Positive(name, "speed", value->substr(colon + 1), MolvexMain::HighestPistonSpeed);
        return event;
    }
    if (name == NameOf(TRunEventKind::WallTemperature)) {
        event.Kind = TRunEventKind::WallTemperature;
        event.Value = Temperature(name, *value);
        return event;
    }
    const std::size_t first = value->find(':');
    // In "20:120:5000" `first` is 2 and `second` 6, so the middle part is the 3 characters from 3,
    // "120". A third colon would fall into the last part and be refused by Count.
    const std::size_t second = first == std::string_view::npos ? first : value->find(':', first + 1);
    if (second == std::string_view::npos)
        throw TEventError("WallRamp: expected FROM:TO:ITERATIONS, not " + QuotedForMessage(*value));
    event.Kind = TRunEventKind::WallRamp;
    event.Value = Temperature(name, value->substr(0, first));
    event.To = Temperature(name, value->substr(first + 1, second - first - 1));
    event.Span = Count("WallRamp: the iterations", value->substr(second + 1));
    return event;
}

std::string EventText(const TRunEvent& event)
{
    // Must outlive the AppendReal calls below: under a comma locale the hexadecimal floats would
    // get a comma.
    const TCLocaleScope c;
    std::string out = std::to_string(event.Iteration) + " " + std::string(NameOf(event.Kind));
    switch (event.Kind) {
    case TRunEventKind::WallTemperature:
        out += "=";
        AppendReal(out, event.Value);
        break;
    case TRunEventKind::WallRamp:
        out += "=";
        AppendReal(out, event.Value);
        out += ":";
        AppendReal(out, event.To);
        out += ":" + std::to_string(event.Span);
        break;
    case TRunEventKind::Reverse: break;
    case TRunEventKind::PistonHeight:
        out += "=";
        AppendReal(out, event.Value);
        out += ":";
        // The speed is written even when it came from the default, so the line keeps its meaning
        // should the default change.
        AppendReal(out, event.To);
        break;
    }
    return out;
}

std::vector<TRunEvent> ParseEvents(const std::string& text)
{
    std::vector<TRunEvent> events;
    std::size_t start = 0;
    // Skipped lines are counted too, so the number in a message is the line's place in the text.
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // After a last line without a line feed this is one past the size, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        try {
            events.push_back(ParseEvent(line.substr(first)));
        } catch (const TEventError& error) {
            throw TEventError("line " + std::to_string(number) + ": " + error.what());
        }
    }
    return events;
}

std::vector<TRunEvent> ReadEventsFile(const std::string& path)
{
    const std::string name = QuotedForMessage(path, 4096);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) throw TEventError(name + ": no such file");
    // Checked before opening, since opening a FIFO would wait for a writer.
    if (!std::filesystem::is_regular_file(status)) throw TEventError(name + ": not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw TEventError(name + ": cannot be read");
    if (size > LargestFile) throw TEventError(name + ": far too large for a list of events");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TEventError(name + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return ParseEvents(text.str());
    } catch (const TEventError& problem) {
        throw TEventError(name + ": " + problem.what());
    }
}

} // namespace MolvexAnalysis
