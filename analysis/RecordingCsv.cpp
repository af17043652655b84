#include "RecordingCsv.hpp"

#include "NumberFormat.hpp"

#include <algorithm>
#include <vector>

namespace MolvexAnalysis {

using MolvexMain::TReadout;

std::string RecordingRow(const TCsvFormat& format, const TRecordedSample& sample)
{
    std::vector<std::string> fields;
    fields.reserve(1 + MolvexMain::ReadoutCount);
    fields.push_back(std::to_string(sample.Iteration));
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<TReadout>(k);
        fields.push_back(format.Readout(readout, sample.Values[readout]));
    }
    return format.DataLine(fields);
}

bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder)
{
    out << format.Preamble() << format.HeaderLine(ReadoutHeader());
    for (std::size_t k = 0; k < recorder.Count() && out; ++k) out << RecordingRow(format, recorder[k]);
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
