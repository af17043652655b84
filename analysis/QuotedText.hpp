#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace MolvexAnalysis {

// Outside text as an error message may repeat it: in single quotes, every byte that is not
// printable ASCII (and the backslash and the quote) escaped as \xHH, \\ or \', and cut after
// `limit` bytes of the text with "..." after the closing quote.
std::string QuotedForMessage(std::string_view text, std::size_t limit = 40);

} // namespace MolvexAnalysis
