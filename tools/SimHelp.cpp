/*
 * Builds the usage and version texts as strings and leaves printing them to the caller. HelpText
 * walks the tables of options, parameter fields and exit statuses, so a new entry there appears
 * without a change here. Row lays out the entries of all three tables, and Shortest writes the
 * defaults of real parameters. The paragraphs between the tables are fixed text and have to be
 * kept in step with the program by hand.
 */
#include "SimHelp.hpp"

#include "Parameters.hpp"
#include "ProgramInfo.hpp"
#include "SimExitStatus.hpp"
#include "SimOptions.hpp"

#include <charconv>
#include <string_view>

namespace MolvexSim {

namespace {

// The shortest text that reads back to the same bits.
std::string Shortest(MolvexCore::Real value)
{
    // The shortest form of an 80-bit real needs at most 21 digits besides sign, point and
    // exponent, so 64 characters are enough and the error code is not checked.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero; result.ptr marks the end.
    return std::string(text, result.ptr);
}

// "  left   text", the text starting in column `column` (or on the next line if left is too
// long) and wrapped at word boundaries to fit 79 columns.
void Row(std::string& out, std::string_view left, std::string_view text, std::size_t column)
{
    constexpr std::size_t Width = 79;
    std::string line = "  ";
    line += left;
    // The size already counts the two leading blanks, and two more must separate the parts: with
    // column 24, a left part of 20 characters still shares its line, one of 21 does not.
    if (line.size() + 2 > column) {
        out += line + "\n";
        line.clear();
    }
    line.resize(column, ' ');
    // From here on used equals the length of line.
    std::size_t used = column;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // Wraps only when the line already holds a word, so a word too long for the width gets a
        // line to itself instead of leaving an empty one before it. At used 70, a word of 8
        // characters ends exactly at 79 and stays; one of 9 moves down.
        if (used > column && used + 1 + word.size() > Width) {
            out += line + "\n";
            line.assign(column, ' ');
            used = column;
        }
        if (used > column) line += ' ', ++used;
        line += word;
        used += word.size();
        // Without a further blank this was the last word, and the emptied text ends the loop.
        text = space == text.npos ? std::string_view{} : text.substr(space + 1);
    }
    out += line + "\n";
}

} // namespace

std::string HelpText()
{
    std::string out = "Usage: molvex-sim [OPTION]...\n"
                      "Run the molecular model of 100 molecules in a square vessel without a window and\n"
                      "print its 22 readouts as the window shows them.\n\n"
                      "Options:\n";
    for (const TSimOption& option : SimOptions()) {
        std::string left(option.Name);
        if (!option.Argument.empty()) left += " " + std::string(option.Argument);
        std::string text(option.Help);
        if (option.Default != nullptr) text += " (default: " + option.Default() + ")";
        Row(out, left, text, 24);
    }

    out += "\nParameters:\n";
    const MolvexMain::TModelParameters defaults = MolvexMain::DefaultParameters();
    for (const MolvexMain::TParameterField& field : MolvexMain::ParameterFields) {
        std::string text(field.Meaning);
        text += " (";
        if (!field.Unit.empty()) text += std::string(field.Unit) + ", ";
        // A field without a RealMember is taken as an integer one, so its IntegerMember must be
        // set. Only integer fields show their range.
        if (field.RealMember != nullptr)
            text += "default: " + Shortest(defaults.*field.RealMember) + ")";
        else
            text += std::to_string(field.Low) + " to " + std::to_string(field.High) +
                    ", default: " + std::to_string(defaults.*field.IntegerMember) + ")";
        Row(out, field.Name, text, 16);
    }

    out += "\nValues:\n"
           "  A real is written with '.' as the decimal point and an optional exponent\n"
           "  (2.1587e-22), or as a hexadecimal float as %La prints it (0x8p-3); no blanks,\n"
           "  no nan or inf, nothing beyond the finite range of the 80-bit extended type.\n"
           "  Integers are decimal. The same holds for the reals of a state file, whose\n"
           "  fields are separated by blanks or tabs.\n"
           "\nOutput:\n"
           "  One line per readout, caption TAB value, with the decimal separator of the\n"
           "  locale, then iterations_per_second TAB the speed. A run in which molecules\n"
           "  left the vessel adds a line starting \"warning:\" on stderr; every error is a\n"
           "  line starting \"error:\" on stderr.\n"
           "\nFiles:\n"
           "  Every file is checked before the run: two outputs naming one file, or an\n"
           "  output naming an input, are a bad command line, however the names are spelled.\n"
           "  Every value of a saved run is read by its rules: finite reals, a positive\n"
           "  mass, choices and counts within their ranges. Its last line is a checksum: a\n"
           "  file changed after it was saved is refused, one without the line (written by\n"
           "  hand) is read by the rules alone.\n"
           "\nExit status:\n";
    // TExitStatus is an unscoped enum over int, so to_string prints its number.
    for (const TExitStatusText& entry : ExitStatusTexts) Row(out, std::to_string(entry.Status), entry.Meaning, 6);
    out += "  SIGINT or SIGTERM ends a single run between two iterations: the readouts are\n"
           "  printed, --save writes the state reached (a checkpoint --resume continues\n"
           "  exactly), and the program ends by the same signal.\n";
    return out;
}

std::string VersionText()
{
    return std::string("molvex-sim (") + MolvexMain::ProgramTitle + ") " + MolvexMain::ProgramVersion + "\n";
}

} // namespace MolvexSim
