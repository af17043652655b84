// The field conversions and the runner's reals on any bytes: no crash, no hang, and wherever a
// grammar accepts a text, the value is the one a plain strtold reads from it, bit for bit.
#include "Conversions.hpp"
#include "RealText.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An accepted real against strtold on the same text. strtold wants a digit where the grammar
// lets a lone point stand for zero (".", "-.e5"): there the value must be a zero.
void CheckReal(const std::string& text, long double value)
{
    char* end = nullptr;
    const long double plain = strtold_l(text.c_str(), &end, CLocale());
    if (end == text.c_str() + text.size()) {
        if (!SameBits(plain, value)) std::abort();
    } else if (value != 0 || text.find_first_of("0123456789") < text.find_first_of("eE")) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const char separator : {'.', ','}) {
        try {
            const long double value = MolvexMain::StrToFloat(text, separator);
            std::string c = Trimmed(text);
            if (separator == ',') {
                // "1.5" is no number with a comma separator, so a point here is the comma's.
                if (c.find('.') != std::string::npos) std::abort();
                for (char& ch : c)
                    if (ch == ',') ch = '.';
            }
            CheckReal(c, value);
        } catch (const MolvexMain::TConversionError&) {
        }
    }

    if (const std::optional<long double> value = MolvexAnalysis::ParseRealText(text)) CheckReal(text, *value);

    try {
        const std::int32_t value = MolvexMain::StrToInt(text);
        const std::string c = Trimmed(text);
        if (c.find_first_of("$xX") == std::string::npos) {
            errno = 0;
            char* end = nullptr;
            const long long plain = std::strtoll(c.c_str(), &end, 10);
            if (end != c.c_str() + c.size() || errno != 0 || plain != value) std::abort();
        }
    } catch (const MolvexMain::TConversionError&) {
    }
    return 0;
}
