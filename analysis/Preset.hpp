#pragma once

#include "Parameters.hpp"
#include "StartPanelFill.hpp"

#include <stdexcept>
#include <string>

namespace MolvexAnalysis {

// A ready scenario: a title, a few lines for the class, and every parameter as the texts
// a user would type, with the values the start panel converts them to.
struct TPreset {
    std::string Title;
    std::string Description; // paragraphs separated by "\n"
    MolvexMain::TModelParameters Parameters;
    TParameterTexts Texts;
};

class TPresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Title=...", "Description=..." (repeated: lines of a paragraph, an empty one between two) and
// "NAME=VALUE" for every parameter once; blank lines and lines starting with "#" are skipped.
// A real's text must be one the start panel accepts with "." as its separator, so that applying
// it to the window and running it without one give the same value.
// Throws TPresetError("line N: ...").
TPreset ParsePreset(const std::string& text);
// The message begins with the path, quoted.
TPreset ReadPreset(const std::string& path);

} // namespace MolvexAnalysis
