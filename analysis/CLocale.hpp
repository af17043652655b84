#pragma once

#include <clocale>
#include <locale.h>

namespace MolvexAnalysis {

// The C library's numbers in the C locale on this thread for the scope: files written and read
// under a comma locale must keep their points.
class TCLocaleScope {
public:
    TCLocaleScope() : locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (locale_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(locale_);
    }
    ~TCLocaleScope()
    {
        if (locale_ == static_cast<locale_t>(nullptr)) return;
        uselocale(previous_);
        freelocale(locale_);
    }
    TCLocaleScope(const TCLocaleScope&) = delete;
    TCLocaleScope& operator=(const TCLocaleScope&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

} // namespace MolvexAnalysis
