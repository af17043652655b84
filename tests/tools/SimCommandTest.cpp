// molvex-sim as a script sees it: exit statuses, messages, and one fixed-seed run against the
// output it is known to give. The program runs as a child process with its arguments passed as
// they are, no shell in between.
#include "EventText.hpp"
#include "Parameters.hpp"
#include "ProgramInfo.hpp"
#include "RecordingCsv.hpp"
#include "SimExitStatus.hpp"
#include "SimOptions.hpp"
#include "SimProcess.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using MolvexTest::TSimFolder;
using MolvexTest::TSimResult;
using TStdout = MolvexTest::TSimStdout;

// A state file of `lines` lines, each a molecule at rest inside the vessel, with `extra` after.
std::string StateText(int lines, const std::string& extra = "")
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        char line[64];
        // A line such as "9.000e-08 9.000e-08 0 0" is far shorter than the buffer, and snprintf
        // would cut a longer one rather than write past it.
        std::snprintf(line, sizeof line, "%.3e %.3e 0 0\n", (i % 10 + 1) * 9e-8, (i / 10 + 1) * 9e-8);
        text += line;
    }
    return text + extra;
}

// One command line and what must come of it. The members from `to` on have defaults, so a plain
// row stops after `message`; a row that needs `prepare` or `check` has to spell out `to` and
// `output` before them.
struct CommandCase {
    // Becomes the test's name through RowName, so it has to be unique among the rows and made of
    // characters GoogleTest accepts in a name.
    const char* name;
    std::vector<std::string> arguments;
    // Null and "" differ: null passes no --state at all, while "" writes an empty file and passes
    // it, as StateEmpty does. The pointer is not owned, so the text behind it must outlive the
    // row; the rows take theirs from literals and namespace constants.
    const char* stateFile; // written to the temporary folder as "state" when not null
    int status;
    // An empty text is found in any output, so a row with "" here makes no demand on stderr beyond
    // its length.
    const char* message; // a part of stderr
    // Where the child's standard output goes; the full device and the closed descriptor serve the
    // rows about output that is lost.
    TStdout to = TStdout::File;
    const char* output = ""; // a part of stdout
    // Files the row needs in the temporary folder, which the arguments name as "{dir}/NAME";
    // false when this system cannot make them (a device node without the right to).
    bool (*prepare)(const TSimFolder& dir) = nullptr;
    // What must hold of the folder afterwards: empty, or what does not.
    std::string (*check)(const TSimFolder& dir) = nullptr;
};

using TestRows::PrintTo;

// Adds nothing to the fixture: each row makes its own folder inside the test body, so rows share
// no files and can run in any order.
class SimCommand : public testing::TestWithParam<CommandCase> {};

// The order matters: the row's files are made first, then the arguments are completed, then the
// state file is written, then the program runs, and the folder is examined last, while `dir` still
// exists.
TEST_P(SimCommand, ExitsWithItsStatusAndNamesTheProblem)
{
    const CommandCase& row = GetParam();
    TSimFolder dir;
    // Skipping rather than failing keeps the device row usable for an account that may not create
    // device nodes.
    if (row.prepare != nullptr && !row.prepare(dir)) GTEST_SKIP() << "cannot make the row's files here";
    std::vector<std::string> arguments = row.arguments;
    // The folder's path is known only at run time, so rows write a mark for it. "{dir}/full" loses
    // its first 6 characters and becomes dir.File("full"); an argument without the mark at its
    // start, such as "/dev/full", is passed unchanged.
    for (std::string& argument : arguments)
        if (argument.rfind("{dir}/", 0) == 0) argument = dir.File(argument.substr(6));
    // The state option goes after the row's own arguments, so an option that lacks its value must
    // not end a row that has a state file: it would take --state as that value.
    if (row.stateFile != nullptr) {
        std::ofstream(dir.File("state")) << row.stateFile;
        arguments.push_back("--state");
        arguments.push_back(dir.File("state"));
    }
    // `row.to` decides what result.out can hold, which is why the rows with a full or closed
    // output leave `output` empty.
    const TSimResult result = dir.Run(arguments, row.to);
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(row.output), std::string::npos) << result.out;
    // Outside text is quoted cut short, whatever its length.
    EXPECT_LT(result.err.size(), 1000u) << result.err;
    // Status 2 is a refusal, and its message has to be the first thing on stderr. Rows that end
    // with 1 or 3 put the "error: " into their own `message` where they care about it.
    if (row.status == 2) {
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    }
    if (row.check != nullptr) {
        // The function returns its complaint as text, so a failure shows what was wrong with the
        // folder and not merely that something was.
        EXPECT_EQ(row.check(dir), "");
    }
}

namespace fs = std::filesystem;

// A refused command runs nothing: no readouts, no temporary beside its target.
std::string NothingRan(const TSimFolder& dir)
{
    // Complaints are gathered instead of returned at the first one, so a single failure reports
    // both printed readouts and each leftover file. The empty string means that all is as it
    // should be.
    std::string problems;
    // Reads the child's output back from the file "stdout" in the folder, so it suits rows whose
    // output goes to a file there.
    if (!MolvexTest::ReadWholeFile(dir.File("stdout")).empty()) problems += "readouts were printed; ";
    // Looks at the folder's direct entries and not into subfolders; a row that saves into a
    // subfolder has to look there itself, as SaveThroughALink does.
    for (const auto& entry : fs::directory_iterator(dir.File("")))
        if (entry.path().extension() == ".part") problems += entry.path().filename().string() + " was left; ";
    return problems;
}

std::string Kept(const TSimFolder& dir, const char* name, const char* text)
{
    // The content is compared whole, so a file that was cut, extended or rewritten is reported
    // along with what it now holds. Only when it is unchanged does the answer pass on to
    // NothingRan, which covers the rest of the folder.
    const std::string found = MolvexTest::ReadWholeFile(dir.File(name));
    return found == text ? NothingRan(dir) : std::string(name) + " holds '" + found + "'";
}

bool MakeFile(const TSimFolder& dir, const char* name, const char* text)
{
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the command starts.
    std::ofstream(dir.File(name)) << text;
    // The constant result lets a `prepare` lambda return this call directly.
    return true;
}

