/*
 * Turns state text into one row per molecule and back, and copies rows into a model.
 * ParseStateText cuts a string and ReadStateFile a stream of bytes into lines, and both feed them
 * in order to a TStateParser, whose Finish hands out the rows only when none is lacking. Malformed
 * input throws TStateTextError, so a caller gets a complete set of rows or none.
 */
#include "StateText.hpp"

#include "QuotedText.hpp"
#include "RealText.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace MolvexAnalysis {

namespace {

constexpr const char* FieldNames[4] = {"X", "Y", "Vx", "Vy"};

std::string LineNumber(int line) { return "line " + std::to_string(line) + ": "; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line without its newline into its molecule's row.
TMoleculeStart ParseLine(std::string_view line, int number)
{
    if (line.size() > MaxStateLineLength)
        throw TStateTextError(LineNumber(number) + "longer than " + std::to_string(MaxStateLineLength) + " characters");
    std::string_view fields[4];
    int count = 0;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (count < 4) fields[count] = line.substr(start, i - start);
        ++count;
    }
    if (count != 4)
        throw TStateTextError(LineNumber(number) + std::to_string(count) + (count == 1 ? " field" : " fields") +
                              ", expected 4 (X Y Vx Vy)");
    MolvexCore::Real values[4];
    for (int k = 0; k < 4; ++k) {
        const std::optional<MolvexCore::Real> value = ParseRealText(fields[k]);
        if (!value)
            throw TStateTextError(LineNumber(number) + FieldNames[k] +
                                  " is not a finite real: " + QuotedForMessage(fields[k]));
        values[k] = *value;
    }
    return {values[0], values[1], values[2], values[3]};
}

// Lines arrive one at a time, each with or without its newline; the last one may lack it.
class TStateParser {
public:
    void Line(std::string_view line)
    {
        // Counting first makes lines_ the number used in messages, from 1, and lines_ - 1 the row.
        // The limit is tested before the write, which keeps the index inside rows_.
        ++lines_;
        if (lines_ > MolvexCore::MoleculeCount)
            throw TStateTextError(LineNumber(lines_) + "more than " + std::to_string(MolvexCore::MoleculeCount) +
                                  " lines");
        rows_[static_cast<std::size_t>(lines_ - 1)] = ParseLine(line, lines_);
    }
    TStateRows Finish() const
    {
        // Only too few lines can be left to refuse here, since Line throws on the first one in
        // excess.
        if (lines_ < MolvexCore::MoleculeCount)
            throw TStateTextError("fewer than " + std::to_string(MolvexCore::MoleculeCount) + " lines (" +
                                  std::to_string(lines_) + " found)");
        return rows_;
    }

private:
    int lines_ = 0;
    TStateRows rows_{};
};

// Owns a descriptor and closes it on every way out of the scope, exceptions included. A negative
// one, from a failed open, is held but not closed. Copying is deleted because two owners would
// close the same descriptor twice.
class TFile {
public:
    explicit TFile(int fd) : fd_(fd) {}
    ~TFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

TStateRows ParseStateText(std::string_view text)
{
    TStateParser parser;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.Line(text.substr(0, end));
        // A final newline leaves nothing behind it and so adds no line, while "\n\n" at the end
        // passes on one empty line, which is refused. The npos case needs its own branch: npos + 1
        // wraps to 0 and would take the same text again.
        text = end == text.npos ? std::string_view{} : text.substr(end + 1);
    }
    return parser.Finish();
}

TStateRows ReadStateFile(const std::string& path)
{
    const std::string name = "state file " + QuotedForMessage(path, 4096);
    // Non-blocking, so that opening a pipe without a writer does not wait for one.
    const TFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Fd() < 0) throw TStateTextError("cannot open " + name + ": " + std::strerror(errno));
    struct stat status {};
    // Asked of the open descriptor, not of the path, so the kind tested is that of the file read
    // below even if the path is replaced meanwhile.
    if (::fstat(file.Fd(), &status) != 0) throw TStateTextError("cannot read " + name + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw TStateTextError(name + " is a directory");
    if (!S_ISREG(status.st_mode)) throw TStateTextError(name + " is not a regular file");

    TStateParser parser;
    std::string line;
    // One byte past the longest line is enough to know that a line is too long.
    line.reserve(MaxStateLineLength + 1);
    char buffer[4096];
    try {
        while (true) {
            const ssize_t got = ::read(file.Fd(), buffer, sizeof buffer);
            if (got < 0) {
                // A signal arrived before any byte was read; nothing is lost and the read is
                // repeated.
                if (errno == EINTR) continue;
                throw TStateTextError(std::string("cannot read: ") + std::strerror(errno));
            }
            if (got == 0) break;
            for (ssize_t k = 0; k < got; ++k) {
                if (buffer[k] == '\n') {
                    parser.Line(line);
                    line.clear();
                } else if (line.size() <= MaxStateLineLength) {
                    line += buffer[k];
                } else {
                    // The line already holds 257 characters, one over the limit, so this call
                    // throws and the text kept never grows further.
                    parser.Line(line); // refuses it as too long
                }
            }
        }
        // An empty remainder means that the input ended with a newline or had no bytes at all; it
        // is not a line.
        if (!line.empty()) parser.Line(line);
        return parser.Finish();
    } catch (const TStateTextError& error) {
        throw TStateTextError(name + ", " + error.what());
    }
}

std::string StateTextOf(const TStateRows& rows)
{
    std::string text;
    for (const TMoleculeStart& row : rows) {
        char line[160];
        // Hexadecimal digits write the binary value without rounding. The L modifier requires the
        // row's reals to be long double.
        const int length = std::snprintf(line, sizeof line, "%La %La %La %La\n", row.X, row.Y, row.Vx, row.Vy);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

void PutState(const TStateRows& rows, MolvexCore::TModel& model)
{
    // Row 0 goes to molecule 1. Only position and velocity are set; whatever else the model holds
    // stays as it was.
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const TMoleculeStart& row = rows[static_cast<std::size_t>(i - 1)];
        MolvexCore::TMoleculeState& s = model.Molecules[i].Cur;
        s.X = row.X;
        s.Y = row.Y;
        s.Vx = row.Vx;
        s.Vy = row.Vy;
    }
}

} // namespace MolvexAnalysis
