/*
 * Turns iterations and their readouts into the lines of a CSV table, either from a filled recorder
 * or while a run is still going. RowFields makes the columns for both ways, so a streamed table
 * and a recorded one agree column for column. TCsvRunFile owns the stream and hands the observer
 * calls to its TCsvRunWriter, which thins the rows and remembers the latest iteration until
 * Finish. For a resumed run ContinueAfter must come before RunStarted. ReplayLines and
 * ParameterLines give the comment texts from which a run can be repeated.
 */
#include "RecordingCsv.hpp"

#include "EventText.hpp"

#include "NumberFormat.hpp"
#include "Sweep.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace MolvexAnalysis {

using MolvexMain::TReadout;

namespace {

std::vector<std::string> RowFields(const TCsvFormat& format, const TRecordedSample& sample)
{
    std::vector<std::string> fields;
    // Room for the iteration, the readouts and the column of changes that WriteRecordingCsv may
    // append.
    fields.reserve(2 + MolvexMain::ReadoutCount);
    fields.push_back(std::to_string(sample.Iteration));
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<TReadout>(k);
        fields.push_back(format.Readout(readout, sample.Values[readout]));
    }
    return fields;
}

// "WallTemperature=450", "WallRamp=200:10:150000", "Reverse", numbers as the table's.
std::string ChangeText(const TCsvFormat& format, const MolvexMain::TRunEvent& event)
{
    std::string text(MolvexMain::NameOf(event.Kind));
    switch (event.Kind) {
    case MolvexMain::TRunEventKind::WallTemperature: text += "=" + format.Number(event.Value); break;
    case MolvexMain::TRunEventKind::WallRamp:
        text += "=" + format.Number(event.Value) + ":" + format.Number(event.To) + ":" + std::to_string(event.Span);
        break;
    case MolvexMain::TRunEventKind::Reverse: break;
    case MolvexMain::TRunEventKind::PistonHeight:
        text += "=" + format.Number(event.Value) + ":" + format.Number(event.To);
        break;
    }
    return text;
}

} // namespace

std::string RecordingRow(const TCsvFormat& format, const TRecordedSample& sample)
{
    return format.DataLine(RowFields(format, sample));
}

bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder)
{
    out << format.Preamble() << format.HeaderLine(ReadoutHeader());
    for (std::size_t k = 0; k < recorder.Count() && out; ++k) out << RecordingRow(format, recorder[k]);
    out.flush();
    return out.good();
}

bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder,
                       const std::vector<MolvexMain::TRunEvent>& events)
{
    return WriteRecordingCsv(out, format, recorder, events, {});
}

bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder,
                       const std::vector<MolvexMain::TRunEvent>& events, const std::vector<std::string>& comments)
{
    std::vector<std::string> header = ReadoutHeader();
    // ParseReplayCsv expects this extra column exactly when the table has event lines, so this
    // condition and its column count must change together.
    if (!events.empty()) header.push_back("Изменения");
    out << format.Preamble();
    for (const std::string& comment : comments) out << "# " << comment << "\r\n";
    out << format.HeaderLine(header);
    if (events.empty()) {
        for (std::size_t k = 0; k < recorder.Count() && out; ++k) out << RecordingRow(format, recorder[k]);
        out.flush();
        return out.good();
    }
    std::size_t next = 0;
    for (std::size_t k = 0; k < recorder.Count() && out; ++k) {
        const TRecordedSample sample = recorder[k];
        std::vector<std::string> fields = RowFields(format, sample);
        std::string changes;
        // Events are used up in one pass and must be in order. With rows at 10 and 20 and events
        // at 5, 10 and 15, the first row lists two changes and the second row one; an event after
        // the last row appears in no row.
        for (; next < events.size() && events[next].Iteration <= sample.Iteration; ++next)
            changes += (changes.empty() ? "" : " ") + ChangeText(format, events[next]);
        fields.push_back(changes);
        out << format.DataLine(fields);
    }
    out.flush();
    return out.good();
}

