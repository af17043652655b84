#pragma once

#include "CsvWriter.hpp"

#include <QString>

#include <span>
#include <string>
#include <string_view>

namespace MolvexMain {

// The rooms below the window have no Qt, so their texts are in the program's own language
// (Russian): readout captions, the colours' names, the run buttons, the parameters, the methods,
// the CSV columns, the integrator test's notes. The window shows them in its language through this
// table, keyed by the Russian text; a text composed around numbers or names is matched against the
// table's patterns, its parts translated in turn; a text the table does not know is shown as it is.
QString Translated(std::string_view russian);
std::string TranslatedUtf8(std::string_view russian);

// The texts the table knows, as lupdate finds them; the tests hold the rooms' tables to it.
std::span<const char* const> QtFreeSourceTexts();
std::span<const char* const> QtFreeSourcePatterns();

// The CSV captions in the window's language.
MolvexAnalysis::TCaptionWords WindowCaptionWords();

} // namespace MolvexMain
