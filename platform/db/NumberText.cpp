#include "platform/db/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace db {

QString FormatGeneral(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    char* e = std::strchr(buf, 'E');
    // %G writes 1E-5 up to 1E-4 with an exponent; the general format keeps them
    // plain (its exponent form begins below 0.00001). The first significant
    // digit is the fifth decimal there, so 19 decimals hold 15 digits.
    if (e && std::atoi(e + 1) == -5) {
        std::snprintf(buf, sizeof buf, "%.19f", value);
        char* end = buf + std::strlen(buf);
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
        return QString::fromLatin1(buf, int(end - buf));
    }
    if (!e) return QString::fromLatin1(buf);
    // Exponent form: "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5".
    QString mant = QString::fromLatin1(buf, int(e - buf));
    int exp = std::atoi(e + 1);
    return mant + QLatin1Char('E') + QString::number(exp);
}

}  // namespace db
