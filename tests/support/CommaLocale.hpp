#pragma once

#include <clocale>
#include <string>

// Puts the C library's numbers under a locale whose decimal separator is a comma for the scope,
// when the machine has one, to show that a conversion does not depend on it.
class CommaLocaleScope {
public:
    CommaLocaleScope() : saved_(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = true;
                break;
            }
    }
    ~CommaLocaleScope() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;

    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};
