#pragma once
#include <QString>

namespace db {
// The general format with up to 15 significant digits: "." as separator, no
// trailing zeros, -0 as "0", exponent form only where the plain form would need
// more than 15 digits (12.5 -> "12.5", 3.0 -> "3", 0.1 + 0.2 -> "0.3").
QString FormatGeneral(double value);
}  // namespace db
