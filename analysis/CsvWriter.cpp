/*
 * Turns captions, texts and reals into the lines of a CSV table. The constructor settles both
 * separators, and the later calls, which are const, read them. Header and data lines go through
 * Field for quoting, while Readout and Number only make texts, which the caller then passes to
 * DataLine.
 */
#include "CsvWriter.hpp"

#include "NumberFormat.hpp"
#include "Readouts.hpp"

#include <utility>

namespace MolvexAnalysis {

// The standard dialect takes no notice of `userSeparator`; with Excel the test below can be met by
// ';' alone, which then becomes '.'.
TCsvFormat::TCsvFormat(TCsvDialect dialect, char userSeparator, TCaptionWords words)
    : dialect_(dialect), fieldSeparator_(dialect == TCsvDialect::Standard ? ',' : ';'),
      decimalSeparator_(dialect == TCsvDialect::Standard ? '.' : userSeparator), words_(std::move(words))
{
    // A decimal comma under a comma field separator would split every number in two.
    if (decimalSeparator_ == fieldSeparator_) decimalSeparator_ = '.';
}

std::string TCsvFormat::Preamble() const { return dialect_ == TCsvDialect::ExcelRussian ? "\xEF\xBB\xBF" : ""; }

std::string TCsvFormat::Field(std::string_view text, bool forceQuotes) const
{
    // The dialect's own separator decides: 1,5 stays bare under ';' and is quoted under ','.
    const bool needs = forceQuotes || text.find_first_of(std::string{fieldSeparator_, '"', '\r', '\n'}) != text.npos;
    if (!needs) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside is doubled, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string TCsvFormat::HeaderLine(const std::vector<std::string>& names) const
{
    std::string line;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) line += fieldSeparator_;
        // Put into the reader's words before quoting, since a translation may hold a separator the
        // Russian lacks.
        line += Field(Caption(names[k]), dialect_ == TCsvDialect::Standard);
    }
    return line + "\r\n";
}

std::string TCsvFormat::Caption(std::string_view russian) const
{
    return words_ ? words_(russian) : std::string(russian);
}

std::string TCsvFormat::DataLine(const std::vector<std::string>& fields) const
{
    std::string line;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) line += fieldSeparator_;
        line += Field(fields[k], false);
    }
    return line + "\r\n";
}

std::string TCsvFormat::Readout(MolvexMain::TReadout readout, MolvexCore::Real value) const
{
    return MolvexMain::ReadoutText(readout, value, decimalSeparator_);
}

std::string TCsvFormat::Number(MolvexCore::Real value) const
{
    return MolvexMain::FormatGeneral(value, decimalSeparator_);
}

std::vector<std::string> ReadoutHeader()
{
    std::vector<std::string> names{"Итерация"};
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k)
        names.emplace_back(MolvexMain::CaptionOf(static_cast<MolvexMain::TReadout>(k)));
    return names;
}

} // namespace MolvexAnalysis