// The first line of a saved run. Rows use it in two ways: as the beginning a freshly saved file
// must have, and as the entire content of a file that must be left alone.
const char* const Saved = "Molvex saved run 1\n";

// The shortest valid state file. The constants below that are cut from it or add to it rely on
// standing after it, since objects of one source file are initialised in the order of their
// definitions.
const std::string FullState = StateText(100);
// One line short of what is required, with no other error in it.
const std::string ShortState = StateText(99);
// The added line is well formed, so it is its position, 101, that gets it refused.
const std::string LongState = StateText(100, "1e-7 1e-7 0 0\n");
const std::string ExtraField = StateText(99, "1e-7 1e-7 0 0 5\n");
const std::string NotANumber = StateText(50, "1e-7 abc 0 0\n") + StateText(49);
// Drops the last character, the newline; the file still has 100 lines and is accepted.
const std::string NoFinalNewline = FullState.substr(0, FullState.size() - 1);
const std::string BlankLineAtEnd = FullState + "\n";
const std::string CrLfLines = "1e-7 1e-7 0 0\r\n" + StateText(99);
const std::string NaNVelocity = StateText(2, "1e-7 1e-7 nan 0\n") + StateText(97);
const std::string MissingField = StateText(2, "1e-7 1e-7 0\n") + StateText(97);
// 1 MiB of digits without a newline. The reader has to give up at its limit of 256 characters
// instead of collecting the line until it ends.
const std::string EndlessLine = std::string(1 << 20, '1');
// The quoted value is far longer than a message should repeat; the row expects its beginning
// followed by "..." after the closing quote.
const std::string LongBadValue = "1e-7 " + std::string(200, 'z') + " 0 0\n" + StateText(99);
// Bytes that must not reach the terminal as they are: the row expects each unprintable one written
// as \x and two digits, with the printable rest left readable.
const std::string RawBytes = "1e-7 \x01\xff\x1b[2J 0 0\n" + StateText(99);
// 0x1.8p-24 is 1.5 times 2 to the power -24, about 8.94e-8, which is close to the 9e-8 of the
// first grid place; -0x1p+2 is -4. The line therefore also shows that tabs separate fields and
// that a sign is allowed.
const std::string TabsAndHexFloats = "0x1.8p-24\t0x1.8p-24\t0x0p+0\t-0x1p+2\n" + StateText(99);
// Molecule 1 leaves through the right wall in the first step that moves it, iteration 2 (the
// first integrates the step of zero that a start leaves); the others rest in their places.
const std::string OneLeaves = "9e-8 9e-8 1e10 0\n" + StateText(100).substr(StateText(1).size());
// The final "x" makes the value no number, however many digits are read first. At about 100000
// characters it still fits within the 128 KiB that Linux allows for one argument, so it reaches
// the program and is refused there.
const std::string LongArgument = "R0=" + std::string(100000, '7') + "x";
// The leading newline ties the hint to the start of a line after the error itself.
const std::string UsageHint = "\nTry 'molvex-sim --help' for more information.\n";
// Built from the program's own version constant, so a new version needs no change here.
const std::string VersionLine = std::string("molvex-sim (Molvex) ") + MolvexMain::ProgramVersion + "\n";

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to)
{
    // When `from` is not found the text stays as it was. A row whose damage no longer matches the
    // table then replays an intact one and fails on its expected status, which points to the
    // pattern.
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The plotting table of a window run of seed 7 with a change at iteration 10, as the window
// saves it, in "table": molvex-sim's own table of that run with the run's comment lines before
// its header and the changes' column; then `damage` done to the text. The Excel form has its
// BOM, ";" between fields and "," in numbers.
bool MakeReplayTable(const TSimFolder& dir, void (*damage)(std::string&) = nullptr, bool excel = false)
{
    // The same change, "10 Reverse", is written to the list here, to the comment lines and to the
    // row of iteration 10 below. The three have to agree, or the table would describe a run other
    // than the one it records.
    std::ofstream(dir.File("events")) << "10 Reverse\n";
    const TSimResult run =
        dir.Run({"--seed", "7", "--iterations", "30", "--events", dir.File("events"), "--csv", dir.File("recorded")});
    // A failed run reaches the test as "files cannot be made" and so skips the row.
    if (run.status != 0) return false;
    const std::string recorded = MolvexTest::ReadWholeFile(dir.File("recorded"));
    std::string text = excel ? "\xEF\xBB\xBF" : "";
    std::vector<std::string> comments = MolvexAnalysis::ParameterLines(MolvexMain::DefaultParameters());
    // Seed 7 repeats the --seed of the run above; the replay can only match the recorded rows when
    // both are the same.
    for (std::string& line : MolvexAnalysis::ReplayLines(7, {MolvexAnalysis::ParseEvent("10 Reverse")}))
        comments.push_back(std::move(line));
    // Comment lines end in CR LF like the table's rows, so the patterns of the damage functions
    // include "\r\n".
    for (const std::string& comment : comments) text += "# " + comment + "\r\n";
    std::string table;
    // Cuts the table at each CR LF, stepping 2 characters past it. Whatever follows the last line
    // end would be dropped, so the recorded table is taken to end with one.
    for (std::size_t at = 0, end; (end = recorded.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = recorded.substr(at, end - at);
        // Offset 0 is the header, which gets the column's title. Each later line gets one more
        // field: "Reverse" for iteration 10, empty for the others, so that the rows have as many
        // fields as the header.
        if (at == 0)
            line += ",\"Изменения\"";
        else
            line += line.rfind("10,", 0) == 0 ? ",Reverse" : ",";
        // Separators are changed before decimal points. "10,1.5" becomes "10;1.5" and then
        // "10;1,5"; in the other order the new decimal commas would be turned into ";" as well and
        // split the numbers.
        if (excel) {
            std::replace(line.begin(), line.end(), ',', ';');
            std::replace(line.begin(), line.end(), '.', ',');
        }
        table += line + "\r\n";
    }
    text += table;
    // Damage comes last, on the finished text, so a damage function sees the separators of the
    // chosen form and can reach comments, header and rows alike.
    if (damage != nullptr) damage(text);
    // Binary mode keeps the line ends exactly as they were built above.
    std::ofstream(dir.File("table"), std::ios::binary) << text;
    return true;
}

// Default arguments do not carry over to a function pointer, so `prepare` needs this function of
// one parameter to name the undamaged table.
bool ReplayTable(const TSimFolder& dir) { return MakeReplayTable(dir); }

// The last row's time, its second column, one digit off.
void LastTimeOff(std::string& text)
{
    // From the line end before the last row, 2 characters are CR LF, 2 are "30" and 1 is the
    // separator, so offset 5 is the first digit of the time. The separator is left out of the
    // pattern, which makes it fit both "," and ";".
    const std::size_t at = text.rfind("\r\n30") + 5;
    // Any digit but 1 becomes 1, and 1 becomes 2, so the digit is certain to change. The two rows
    // that use this expect the table's value to begin with 1.
    text[at] = text[at] == '1' ? '2' : '1';
}

// Rows for refused values give the part of the message that names the culprit, so that a refusal
// for another reason does not pass. Their lambdas capture nothing, which is what allows them to be
// stored as plain function pointers; what they need, they take from `dir`.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimCommand,
    testing::Values(
        CommandCase{"UnknownParameter", {"--set", "Radius=5"}, nullptr, 2, "unknown parameter 'Radius'"},
        CommandCase{"UnknownOption", {"--fast"}, nullptr, 2, "unknown option '--fast'"},
        CommandCase{"MissingValue", {"--seed"}, nullptr, 2, "missing value after --seed"},
        CommandCase{"RealNotANumber", {"--set", "R0=abc"}, nullptr, 2, "R0"},
        CommandCase{"MethodNotANumber", {"--set", "Method=abc"}, nullptr, 2, "Method"},
        CommandCase{"LimitStepNotANumber", {"--set", "LimitStep=yes"}, nullptr, 2, "LimitStep"},
        CommandCase{"MethodOutOfRange", {"--set", "Method=3"}, nullptr, 2, "Method: '3' (allowed: 0 to 2)"},
        CommandCase{"FormKindOutOfRange", {"--set", "FormKind=2"}, nullptr, 2, "FormKind: '2' (allowed: 0 to 1)"},
        CommandCase{"StepKindOutOfRange", {"--set", "StepKind=-1"}, nullptr, 2, "StepKind"},
        CommandCase{"NegativeIterations", {"--iterations", "-1"}, nullptr, 2, "--iterations"},
        CommandCase{"MissingStateFile", {"--state", "/nonexistent/state"}, nullptr, 2, "cannot open"},
        CommandCase{"StateTooShort", {}, ShortState.c_str(), 2, "fewer than 100 lines"},
        CommandCase{"StateTooLong", {}, LongState.c_str(), 2, "line 101"},
        CommandCase{"StateExtraField", {}, ExtraField.c_str(), 2, "line 100"},
        CommandCase{"StateNotANumber", {}, NotANumber.c_str(), 2, "line 51"},
        CommandCase{"FaultDuringTheRun",
                    {"--set", "StepKind=0", "--set", "BaseTimeStep=0", "--iterations", "1"},
                    nullptr,
                    1,
                    "error: Invalid floating point operation"},
        CommandCase{"StateRuns", {"--iterations", "2", "--seed", "1"}, FullState.c_str(), 0, ""},
        // Reals: the window's grammar with ".", and hexadecimal floats.
        CommandCase{"RealNaN", {"--set", "Boltzmann=nan"}, nullptr, 2, "bad value for Boltzmann: 'nan'"},
        CommandCase{"RealNaNPayload", {"--set", "R0=NaN(123)"}, nullptr, 2, "bad value for R0: 'NaN(123)'"},
        CommandCase{"RealInfinity", {"--set", "Gravity=-inf"}, nullptr, 2, "bad value for Gravity: '-inf'"},
        CommandCase{"RealLeadingBlank", {"--set", "R0= 4e-8"}, nullptr, 2, "bad value for R0: ' 4e-8'"},
        CommandCase{"RealTrailingBlank", {"--set", "R0=4e-8 "}, nullptr, 2, "bad value for R0: '4e-8 '"},
        CommandCase{"RealEmpty", {"--set", "U0="}, nullptr, 2, "bad value for U0: ''"},
        CommandCase{"RealDecimalComma", {"--set", "R0=4,0e-8"}, nullptr, 2, "bad value for R0: '4,0e-8'"},
        CommandCase{"RealBeyondRange", {"--set", "Mass=1e5000"}, nullptr, 2, "bad value for Mass: '1e5000'"},
        CommandCase{"HexBeyondRange", {"--set", "Mass=0x1p16384"}, nullptr, 2, "bad value for Mass: '0x1p16384'"},
        CommandCase{"HexWithoutExponentDigits", {"--set", "R0=0x1p"}, nullptr, 2, "bad value for R0: '0x1p'"},
        CommandCase{"HexWithoutDigits", {"--set", "R0=0x.p1"}, nullptr, 2, "bad value for R0: '0x.p1'"},
        CommandCase{"HexRuns", {"--set", "R0=0xa.bcdef0123456789p-28", "--iterations", "1"}, nullptr, 0, ""},
        CommandCase{"LongValueIsCut",
                    {"--set", LongArgument},
                    nullptr,
                    2,
                    "bad value for R0: '7777777777777777777777777777777777777777'..."},
        CommandCase{"IntegerLeadingBlank", {"--seed", " 5"}, nullptr, 2, "bad value for --seed: ' 5'"},
        // The command line itself.
        CommandCase{"UsageErrorPointsToHelp", {"--fast"}, nullptr, 2, UsageHint.c_str()},
        CommandCase{"OptionWithEquals",
                    {"--iterations=1", "--set", "Method=1"},
                    nullptr,
                    0,
                    "",
                    TStdout::File,
                    "Количество итераций\t1\n"},
        CommandCase{"SetWithoutValue", {"--set", "R0"}, nullptr, 2, "expected NAME=VALUE after --set, not 'R0'"},
        CommandCase{"SwitchWithValue", {"--dump=yes"}, nullptr, 2, "option --dump takes no value"},
        CommandCase{
            "Help", {"--iterations", "5", "--help"}, nullptr, 0, "", TStdout::File, "Usage: molvex-sim [OPTION]..."},
        CommandCase{"Version", {"--version"}, nullptr, 0, "", TStdout::File, VersionLine.c_str()},
        // Output that is lost is an error of its own.
        CommandCase{"FullDevice",
                    {"--iterations", "1"},
                    nullptr,
                    3,
                    "error: cannot write standard output: No space left on device",
                    TStdout::FullDevice},
        CommandCase{"ClosedStdout",
                    {"--iterations", "1"},
                    nullptr,
                    3,
                    "error: cannot write standard output: Bad file descriptor",
                    TStdout::Closed},
        CommandCase{"HelpToFullDevice", {"--help"}, nullptr, 3, "No space left on device", TStdout::FullDevice},
        CommandCase{"CsvToAFullDevice",
                    {"--iterations", "2", "--seed", "1", "--csv", "/dev/full"},
                    nullptr,
                    3,
                    "error: cannot write CSV file '/dev/full': No space left on device"},
        CommandCase{"FaultToFullDevice",
                    {"--set", "StepKind=0", "--set", "BaseTimeStep=0", "--iterations", "1"},
                    nullptr,
                    3,
                    "error: Invalid floating point operation",
                    TStdout::FullDevice},
        CommandCase{"ClosedStdoutWithState",
                    {"--iterations", "1"},
                    FullState.c_str(),
                    3,
                    "Bad file descriptor",
                    TStdout::Closed},
        // State files: exactly 100 lines of four reals, read with bounds.
        CommandCase{"StateDirectory", {"--state", "/"}, nullptr, 2, "state file '/' is a directory"},
        CommandCase{
            "StateDevice", {"--state", "/dev/zero"}, nullptr, 2, "state file '/dev/zero' is not a regular file"},
        CommandCase{"StateEndlessLine", {}, EndlessLine.c_str(), 2, "line 1: longer than 256 characters"},
        CommandCase{"StateEmpty", {}, "", 2, "fewer than 100 lines (0 found)"},
        CommandCase{"StateBlankLineAtEnd", {}, BlankLineAtEnd.c_str(), 2, "line 101: more than 100 lines"},
        CommandCase{"StateFieldMissing", {}, MissingField.c_str(), 2, "line 3: 3 fields, expected 4 (X Y Vx Vy)"},
        CommandCase{"StateNaN", {}, NaNVelocity.c_str(), 2, "line 3: Vx is not a finite real: 'nan'"},
        CommandCase{"StateCrLf", {}, CrLfLines.c_str(), 2, "line 1: Vy is not a finite real: '0\\x0d'"},
        CommandCase{
            "StateRawBytesEscaped", {}, RawBytes.c_str(), 2, "line 1: Y is not a finite real: '\\x01\\xff\\x1b[2J'"},
        CommandCase{"StateLongValueIsCut",
                    {},
                    LongBadValue.c_str(),
                    2,
                    "line 1: Y is not a finite real: 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'..."},
        CommandCase{"StateNoFinalNewline", {"--iterations", "1"}, NoFinalNewline.c_str(), 0, ""},
        CommandCase{"StateTabsAndHexFloats", {"--iterations", "1"}, TabsAndHexFloats.c_str(), 0, ""},
        // Outputs: checked before the run with the system's reason, never over another file.
        CommandCase{
            "SaveOverADevice",
            {"--iterations", "5", "--save", "{dir}/full"},
            nullptr,
            2,
            "full': cannot be written: not a regular file (a device)",
            TStdout::File,
            "",
            [](const TSimFolder& dir) { return ::mknod(dir.File("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; },
            [](const TSimFolder& dir) {
                // Zeroed first: if the node is gone and stat fails, the mode stays 0, which is no
                // character device, and the row reports a replacement.
                struct stat status {};
                ::stat(dir.File("full").c_str(), &status);
                return S_ISCHR(status.st_mode) ? NothingRan(dir) : std::string("full was replaced");
            }},
        CommandCase{"SaveOverAFifo",
                    {"--iterations", "5", "--save", "{dir}/fifo"},
                    nullptr,
                    2,
                    "fifo': cannot be written: not a regular file (a FIFO)",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) { return ::mkfifo(dir.File("fifo").c_str(), 0600) == 0; },
                    [](const TSimFolder& dir) {
                        // Opening a FIFO for writing can wait for a reader, so this row also shows
                        // that the target's type is checked without getting stuck on it.
                        return fs::is_fifo(dir.File("fifo")) ? NothingRan(dir) : std::string("fifo was replaced");
                    }},
        CommandCase{"SaveOverAFolder",
                    {"--iterations", "5", "--save", "{dir}/folder"},
                    nullptr,
                    2,
                    "folder': cannot be written: not a regular file (a directory)",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) { return fs::create_directory(dir.File("folder")); },
                    NothingRan},
        CommandCase{"SaveIntoAMissingFolder",
                    {"--iterations", "2147483647", "--save", "{dir}/no-such-folder/x"},
                    nullptr,
                    2,
                    "no-such-folder/x': cannot be written: No such file or directory",
                    TStdout::File,
                    "",
                    nullptr,
                    NothingRan},
        CommandCase{"SaveThroughALinkLoop",
                    {"--iterations", "5", "--save", "{dir}/a"},
                    nullptr,
                    2,
                    "a': cannot be written: Too many levels of symbolic links",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Each link names the other by a relative name, so the path never reaches
                        // a file and the system gives up with its loop error.
                        fs::create_symlink("b", dir.File("a"));
                        fs::create_symlink("a", dir.File("b"));
                        return true;
                    },
                    NothingRan},
        CommandCase{"SaveThroughALink",
                    {"--iterations", "1", "--save", "{dir}/link"},
                    nullptr,
                    0,
                    "",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        fs::create_directory(dir.File("runs"));
                        // The folder exists but "target" does not, so the link dangles when the
                        // program starts. The save has to create the file the link points to
                        // instead of treating the link as a missing file.
                        fs::create_symlink("runs/target", dir.File("link"));
                        return true;
                    },
                    [](const TSimFolder& dir) -> std::string {
                        // is_symlink looks at the link itself. Writing a temporary and renaming it
                        // over "link" would leave a regular file here and nothing in runs.
                        if (!fs::is_symlink(dir.File("link"))) return "the link was replaced";
                        // Read by its real path and not through the link, which shows where the
                        // data went.
                        if (MolvexTest::ReadWholeFile(dir.File("runs/target")).rfind(Saved, 0) != 0)
                            return "the target holds no saved run";
                        // The temporary could stand beside the target or beside the link,
                        // depending on which path was used to build its name, so both places are
                        // examined.
                        if (fs::exists(dir.File("runs/target.part")) || fs::exists(dir.File("link.part")))
                            return "a temporary was left";
                        return "";
                    }},
        CommandCase{"SaveKeepsTheModeOfTheFileItReplaces",
                    {"--iterations", "1", "--save", "{dir}/private"},
                    nullptr,
                    0,
                    "",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // The file has to exist with a mode of its own before the run. chmod sets
                        // 0640 whatever the umask, and a new file under the common umask 022 would
                        // get 0644, so the two can be told apart.
                        MakeFile(dir, "private", "older");
                        return ::chmod(dir.File("private").c_str(), 0640) == 0;
                    },
                    [](const TSimFolder& dir) -> std::string {
                        struct stat status {};
                        ::stat(dir.File("private").c_str(), &status);
                        // The mask removes the file type from st_mode and keeps the permission
                        // bits together with set-user-ID, set-group-ID and sticky.
                        if ((status.st_mode & 07777) != 0640) return "the mode changed";
                        // An untouched file would have kept its mode as well, so the content must
                        // prove that a save took place.
                        if (MolvexTest::ReadWholeFile(dir.File("private")).rfind(Saved, 0) != 0) return "not saved";
                        return "";
                    }},
        CommandCase{"CsvAndSaveNameOneFile",
                    {"--iterations", "1", "--csv", "{dir}/same", "--save", "{dir}/./same"},
                    nullptr,
                    2,
                    "--csv and --save name one file",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) { return MakeFile(dir, "same", "kept"); },
                    [](const TSimFolder& dir) { return Kept(dir, "same", "kept"); }},
        CommandCase{"CsvAndSaveNameOneNewFile",
                    {"--iterations", "1", "--csv", "{dir}/new", "--save", "{dir}/./new"},
                    nullptr,
                    2,
                    "--csv and --save name one file",
                    TStdout::File,
                    "",
                    nullptr,
                    NothingRan},
        CommandCase{"ObservablesAndCsvNameOneFile",
                    {"--iterations", "1", "--csv", "{dir}/same", "--observables", "{dir}/same"},
                    nullptr,
                    2,
                    "--csv and --observables name one file",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) { return MakeFile(dir, "same", "kept"); },
                    [](const TSimFolder& dir) { return Kept(dir, "same", "kept"); }},
        CommandCase{"CsvOverTheResumedRun",
                    {"--resume", "{dir}/run", "--csv", "{dir}/run"},
                    nullptr,
                    2,
                    "--csv would overwrite the file of --resume",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) { return MakeFile(dir, "run", Saved); },
                    [](const TSimFolder& dir) { return Kept(dir, "run", Saved); }},
        CommandCase{"SaveOverTheStateThroughALink",
                    {"--iterations", "1", "--save", "{dir}/link"},
                    FullState.c_str(),
                    2,
                    "--save would overwrite the file of --state",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // The test writes "state" after this function, so the link is created
                        // before its target. By the time the program runs it leads to the file
                        // given with --state.
                        fs::create_symlink("state", dir.File("link"));
                        return true;
                    },
                    NothingRan},
        CommandCase{"SaveOverThePresetByAHardLink",
                    {"--preset", "{dir}/preset", "--save", "{dir}/other"},
                    nullptr,
                    2,
                    "--save would overwrite the file of --preset",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // The preset is copied into the folder first: a hard link cannot cross
                        // file systems, and the presets themselves must not be at risk of being
                        // overwritten.
                        fs::copy_file(MOLVEX_PRESETS "/1-rarefied-gas.preset", dir.File("preset"));
                        // Two names for one file, neither of them a link to the other. Resolving
                        // paths cannot reveal that; the files' identity has to be compared.
                        fs::create_hard_link(dir.File("preset"), dir.File("other"));
                        return true;
                    },
                    NothingRan},
        // A window's run replayed from its plotting table: agreeing with its last row in either
        // form, differing, and every damage the comment lines can have.
        CommandCase{"ReplayAgreesWithTheLastRow",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    0,
                    "the replay agrees with the table's row of iteration 30\n",
                    TStdout::File,
                    "Количество итераций\t30\n",
                    ReplayTable},
        CommandCase{"ReplayAgreesInTheExcelForm",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    0,
                    "the replay agrees with the table's row of iteration 30\n",
                    TStdout::File,
                    "Количество итераций\t30\n",
                    [](const TSimFolder& dir) { return MakeReplayTable(dir, nullptr, true); }},
        CommandCase{"ReplayToAnEarlierRow",
                    {"--replay", "{dir}/table", "--iterations", "12"},
                    nullptr,
                    0,
                    "agrees with the table's row of iteration 12\n",
                    TStdout::File,
                    "Количество итераций\t12\n",
                    ReplayTable},
        CommandCase{"ReplayBeyondTheTable",
                    {"--replay", "{dir}/table", "--iterations", "31"},
                    nullptr,
                    0,
                    "note: the table has no row of iteration 31: nothing compared",
                    TStdout::File,
                    "Количество итераций\t31\n",
                    ReplayTable},
        CommandCase{"ReplayDiffers",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    1,
                    "error: the replay differs from the table in column 2, Время (ModelTime), of iteration 30: the "
                    "table has '1.",
                    TStdout::File,
                    "Количество итераций\t30\n",
                    [](const TSimFolder& dir) { return MakeReplayTable(dir, LastTimeOff); }},
        CommandCase{"ReplayDiffersInTheExcelForm",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    1,
                    "column 2, Время (ModelTime), of iteration 30: the table has '1,",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) { return MakeReplayTable(dir, LastTimeOff, true); }},
        CommandCase{"ReplayOfAResumedRun",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "error: '" /* the path */,
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // A table without a seed line is how a run that began from a saved state
                        // shows itself, so removing the line is enough to make one.
                        return MakeReplayTable(dir, [](std::string& text) { ReplaceFirst(text, "# seed=7\r\n", ""); });
                    },
                    [](const TSimFolder& dir) {
                        // `message` can hold one fixed text, and here the folder's path stands
                        // before the part that matters. The rest is therefore looked up in the
                        // child's stderr, kept as a file in the folder.
                        const std::string err = MolvexTest::ReadWholeFile(dir.File("stderr"));
                        return err.find("the run was resumed from a saved run; replay it with --resume") ==
                                       std::string::npos
                                   ? err
                                   : NothingRan(dir);
                    }},
        CommandCase{"ReplayUnitOfAnother",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "line 1: VesselSize is in cm, not 'mm'",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // The first "06 cm" at a line end is that of VesselSize, whose value ends
                        // in the exponent -06. The CR in the pattern keeps it from matching inside
                        // a longer text.
                        return MakeReplayTable(dir,
                                               [](std::string& text) { ReplaceFirst(text, "06 cm\r", "06 mm\r"); });
                    },
                    NothingRan},
        CommandCase{"ReplayUnitMissing",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "line 1: VesselSize is in cm, and the line gives no unit",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Takes out the blank and the unit but leaves the number and the line end
                        // whole, so the missing unit is the one thing to object to.
                        return MakeReplayTable(dir, [](std::string& text) { ReplaceFirst(text, "06 cm\r", "06\r"); });
                    }},
        CommandCase{"ReplayUnitOfAPureNumber",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "DeltaEk has no unit, not 'cm'",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Puts a unit on a parameter that has none, the opposite of the two rows
                        // before.
                        return MakeReplayTable(
                            dir, [](std::string& text) { ReplaceFirst(text, "DeltaEk=0", "DeltaEk=0 cm"); });
                    }},
        CommandCase{"ReplayUnknownParameter",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "line 1: unknown parameter 'Radius'",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) { text.insert(0, "# Radius=5\r\n"); });
                    }},
        CommandCase{"ReplayParameterTwice",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "line 2: VesselSize given twice, first on line 1",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) {
                            text.insert(text.find('\n') + 1, text.substr(0, text.find('\n') + 1));
                        });
                    }},
        CommandCase{"ReplaySeedTwice",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "seed given twice",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) {
                            // The second seed differs from the first, so taking either one
                            // silently would give a run that could be wrong.
                            ReplaceFirst(text, "# seed=7\r\n", "# seed=7\r\n# seed=8\r\n");
                        });
                    }},
        CommandCase{"ReplayValueNotFinite",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "line 2: bad value for R0: 'inf' (expected a finite real",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir,
                                               [](std::string& text) { ReplaceFirst(text, "R0=4e-08", "R0=inf"); });
                    }},
        CommandCase{"ReplayChoiceOutOfRange",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "bad value for Method: '3' (allowed: 0 to 2)",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // 3 is the first value above the allowed range of 0 to 2, and the same
                        // text is expected as for --set.
                        return MakeReplayTable(dir,
                                               [](std::string& text) { ReplaceFirst(text, "Method=0", "Method=3"); });
                    }},
        CommandCase{"ReplayParameterMissing",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "no Mass before the header",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) {
                            const std::size_t at = text.find("# Mass=");
                            // The length runs from "# Mass=" up to and including the newline, so
                            // the line vanishes entirely and leaves no blank one that could be
                            // refused instead.
                            text.erase(at, text.find('\n', at) + 1 - at);
                        });
                    }},
        CommandCase{"ReplayBadChange",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "unknown change 'Shake'",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) {
                            // The added change has a valid form and a valid iteration, 5, ahead of
                            // the existing one at 10. Its name is what is left to refuse.
                            ReplaceFirst(text, "# seed=7\r\n", "# seed=7\r\n# event=5 Shake\r\n");
                        });
                    }},
        CommandCase{"ReplayCommentNotAnAssignment",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "line 1: expected NAME=VALUE, not 'saved by hand'",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // A comment without "=" is an error and not skipped, so free notes cannot
                        // stand among the parameters.
                        return MakeReplayTable(dir, [](std::string& text) { text.insert(0, "# saved by hand\r\n"); });
                    }},
        CommandCase{"ReplayTableWithoutComments",
                    {"--replay", "{dir}/recorded"},
                    nullptr,
                    2,
                    "line 1: the header has no run's parameters before it",
                    TStdout::File,
                    "",
                    ReplayTable},
        CommandCase{"ReplayChangesColumnMissing",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "the header has 23 columns, the run's table 24",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Only the header loses its last column, going from 24 to 23; the rows
                        // keep theirs. The header is judged against the run's own table before any
                        // row is.
                        return MakeReplayTable(dir,
                                               [](std::string& text) { ReplaceFirst(text, ",\"Изменения\"", ""); });
                    }},
        CommandCase{"ReplayRowCut",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "a row of 3 fields, the header has 24",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) {
                            // "\r\n30," is 5 characters, so 9 keeps 4 characters of the time after
                            // it. With the "," added next, the last row has three fields: the
                            // iteration, a shortened time and an empty one.
                            text.resize(text.rfind("\r\n30,") + 9);
                            text += ",\r\n";
                        });
                    }},
        CommandCase{"ReplayQuoteOutOfPlace",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "a quote out of place",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Without its closing quote the field runs on to the next quote in the
                        // header, which then stands where no quote may be.
                        return MakeReplayTable(dir,
                                               [](std::string& text) { ReplaceFirst(text, "\"Время\"", "\"Время"); });
                    }},
        CommandCase{"ReplayRowsOutOfOrder",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "iteration 1 after iteration 30",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        return MakeReplayTable(dir, [](std::string& text) {
                            // Appends a copy of the row of iteration 1. Its start is 2 past the
                            // line end before it, and the distance between the two line ends
                            // equals the row's length with its own CR LF: in "\r\n1,a\r\n2,b" they
                            // are 5 apart, which gives "1,a\r\n".
                            text += text.substr(text.find("\r\n1,") + 2, text.find("\r\n2,") - text.find("\r\n1,"));
                        });
                    }},
        CommandCase{"ReplayNoRows",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "the table has no rows",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Keeps everything up to the header's own line end, so comments and header
                        // are complete and the rows alone are absent.
                        return MakeReplayTable(dir, [](std::string& text) { text.resize(text.find("\r\n1,") + 2); });
                    }},
        CommandCase{"ReplayEndsInItsComments",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "the file ends before the table's header",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // Ends the file after the last parameter line, before the seed, the change
                        // and the header.
                        return MakeReplayTable(dir, [](std::string& text) { text.resize(text.find("# seed")); });
                    }},
        CommandCase{"ReplayRawBytes",
                    {"--replay", "{dir}/table"},
                    nullptr,
                    2,
                    "unknown parameter '\\x01\\xff\\x1b[2J'",
                    TStdout::File,
                    "",
                    [](const TSimFolder& dir) {
                        // The "=1" gives the line the form of an assignment, so the bytes are
                        // taken as a parameter's name and quoted in the message in escaped form.
                        return MakeReplayTable(dir,
                                               [](std::string& text) { text.insert(0, "# \x01\xff\x1b[2J=1\r\n"); });
                    }},
        CommandCase{"ReplayMissingFile",
                    {"--replay", "{dir}/none"},
                    nullptr,
                    2,
                    "none': no such file",
                    TStdout::File,
                    "",
                    nullptr,
                    NothingRan},
        CommandCase{"ReplayOfAFolder", {"--replay", "{dir}/"}, nullptr, 2, "not a regular file"},
        CommandCase{"ReplayGivenTwice", {"--replay", "a", "--replay", "b"}, nullptr, 2, "--replay may be given once"},
        CommandCase{"ReplayCsvOverItsTable",
                    {"--replay", "{dir}/table", "--csv", "{dir}/table"},
                    nullptr,
                    2,
                    "--csv would overwrite the file of --replay",
                    TStdout::File,
                    "",
                    ReplayTable,
                    NothingRan},
        CommandCase{
            "ReplayWithSet", {"--set", "R0=4e-8", "--replay", "t"}, nullptr, 2, "from its table: not with --set"},
        CommandCase{"ReplayWithPreset",
                    {"--replay", "t", "--preset", MOLVEX_PRESETS "/1-rarefied-gas.preset"},
                    nullptr,
                    2,
                    "not with --preset"},
        CommandCase{"ReplayWithState", {"--replay", "t"}, FullState.c_str(), 2, "not with --state"},
        CommandCase{"ReplayWithResume", {"--replay", "t", "--resume", "r"}, nullptr, 2, "not with --resume"},
        CommandCase{"ReplayWithSeed", {"--seed", "1", "--replay", "t"}, nullptr, 2, "not with --seed"},
        CommandCase{"ReplayWithEvents",
                    {"--replay", "{dir}/table", "--events", "{dir}/events"},
                    nullptr,
                    2,
                    "not with --events",
                    TStdout::File,
                    "",
                    ReplayTable},
        CommandCase{"ReplayInASweep",
                    {"--replay", "t", "--sweep", "R0=3e-8:4e-8:2"},
                    nullptr,
                    2,
                    "--replay replays a single run"},
        // Molecules that left: status and output as they were, one warning.
        CommandCase{"MoleculeLeaves",
                    {"--iterations", "3", "--seed", "1"},
                    OneLeaves.c_str(),
                    0,
                    "warning: 1 molecule left the vessel, the first in iteration 2\n",
                    TStdout::File,
                    "Состояние работы\t1\n"}),
    TestRows::RowName);

