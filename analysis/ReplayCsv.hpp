#pragma once

#include "Parameters.hpp"
#include "Readouts.hpp"
#include "RunEvents.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

// A recording's table that cannot be replayed; the message names the line and the problem.
class TReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One data row of the table as written: its iteration and the texts of its fields.
struct TReplayRow {
    std::int32_t Iteration = 0;
    int Line = 0; // in the file, from 1
    std::string Text;
};

// What a recording saved with its comment lines (ParameterLines, ReplayLines) holds to run
// again: every parameter, the seed, the changes, and the table's rows to compare with.
struct TReplayRecording {
    MolvexMain::TModelParameters Parameters;
    std::uint32_t Seed = 0;
    std::vector<MolvexMain::TRunEvent> Events;
    std::vector<std::string> Header; // the columns' names, in the language it was saved in
    std::vector<TReplayRow> Rows;    // in the order of their iterations, at least one
    char FieldSeparator = ',';
};

// The table in either dialect: "# Name=value unit" for every parameter once, with its own
// unit; "# seed=S" once; "# event=ITERATION NAME=VALUE" per change; then the header and the
// rows. Values by molvex-sim --set's rules. Throws TReplayError("line N: ...").
TReplayRecording ParseReplayCsv(std::string_view text);
// The same from a regular file; the message begins with the path, quoted.
TReplayRecording ReadReplayCsv(const std::string& path);

// The fields of `row`; throws TReplayError naming its line when they are not the header's.
std::vector<std::string> ReplayRowFields(const TReplayRecording& recording, const TReplayRow& row);

// Where `readouts` after the row's iteration differ from the row's texts, compared as the
// labels write them (the wall clock and the rate aside): the first column's number, caption and
// key, and both texts; nothing when they agree.
std::optional<std::string> ReplayDifference(const TReplayRecording& recording, const TReplayRow& row,
                                            const MolvexMain::TReadoutValues& readouts);

} // namespace MolvexAnalysis
