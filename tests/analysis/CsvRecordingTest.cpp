// A recording saved as CSV reads back, through an independent parser, as the labels showed it.
#include "EventText.hpp"
#include "RealText.hpp"
#include "RecordingCsv.hpp"
#include "RunEngine.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestRows::PrintTo;

using namespace MolvexAnalysis;
using MolvexMain::TReadout;

using TTable = std::vector<std::vector<std::string>>;

// RFC 4180 with a chosen separator: quoted fields with doubled quotes, CRLF records, a BOM
// dropped. Throws on a quote inside an unquoted field or a bare line feed.
TTable ParseCsv(std::string text, char separator)
{
    // The mark is dropped at the very start only; left in, it would become part of the first
    // header cell.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    TTable rows;
    std::vector<std::string> row;
    std::string field;
    // wasQuoted outlives quoted: it stays true from a field's opening quote to its end, so that a
    // second opening quote is refused even when the quoted part was empty and field cannot show
    // it.
    bool quoted = false, wasQuoted = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            // Inside quotes separators and line ends are plain text, and only a quote needs a look
            // ahead. The field "a""b" gives a"b: the first of the two inner quotes takes the
            // second with it, while the last quote has none after it and closes the field.
            if (c != '"')
                field += c;
            else if (k + 1 < text.size() && text[k + 1] == '"')
                field += text[++k];
            else
                quoted = false;
        } else if (c == '"') {
            if (!field.empty() || wasQuoted) throw std::runtime_error("quote inside a field");
            quoted = wasQuoted = true;
        } else if (c == separator) {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            // Steps over the line feed, which would otherwise be met on the next pass and refused
            // as a bare one.
            ++k;
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
        } else if (c == '\n') {
            throw std::runtime_error("bare line feed");
        } else {
            field += c;
        }
    }
    // A record enters rows only at its CRLF, so text or cells left over here mean that the last
    // line was cut short. Empty text passes and gives an empty table.
    if (quoted || !field.empty() || !row.empty()) throw std::runtime_error("unterminated record");
    return rows;
}

// The label texts as the window's controller sets them, kept after every iteration.
class LabelLog final : public MolvexMain::TRunObserver, public MolvexMain::TReadoutSink {
public:
    // A label shows 0 until its first value arrives, so a readout not yet set is logged as "0" and
    // not as an empty cell.
    explicit LabelLog(char separator) : separator_(separator) { texts_.fill("0"); }
    void Set(TReadout readout, MolvexCore::Real value) override
    {
        // PublishReadouts calls this for the values of an iteration before it calls the observers,
        // so the texts are up to date when IterationDone copies them.
        texts_[static_cast<std::size_t>(readout)] = MolvexMain::ReadoutText(readout, value, separator_);
    }
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues&) override
    {
        // Runs before CountIteration, so model.Iteration is still the iteration just shown. The
        // first row is iteration 1, which puts iteration n at rows[n - 1]; the number leads the
        // row, as in the CSV table.
        std::vector<std::string> row{std::to_string(model.Iteration)};
        row.insert(row.end(), texts_.begin(), texts_.end());
        rows.push_back(row);
    }
    TTable rows;

private:
    char separator_;
    std::array<std::string, MolvexMain::ReadoutCount> texts_;
};

// fieldSeparator is the expected answer, handed to the parser and never asked of the format, so a
// format that chose another separator fails the tests.
struct TDialectRow {
    const char* name;
    TCsvDialect dialect;
    char userSeparator;
    char fieldSeparator;
};

class CsvRecording : public ::testing::TestWithParam<TDialectRow> {
protected:
    // `iterations` of the default run, labelled with the format's decimal separator.
    void Run(const TCsvFormat& format, int iterations, std::vector<MolvexMain::TRunObserver*> observers)
    {
        // The log is made anew for each run and belongs to the fixture: the engine keeps a pointer
        // to it, and the tests read it after the engine is gone.
        log_.emplace(format.DecimalSeparator());
        MolvexMain::TRunEngine engine;
        engine.AddObserver(*log_);
        for (auto* observer : observers) engine.AddObserver(*observer);
        engine.SetParameters(MolvexMain::DefaultParameters());
        engine.Begin(7);
        // The steps of RunIteration are written out because the log has to be passed as the second
        // sink. It is registered as an observer too: as a sink it receives the values, as an
        // observer it keeps the finished row. Counting first would number the rows one too high.
        for (int k = 0; k < iterations; ++k) {
            engine.Advance();
            engine.PublishReadouts(&*log_);
            engine.CountIteration();
        }
    }