std::vector<std::string> ReplayLines(std::optional<std::uint32_t> seed,
                                     const std::vector<MolvexMain::TRunEvent>& events)
{
    std::vector<std::string> lines;
    if (seed) lines.push_back("seed=" + std::to_string(*seed));
    for (const MolvexMain::TRunEvent& event : events) lines.push_back("event=" + EventText(event));
    return lines;
}

std::vector<std::string> ParameterLines(const MolvexMain::TModelParameters& parameters)
{
    std::vector<std::string> lines;
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        std::string line(field.Name);
        line += '=';
        line += field.RealMember != nullptr ? RealText(parameters.*field.RealMember)
                                            : std::to_string(parameters.*field.IntegerMember);
        if (!field.Unit.empty()) (line += ' ') += field.Unit;
        lines.push_back(std::move(line));
    }
    return lines;
}

// An `every` below 1 becomes 1, which keeps the modulo in IterationDone from dividing by zero.
TCsvRunWriter::TCsvRunWriter(std::ostream& out, const TCsvFormat& format, std::int64_t every)
    : out_(out), format_(format), every_(std::max<std::int64_t>(1, every))
{
}

void TCsvRunWriter::RunStarted(const MolvexCore::TModel&)
{
    // ContinueAfter holds for one start: a later one writes a header and counts afresh.
    if (continued_) {
        continued_ = false;
        return;
    }
    out_ << format_.Preamble() << format_.HeaderLine(ReadoutHeader());
    seen_ = 0;
    latestWritten_ = true;
}

void TCsvRunWriter::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts)
{
    latest_.Iteration = model.Iteration;
    latest_.Values = readouts;
    // With every = 3 the rows are iterations 1, 4 and 7, as seen_ is tested before it grows.
    // latest_ is kept for skipped iterations too, for Finish.
    latestWritten_ = seen_++ % every_ == 0;
    if (latestWritten_) out_ << RecordingRow(format_, latest_);
}

void TCsvRunWriter::Finish()
{
    if (!latestWritten_) out_ << RecordingRow(format_, latest_);
    // A run of 5 iterations with every = 3 gets its row 5 here. Setting the flag keeps a second
    // Finish from repeating it.
    latestWritten_ = true;
    out_.flush();
}

void TCsvRunWriter::ContinueAfter(std::int64_t seen)
{
    seen_ = seen;
    continued_ = true;
    latestWritten_ = true;
}

// Binary mode leaves line ends unchanged, so that Flush gives a true byte count. file_ is declared
// before writer_, which holds a reference to it.
TCsvRunFile::TCsvRunFile(const std::string& path, std::int64_t every)
    : file_(path, std::ios::binary | std::ios::out | std::ios::trunc),
      writer_(file_, TCsvFormat(TCsvDialect::Standard, '.'), every)
{
}

TCsvRunFile::TCsvRunFile(const std::string& path, std::int64_t every, std::int64_t length, std::int64_t seen)
    : writer_(file_, TCsvFormat(TCsvDialect::Standard, '.'), every)
{
    std::error_code error;
    const auto size = std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    if (error || length < 0 || size < static_cast<std::uintmax_t>(length)) return;
    // Rows beyond the saved length would come again from the resumed run, so they are cut off
    // first.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length), error);
    if (error) return;
    // Opening with `in` as well keeps the contents; without the seek, writing would begin at byte
    // 0.
    file_.open(path, std::ios::binary | std::ios::in | std::ios::out);
    file_.seekp(0, std::ios::end);
    writer_.ContinueAfter(seen);
}

std::optional<std::int64_t> TCsvRunFile::Flush()
{
    file_.flush();
    const auto at = file_.tellp();
    if (!file_.good() || at < 0) return std::nullopt;
    return static_cast<std::int64_t>(at);
}

bool TCsvRunFile::Finish()
{
    writer_.Finish();
    // close writes out what is still buffered and sets failbit if that fails; an earlier write
    // error still shows in fail.
    file_.close();
    return !file_.fail();
}

} // namespace MolvexAnalysis
