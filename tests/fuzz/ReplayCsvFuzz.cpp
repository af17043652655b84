// The replay's reader of a plotting table on any bytes: no crash, no hang, and a table it
// accepts splits every row it kept into the header's columns and compares with any readouts.
#include "ReplayCsv.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    MolvexAnalysis::TReplayRecording recording;
    try {
        recording = MolvexAnalysis::ParseReplayCsv(input);
    } catch (const MolvexAnalysis::TReplayError&) {
        return 0;
    }
    if (recording.Rows.empty()) std::abort();
    try {
        for (const MolvexAnalysis::TReplayRow& row : recording.Rows)
            (void)MolvexAnalysis::ReplayDifference(recording, row, MolvexMain::TReadoutValues{});
    } catch (const MolvexAnalysis::TReplayError&) {
        std::abort(); // a row accepted must split as it did when read
    }
    return 0;
}