    // Optional because a LabelLog cannot be built before Run knows the decimal separator.
    std::optional<LabelLog> log_;
};

TEST_P(CsvRecording, RowsReadBackAsTheLabelsShowedThem)
{
    const TDialectRow& row = GetParam();
    const TCsvFormat format(row.dialect, row.userSeparator);
    TRecorder recorder;
    recorder.SetEvery(3);
    Run(format, 20, {&recorder});

    std::ostringstream out;
    ASSERT_TRUE(WriteRecordingCsv(out, format, recorder));
    // The byte order mark is expected in the Excel dialect and must be absent from the standard
    // one.
    EXPECT_EQ(out.str().rfind("\xEF\xBB\xBF", 0) == 0, row.dialect == TCsvDialect::ExcelRussian);
    const TTable table = ParseCsv(out.str(), row.fieldSeparator);

    ASSERT_EQ(table.size(), 1 + 8u); // the header; iterations 1, 4, ..., 19 and the last, 20
    EXPECT_EQ(table[0], ReadoutHeader());
    for (std::size_t k = 1; k < table.size(); ++k) {
        const std::size_t iteration = std::stoul(table[k][0]);
        // With a stride of 3, row 1 is iteration 1, row 2 is 4 and row 7 is 19. Row 8 breaks the
        // pattern: iteration 20 is there because it is the last. The assertion also keeps the
        // index into the log below within range.
        ASSERT_EQ(iteration, k < table.size() - 1 ? 1 + 3 * (k - 1) : 20);
        EXPECT_EQ(table[k], log_->rows[iteration - 1]) << "iteration " << iteration;
    }
}

// The streaming writer of molvex-sim gives the recording's table, last iteration included.
TEST_P(CsvRecording, RunWriterGivesTheRecordingsTable)
{
    const TDialectRow& row = GetParam();
    const TCsvFormat format(row.dialect, row.userSeparator);
    TRecorder recorder;
    recorder.SetEvery(7);
    std::ostringstream streamed;
    // The stride is given to the writer and to the recorder separately; the two have to agree for
    // the tables to match.
    TCsvRunWriter writer(streamed, format, 7);
    Run(format, 16, {&recorder, &writer});
    // Run does not call NotifyStopped, so this call is what tells the writer that iteration 16,
    // which is off the stride of 7, was the last. It has to come before the texts are compared.
    writer.Finish();
    std::ostringstream saved;
    ASSERT_TRUE(WriteRecordingCsv(saved, format, recorder));
    EXPECT_EQ(streamed.str(), saved.str());
    EXPECT_EQ(ParseCsv(streamed.str(), row.fieldSeparator).size(), 1 + 4u); // 1, 8, 15, 16
}

