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
    // %G switches to the exponent form when the exponent is below -4; the
    // general format keeps plain decimals down to 1E-5 only as well, so keep it.
    char* e = std::strchr(buf, 'E');
    if (!e) return QString::fromLatin1(buf);
    // Exponent form: "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5".
    QString mant = QString::fromLatin1(buf, int(e - buf));
    int exp = std::atoi(e + 1);
    return mant + QLatin1Char('E') + QString::number(exp);
}

}  // namespace db
