#pragma once

#include "CsvWriter.hpp"
#include "Parameters.hpp"
#include "Recorder.hpp"
#include "RunEvents.hpp"
#include "RunObserver.hpp"

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace MolvexAnalysis {

// One row of a recording: the iteration, then the 22 readouts as their labels show them.
std::string RecordingRow(const TCsvFormat& format, const TRecordedSample& sample);

// The whole recording: preamble, the header of ReadoutHeader(), a row per sample. Returns false
// when the stream fails.
bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder);
// The same with a last column, "Изменения", in which a row names the run's changes it is the
// first to show: those after the row before it, the first row those since the start. Events in
// the order of their iterations; with none the table is the one above.
bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder,
                       const std::vector<MolvexMain::TRunEvent>& events);
// The same after a comment line "# text" for each of `comments`, between the preamble and the
// header: a reader that skips such lines (pandas' comment="#", gnuplot) reads the table above.
bool WriteRecordingCsv(std::ostream& out, const TCsvFormat& format, const TRecorder& recorder,
                       const std::vector<MolvexMain::TRunEvent>& events, const std::vector<std::string>& comments);

// What replays a run begun from `seed` with `events`: "seed=S", then "event=ITERATION NAME=VALUE"
// a change, each as an events file line (EventText), so that the lines after "event=" given to
// `molvex-sim --seed S --events FILE` with the same parameters run it again bit for bit. A run
// without a seed (resumed) gives its events alone.
std::vector<std::string> ReplayLines(std::optional<std::uint32_t> seed,
                                     const std::vector<MolvexMain::TRunEvent>& events);

// A run's parameters as molvex-sim's --set takes them, one "Name=value" a line, with the unit
// after a space where the parameter has one: "VesselSize=1e-06 cm".
std::vector<std::string> ParameterLines(const MolvexMain::TModelParameters& parameters);

// A run written as it goes, every k-th iteration from the first and then the last one, for
// runs too long to keep: the same table as a recording, in whatever memory a row takes.
class TCsvRunWriter final : public MolvexMain::TRunObserver {
public:
    TCsvRunWriter(std::ostream& out, const TCsvFormat& format, std::int64_t every);

    void RunStarted(const MolvexCore::TModel&) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;
    // Writes the last iteration if it was not on the grid; call once the run has ended.
    void Finish();
    // The run is continued after `seen` iterations whose rows are written already: the next
    // start writes no header and the grid goes on.
    void ContinueAfter(std::int64_t seen);

    bool Good() const { return out_.good(); }

private:
    std::ostream& out_;
    TCsvFormat format_;
    std::int64_t every_;
    std::int64_t seen_ = 0;
    bool continued_ = false;
    TRecordedSample latest_;
    bool latestWritten_ = true;
};

// The standard table of a run written into a file as it goes (molvex-sim --csv).
class TCsvRunFile final : public MolvexMain::TRunObserver {
public:
    TCsvRunFile(const std::string& path, std::int64_t every);
    // A stopped run's file, cut back to the `length` bytes its rows of `seen` iterations took,
    // to be written on from there; not open when the file is not there or is shorter.
    TCsvRunFile(const std::string& path, std::int64_t every, std::int64_t length, std::int64_t seen);

    bool IsOpen() const { return file_.is_open(); }
    // Everything so far into the file; its length, or nothing when a write failed.
    std::optional<std::int64_t> Flush();
    void RunStarted(const MolvexCore::TModel& model) override { writer_.RunStarted(model); }
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override
    {
        writer_.IterationDone(model, readouts);
    }
    // The last iteration, then closes the file; false when anything failed to be written.
    bool Finish();

private:
    std::fstream file_;
    TCsvRunWriter writer_;
};

} // namespace MolvexAnalysis
