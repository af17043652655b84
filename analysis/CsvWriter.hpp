#pragma once

#include "Controls.hpp"
#include "Model.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace MolvexAnalysis {

// The two forms a table is saved in.
enum class TCsvDialect {
    Standard,     // RFC 4180: "," between fields, "." in numbers, CRLF, quoted header
    ExcelRussian, // UTF-8 with BOM, ";" between fields, the user's decimal separator, CRLF
};

// A caption in the program's own language (Russian) in the words of the table's reader: the
// window's translation when it speaks another.
using TCaptionWords = std::function<std::string(std::string_view russian)>;

// Lines of one CSV table in one dialect. Numbers are written as the readout labels write them,
// so that a value read back equals what the window showed.
class TCsvFormat {
public:
    // `userSeparator` is the decimal separator of the Excel dialect; the standard one uses ".".
    // Without `words` the captions stay as given.
    TCsvFormat(TCsvDialect dialect, char userSeparator, TCaptionWords words = {});

    // What a file starts with before its header: the BOM of the Excel dialect, else nothing.
    std::string Preamble() const;
    // The header line of the names in the reader's words: every name quoted in the standard
    // dialect, quoted where needed otherwise.
    std::string HeaderLine(const std::vector<std::string>& names) const;
    // A caption written in a data field (a method's name), in the reader's words.
    std::string Caption(std::string_view russian) const;
    // A data line of ready texts, each quoted where it holds a separator, quote or line break.
    std::string DataLine(const std::vector<std::string>& fields) const;

    // A readout's value as its label shows it, with this dialect's decimal separator.
    std::string Readout(MolvexMain::TReadout readout, MolvexCore::Real value) const;
    // A real in the readouts' general format, with this dialect's decimal separator.
    std::string Number(MolvexCore::Real value) const;

    char FieldSeparator() const { return fieldSeparator_; }
    char DecimalSeparator() const { return decimalSeparator_; }

private:
    std::string Field(std::string_view text, bool forceQuotes) const;

    TCsvDialect dialect_;
    char fieldSeparator_;
    char decimalSeparator_;
    TCaptionWords words_;
};

// The header names of a recording: "Итерация", then the 22 readout captions in screen order.
std::vector<std::string> ReadoutHeader();

} // namespace MolvexAnalysis
