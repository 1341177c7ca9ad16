#pragma once
// For the lifetime of the object the calling thread formats and reads numbers
// in the C locale, whatever LC_NUMERIC the process has (QApplication takes it
// from the environment). For libraries that print numbers with printf, such as
// libxlsxwriter's cells; our own number texts never depend on the locale.

#include <locale.h>

class CNumbers {
public:
    CNumbers() {
        // The process's other categories stay as they are.
        if (locale_t base = duplocale(LC_GLOBAL_LOCALE)) {
            c_ = newlocale(LC_NUMERIC_MASK, "C", base);
            if (!c_) freelocale(base);
        }
        if (c_) previous_ = uselocale(c_);
    }
    ~CNumbers() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = LC_GLOBAL_LOCALE;
};
