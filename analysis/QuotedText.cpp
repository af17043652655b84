/*
 * Builds the quoted text in one pass over the bytes, so that whatever comes in, the result is
 * printable ASCII on one line.
 */
#include "QuotedText.hpp"

namespace MolvexAnalysis {

std::string QuotedForMessage(std::string_view text, std::size_t limit)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const bool cut = text.size() > limit;
    if (cut) text = text.substr(0, limit);
    std::string quoted = "'";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xd0 would be negative and index outside Hex; as
        // unsigned it gives "\xd0".
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            quoted += '\\';
            quoted += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += Hex[byte >> 4];
            quoted += Hex[byte & 15];
        }
    }
    quoted += '\'';
    if (cut) quoted += "...";
    return quoted;
}

} // namespace MolvexAnalysis
