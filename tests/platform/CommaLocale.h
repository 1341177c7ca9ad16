#pragma once
// Switches the C library to a locale whose decimal separator is a comma for
// the lifetime of the object (as QApplication does under such a LANG), and
// back afterwards. active() is false when the machine has no such locale; the
// test run under a comma-decimal locale (LOCPATH) always has one.

#include <clocale>
#include <cstring>
#include <string>

class CommaLocale {
public:
    CommaLocale() {
        const char* now = std::setlocale(LC_ALL, nullptr);
        saved_ = now ? now : "C";
        if (comma()) {
            active_ = true;
            return;
        }
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "ru_RU.UTF-8", "nl_NL.UTF-8", "it_IT.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) && comma()) {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, saved_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

private:
    static bool comma() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }
    std::string saved_;
    bool active_ = false;
};