// A run's changes in a last column, each in the first row that shows it; the other columns stay
// the table without them.
TEST_P(CsvRecording, RowsNameTheChangesTheyAreTheFirstToShow)
{
    using MolvexMain::TRunEventKind;
    const TDialectRow& row = GetParam();
    const TCsvFormat format(row.dialect, row.userSeparator);
    TRecorder recorder;
    recorder.SetEvery(3);
    Run(format, 20, {&recorder});
    // These changes go to the CSV writer alone and not to the engine, so the recorded run is the
    // plain one. Iterations 2 and 4 both fall to the row of iteration 4, the first recorded at or
    // after them; 20 has its own row.
    const std::vector<MolvexMain::TRunEvent> events{{2, TRunEventKind::WallTemperature, 450.5L, 0, 0},
                                                    {4, TRunEventKind::Reverse, 0, 0, 0},
                                                    {4, TRunEventKind::WallRamp, 450.5L, 20, 1000},
                                                    {20, TRunEventKind::Reverse, 0, 0, 0}};
    std::ostringstream plain, marked;
    ASSERT_TRUE(WriteRecordingCsv(plain, format, recorder));
    ASSERT_TRUE(WriteRecordingCsv(marked, format, recorder, events));
    const TTable without = ParseCsv(plain.str(), row.fieldSeparator);
    const TTable with = ParseCsv(marked.str(), row.fieldSeparator);
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(with[0].back(), "Изменения");
    // The number inside a change follows the format's decimal separator, so the expected text is
    // built from it.
    const std::string half = std::string("450") + format.DecimalSeparator() + "5";
    for (std::size_t k = 0; k < with.size(); ++k) {
        ASSERT_EQ(with[k].size(), without[k].size() + 1);
        EXPECT_TRUE(std::equal(without[k].begin(), without[k].end(), with[k].begin()));
        // Row 2 is iteration 4 and row 8 is iteration 20. Changes sharing a row keep the order of
        // the list, parted by spaces, and a ramp is written as value, goal and span: 450.5, 20 and
        // 1000.
        const std::string expected = k == 2   ? "WallTemperature=" + half + " Reverse WallRamp=" + half + ":20:1000"
                                     : k == 8 ? "Reverse"
                                     : k == 0 ? "Изменения"
                                              : "";
        EXPECT_EQ(with[k].back(), expected) << "row " << k;
    }
    // An empty list must add no column at all, not an empty one.
    std::ostringstream none;
    ASSERT_TRUE(WriteRecordingCsv(none, format, recorder, {}));
    EXPECT_EQ(none.str(), plain.str());
}

// Comment lines go between the preamble and the header; what follows them is the table
// without them, so that a reader that skips "#" lines reads the same table.
TEST_P(CsvRecording, CommentsPrecedeTheSameTable)
{
    const TDialectRow& row = GetParam();
    const TCsvFormat format(row.dialect, row.userSeparator);
    TRecorder recorder;
    Run(format, 5, {&recorder});
    const std::vector<MolvexMain::TRunEvent> events{{2, MolvexMain::TRunEventKind::Reverse, 0, 0, 0}};
    const std::vector<std::string> comments{"VesselSize=1e-06 cm", "Method=0"};
    // Run both without and with a change, since the extra column alters the header that the
    // comments stand before.
    for (const auto& changes : {std::vector<MolvexMain::TRunEvent>{}, events}) {
        std::ostringstream plain, commented;
        ASSERT_TRUE(WriteRecordingCsv(plain, format, recorder, changes));
        ASSERT_TRUE(WriteRecordingCsv(commented, format, recorder, changes, comments));
        const std::string preamble = format.Preamble();
        // The preamble is cut from the plain text and put ahead of the comments, so the test fails
        // if it is repeated or lands after them. It may be empty, and then the comments open the
        // text.
        EXPECT_EQ(commented.str(),
                  preamble + "# VesselSize=1e-06 cm\r\n# Method=0\r\n" + plain.str().substr(preamble.size()));
    }
}

// Each parameter once, as --set takes it, its value read back exactly, its unit after a space.
TEST(CsvRecordingParameters, LinesReadBackAsTheParameters)
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    // A third has no short decimal form, so the exact comparison below fails if the line is
    // written with too few digits.
    parameters.R0 = 4.1e-8L / 3;
    parameters.Method = 2;
    const std::vector<std::string> lines = ParameterLines(parameters);
    ASSERT_EQ(lines.size(), std::size(MolvexMain::ParameterFields));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const MolvexMain::TParameterField& field = MolvexMain::ParameterFields[k];
        const std::string& line = lines[k];
        // rfind with position 0 looks for the text at the start only, which makes it a prefix
        // test.
        ASSERT_EQ(line.rfind(std::string(field.Name) + "=", 0), 0u) << line;
        std::string value = line.substr(field.Name.size() + 1);
        if (!field.Unit.empty()) {
            ASSERT_TRUE(value.ends_with(" " + std::string(field.Unit))) << line;
            // Takes off the unit and the space before it: "1e-06 cm" has 8 characters, less 2 and
            // less 1 leaves "1e-06".
            value.resize(value.size() - field.Unit.size() - 1);
        }
        // A null RealMember marks an integer parameter, whose text must match to_string exactly.
        if (field.RealMember != nullptr)
            EXPECT_EQ(ParseRealText(value), parameters.*field.RealMember) << line;
        else
            EXPECT_EQ(value, std::to_string(parameters.*field.IntegerMember)) << line;
    }
}

