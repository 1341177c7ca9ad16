#pragma once
#include <QString>

namespace db {
// The general format with up to 15 significant digits: "." as separator, no
// trailing zeros, -0 as "0", exponent form only for 16 or more integer digits
// and below 0.00001 (12.5 -> "12.5", 3.0 -> "3", 0.1 + 0.2 -> "0.3", 1E-6).
QString FormatGeneral(double value);
}  // namespace db
