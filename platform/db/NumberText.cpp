#include "platform/db/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace db {

// std::to_chars never follows the C library's locale, unlike printf, which
// QApplication sets up from LANG/LC_* (a comma-decimal locale writes "12,35").
QString FormatGeneral(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    char* e = std::find(buf, r.ptr, 'e');
    int exp = 0;
    if (e != r.ptr) std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp);
    // The general format keeps 1E-5 up to 1E-4 plain (its exponent form begins
    // below 0.00001). The first significant digit is the fifth decimal there,
    // so 19 decimals hold 15 digits.
    if (e != r.ptr && exp == -5) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 19);
        char* end = r.ptr;
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
        return QString::fromLatin1(buf, int(end - buf));
    }
    if (e == r.ptr) return QString::fromLatin1(buf, int(r.ptr - buf));
    // Exponent form: "1.5e+20" -> "1.5E20", "1e-05" -> "1E-5".
    return QString::fromLatin1(buf, int(e - buf)) + QLatin1Char('E') + QString::number(exp);
}

}  // namespace db