// The two Excel rows differ in the user's decimal separator and still expect a semicolon between
// fields.
INSTANTIATE_TEST_SUITE_P(Dialects, CsvRecording,
                         ::testing::Values(TDialectRow{"standard", TCsvDialect::Standard, ',', ','},
                                           TDialectRow{"excel_comma_locale", TCsvDialect::ExcelRussian, ',', ';'},
                                           TDialectRow{"excel_point_locale", TCsvDialect::ExcelRussian, '.', ';'}),
                         TestRows::RowName);

TEST(CsvRecordingStream, FailedStreamIsReported)
{
    TRecorder recorder;
    std::ostringstream out;
    // The stream is broken before the first write, and the recorder is empty: failure has to be
    // reported even when there are no rows to lose.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(WriteRecordingCsv(out, TCsvFormat(TCsvDialect::Standard, '.'), recorder));
}

} // namespace

namespace {

// What the table of a run with its seed says is enough to run it again: its comment lines carry
// the seed and each change as an events file line, at the iteration that applied it.
TEST(CsvRecordingReplay, TheSeedAndTheChangesReplayTheRunBitForBit)
{
    using MolvexMain::TRunEventKind;
    // The ramp starts before iteration 15 and spans 30, so the 40 iterations end while it is under
    // way, and the comparison covers a ramp in progress.
    const std::vector<MolvexMain::TRunEvent> events{{5, TRunEventKind::WallTemperature, 450, 0, 0},
                                                    {12, TRunEventKind::Reverse, 0, 0, 0},
                                                    {15, TRunEventKind::WallRamp, 450, 100, 30}};
    const TCsvFormat format(TCsvDialect::Standard, '.');
    TRecorder recorder;
    recorder.SetEvery(7); // the rows alone would place the changes only to within 7 iterations
    MolvexMain::TRunEngine engine;
    engine.AddObserver(recorder);
    engine.SetParameters(MolvexMain::DefaultParameters());
    // Set before Begin, which starts the events from the first.
    engine.SetEvents(events);
    engine.Begin(987654321);
    for (int k = 0; k < 40; ++k) engine.RunIteration();
    ASSERT_EQ(engine.Seed(), 987654321u);
    std::ostringstream out;
    ASSERT_TRUE(WriteRecordingCsv(out, format, recorder, engine.Events(), ReplayLines(engine.Seed(), engine.Events())));

    std::optional<std::uint32_t> seed;
    std::string lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        // getline splits at the line feed and leaves the carriage return of each CRLF, which would
        // otherwise end up in the event lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // 7 and 8 are the lengths of "# seed=" and "# event=". The replay takes its seed and
        // changes from this text alone, so anything the table fails to carry shows up as a
        // difference.
        if (line.rfind("# seed=", 0) == 0) seed = static_cast<std::uint32_t>(std::stoul(line.substr(7)));
        if (line.rfind("# event=", 0) == 0) lines += line.substr(8) + "\n";
    }
    // Stops the test when no seed line was found, before the optional is dereferenced below.
    ASSERT_EQ(seed, 987654321u);
    MolvexMain::TRunEngine replay;
    replay.SetParameters(MolvexMain::DefaultParameters());
    replay.SetEvents(ParseEvents(lines));
    replay.Begin(*seed);
    for (int k = 0; k < 40; ++k) replay.RunIteration();
    for (int r = 0; r < MolvexMain::ReadoutCount; ++r) {
        const auto readout = static_cast<TReadout>(r);
        // These two depend on real time and differ between runs; the other readouts must be equal
        // to the last bit.
        if (readout == TReadout::WallClock || readout == TReadout::IterationRate) continue;
        EXPECT_EQ(replay.Readouts()[readout], engine.Readouts()[readout]) << MolvexMain::NameOf(readout);
    }
    // A resumed run has no seed that would replay it: its lines are the changes alone.
    engine.Resume();
    EXPECT_FALSE(engine.Seed());
    // Resume clears the seed but keeps the events, so three lines are expected and the first is
    // already an event. The "# " in front of them in the table is added by the CSV writer.
    const std::vector<std::string> resumed = ReplayLines(engine.Seed(), engine.Events());
    ASSERT_EQ(resumed.size(), events.size());
    EXPECT_EQ(resumed[0].rfind("event=", 0), 0u);
}

} // namespace