// A run with wall hits, energy supply and the second-order method on the hexagonal start; the
// readouts and the dump as this seed gave them before the run control was split into its steps.
TEST(SimRun, FixedSeedGivesItsKnownOutput)
{
    // The expected numbers below belong to exactly these arguments: changing the seed, the length
    // or a setting here means recording all three results anew.
    TSimFolder dir;
    const TSimResult result = dir.Run({"--seed", "7", "--iterations", "300", "--set", "StepKind=0", "--set",
                                       "BaseTimeStep=5e-14", "--set", "StartEk=5", "--set", "DeltaEk=0.01", "--set",
                                       "MaxEl=0.5", "--set", "Method=1", "--set", "FormKind=1", "--dump"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    std::string readouts;
    std::string accumulators;
    // The offset basis of the 64-bit FNV-1a hash; the multiplier below is its prime. Unsigned
    // arithmetic wraps on overflow, which the hash relies on.
    std::uint64_t moleculeHash = 0xcbf29ce484222325u;
    // Set until the first molecule line was hashed, so that newlines go between lines and none
    // goes before the first or after the last.
    bool firstMolecule = true;
    while (std::getline(lines, line)) {
        // Lines are sorted by their form: a "molecule " prefix goes into the hash, a tab marks a
        // readout, and the rest are accumulators. The prefix is tested first, so a molecule line
        // is hashed whatever it contains.
        if (line.rfind("molecule ", 0) == 0) {
            // FNV-1a over the molecule lines joined by newlines.
            if (!firstMolecule) moleculeHash = (moleculeHash ^ '\n') * 0x100000001b3u;
            firstMolecule = false;
            // Through unsigned char, since a negative char would be sign-extended to 64 bits and
            // change the upper part of the hash as well.
            for (const unsigned char c : line) moleculeHash = (moleculeHash ^ c) * 0x100000001b3u;
        } else if (line.find('\t') != std::string::npos) {
            // The clock-based readouts differ from run to run.
            if (line.rfind("Системное время", 0) != 0 && line.rfind("Производительность", 0) != 0 &&
                line.rfind("iterations_per_second", 0) != 0)
                readouts += line + "\n";
        } else {
            accumulators += line + "\n";
        }
    }
    // Compared as one text, so order, names and digits all count. The values can be checked
    // against each other: 300 steps of 5E-14 make the time 1.5E-11, the kinetic 5.8058 and
    // potential 0.0104 make the total 5.8162, and 1 liquid and 99 gas molecules make 100.
    EXPECT_EQ(readouts, "Время\t1.5E-11\n"
                        "Шаг по времени\t5E-14\n"
                        "Ср. скорость\t33356.8799686384\n"
                        "Кв. скорость\t1485299335.58789\n"
                        "Дисперсия\t372617894.345743\n"
                        "Кинетическая энергия\t5.80580827098394\n"
                        "Потенциальная энергия\t0.0103770937207116\n"
                        "Полная энергия\t5.81618536470465\n"
                        "Подведенная энергия\t0.065504430283104\n"
                        "Полная температура\t1161.20370698739\n"
                        "Давление на стенки\t17.5218242184863\n"
                        "Количество жидкости\t1\n"
                        "Количество газа\t99\n"
                        "Температура жидкости\t12.1182272393276\n"
                        "Температура газа\t1172.81063102525\n"
                        "Частота столкновений\t1.21666666666667E18\n"
                        "Столкновения\t73\n"
                        "Мин. расстояние\t3.53585114588028E-8\n"
                        "Количество итераций\t300\n"
                        "Состояние работы\t0\n");
    // Hexadecimal floats show each value to its last bit, so a change too small for the rounded
    // readouts still fails here. Up to 16 hexadecimal digits are 64 bits of mantissa, the extended
    // precision of x86. 0xa.3d70a3d70a3d70ap-10 is about 10.24 / 1024, the 0.01 given for DeltaEk,
    // and Iteration is 301 because it names the next one after 300.
    EXPECT_EQ(accumulators, "ModelTime 0x8.3f0ff48d85b8036p-39\n"
                            "TimeStep 0xe.12e13424bb40e13p-48\n"
                            "MinDistance 0x9.7dd18307bdcd32fp-28\n"
                            "SumSpeed 0xc.b981ffcc9e01282p+18\n"
                            "SumSpeedSqr 0x8.a544bb3db286ddp+34\n"
                            "TotalEk 0x8.d03e7bb975a7befp-39\n"
                            "TotalEp 0x8.10c1f70082df41ap-48\n"
                            "LiquidEk 0xf.11c5f34aafb41bep-53\n"
                            "GasEk 0x8.d00234a1a87d002p-39\n"
                            "SuppliedEnergy 0xc.ba65b3263ca75b2p-46\n"
                            "DeltaEk 0xa.3d70a3d70a3d70ap-10\n"
                            "LiquidCount 1\n"
                            "GasCount 99\n"
                            "WallHits 73\n"
                            "RunError 0\n"
                            "Iteration 301\n");
    // One number stands for all molecule lines. A mismatch says that some molecule differs but not
    // which; the dump itself has to be compared for that.
    EXPECT_EQ(moleculeHash, 0x5112f68fbb37ee13u);
}

// Roff or wrapped text as one line of words: "\-" is "-", font changes and "\," "\/" are
// nothing, any run of blanks is one space.
std::string Words(const std::string& text)
{
    // Bringing the documents to one form lets a phrase be found wherever its lines were wrapped.
    // For example "\fB\-\-seed\fR" followed by a newline and "N" becomes "--seed N".
    std::string words;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // compare takes at most 2 characters and fewer at the end of the text, so a lone backslash
        // in last place matches none of the escapes and is copied.
        if (text.compare(i, 2, "\\-") == 0) {
            words += '-';
            // The loop's own step skips the backslash, and this one the character after it.
            ++i;
        } else if (text.compare(i, 2, "\\f") == 0) {
            // Skips three characters together with the loop's step: the backslash, the "f" and a
            // font name of one letter.
            i += 2;
        } else if (text.compare(i, 2, "\\,") == 0 || text.compare(i, 2, "\\/") == 0) {
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
            // A blank is added only after a word, so leading blanks vanish and a run of them
            // leaves one; blanks at the very end leave one space.
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += text[i];
        }
    }
    return words;
}

// --help, the man page made from it and the README say the same: every option and parameter,
// and the exit statuses with their meanings.
// `word` in `text` with no letter, digit or "-" on either side.
bool ContainsWord(const std::string& text, std::string_view word)
{
    // "-" counts as part of a word because option names contain it: "--seed" is not found in
    // "--seed-file". The cast is needed since isalnum is undefined for negative values, which
    // bytes of UTF-8 text can have as char.
    const auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    // The search resumes one character after a rejected match and not at the end of the text, so
    // "R0" is still found when "R01" comes before it.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        // The tests for the text's two ends come first and keep the neighbour from being read
        // outside it; a word at either end has nothing there to join it.
        if ((at == 0 || !inWord(text[at - 1])) && (end == text.size() || !inWord(text[end]))) return true;
    }
    return false;
}

