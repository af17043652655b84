#include "RecordingCsv.hpp"

#include "NumberFormat.hpp"

#include <algorithm>
#include <vector>

namespace MolvexAnalysis {

using MolvexMain::TReadout;

namespace {

std::vector<std::string> RowFields(const TCsvFormat& format, const TRecordedSample& sample)
{
    std::vector<std::string> fields;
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
    if (events.empty()) return WriteRecordingCsv(out, format, recorder);
    std::vector<std::string> header = ReadoutHeader();
    header.push_back("Изменения");
    out << format.Preamble() << format.HeaderLine(header);
    std::size_t next = 0;
    for (std::size_t k = 0; k < recorder.Count() && out; ++k) {
        const TRecordedSample sample = recorder[k];
        std::vector<std::string> fields = RowFields(format, sample);
        std::string changes;
        for (; next < events.size() && events[next].Iteration <= sample.Iteration; ++next)
            changes += (changes.empty() ? "" : " ") + ChangeText(format, events[next]);
        fields.push_back(changes);
        out << format.DataLine(fields);
    }
    out.flush();
    return out.good();
}

TCsvRunWriter::TCsvRunWriter(std::ostream& out, const TCsvFormat& format, std::int64_t every)
    : out_(out), format_(format), every_(std::max<std::int64_t>(1, every))
{
}

void TCsvRunWriter::RunStarted(const MolvexCore::TModel&)
{
    out_ << format_.Preamble() << format_.HeaderLine(ReadoutHeader());
    seen_ = 0;
    latestWritten_ = true;
}

void TCsvRunWriter::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts)
{
    latest_.Iteration = model.Iteration;
    latest_.Values = readouts;
    latestWritten_ = seen_++ % every_ == 0;
    if (latestWritten_) out_ << RecordingRow(format_, latest_);
}

void TCsvRunWriter::Finish()
{
    if (!latestWritten_) out_ << RecordingRow(format_, latest_);
    latestWritten_ = true;
    out_.flush();
}

TCsvRunFile::TCsvRunFile(const std::string& path, std::int64_t every)
    : file_(path, std::ios::binary | std::ios::trunc), writer_(file_, TCsvFormat(TCsvDialect::Standard, '.'), every)
{
}

bool TCsvRunFile::Finish()
{
    writer_.Finish();
    file_.close();
    return !file_.fail();
}

} // namespace MolvexAnalysis
