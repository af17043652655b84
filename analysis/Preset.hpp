#pragma once

#include "Parameters.hpp"
#include "StartPanelFill.hpp"

#include <map>
#include <stdexcept>
#include <string>

namespace MolvexAnalysis {

// What a reader of one language sees of a preset.
struct TPresetWords {
    std::string Title;
    std::string Description; // paragraphs separated by "\n"
};

// A ready scenario: a title, a few lines for the class, and every parameter as the texts a user
// would type, with the values the start panel converts them to. The title and the
// description are in the program's own language (Russian), and in others as translated.
struct TPreset {
    std::string Title;
    std::string Description;                          // paragraphs separated by "\n"
    std::map<std::string, TPresetWords> Translations; // by language code: "en"
    MolvexMain::TModelParameters Parameters;
    TParameterTexts Texts;

    // In `language` ("en", "ru"), each of the two as far as it is translated, else in Russian.
    TPresetWords WordsIn(const std::string& language) const;
};

class TPresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Title=...", "Description=..." (repeated: lines of a paragraph, an empty one between two) and
// "NAME=VALUE" for every parameter once; blank lines and lines starting with "#" are skipped.
// "Title.en=..." and "Description.en=..." are the same in the language of that two-letter code;
// a language given a description is given a title too. molvex-sim reads the parameters only.
// A real's text must be one the start panel accepts with "." as its separator, so that applying
// it to the window and running it without one give the same value.
// Throws TPresetError("line N: ...").
TPreset ParsePreset(const std::string& text);
// The message begins with the path, quoted.
TPreset ReadPreset(const std::string& path);

} // namespace MolvexAnalysis