// Runs the same three checks on each document, named by the parameter, so a failure tells which of
// them fell behind.
class SimDocument : public testing::TestWithParam<const char*> {
protected:
    std::string Text() const
    {
        // The parameter is a const char*, so it is wrapped in a string: comparing the pointers
        // would compare addresses and not names.
        if (std::string(GetParam()) == "README") return MolvexTest::ReadWholeFile(MOLVEX_README);
        if (std::string(GetParam()) == "ManPage") return MolvexTest::ReadWholeFile(MOLVEX_SIM_MAN_PAGE);
        // Any other name means the text of --help, taken from the program itself at each call.
        TSimFolder dir;
        const TSimResult result = dir.Run({"--help"});
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // has to return a text. After a failure the checks go on with whatever was printed.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return result.out;
    }
};

TEST_P(SimDocument, ListsEveryOption)
{
    const std::string words = Words(Text());
    // The names come from the table of options itself, so an option added there fails this test
    // until all three documents mention it.
    for (const MolvexSim::TSimOption& option : MolvexSim::SimOptions())
        EXPECT_TRUE(ContainsWord(words, option.Name)) << option.Name;
}

TEST_P(SimDocument, ListsEveryParameter)
{
    // Parameter names are short, such as R0 or U0, so a plain search could find one inside a
    // longer word; ContainsWord requires it to stand alone.
    const std::string words = Words(Text());
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields)
        EXPECT_TRUE(ContainsWord(words, field.Name)) << field.Name;
}

TEST_P(SimDocument, ListsEveryExitStatus)
{
    const std::string words = Words(Text());
    for (const MolvexSim::TExitStatusText& entry : MolvexSim::ExitStatusTexts)
        EXPECT_NE(words.find(std::string(entry.Meaning)), std::string::npos) << entry.Meaning;
}

// The values serve both as the choice in Text and as test names, so a new document needs a name of
// letters and digits and its own branch there.
INSTANTIATE_TEST_SUITE_P(Documents, SimDocument, testing::Values("Help", "ManPage", "README"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
