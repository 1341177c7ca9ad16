#include "core/Rounding.h"

#include <cmath>

double RoundTo2(double value) {
    // long double is the x86 80-bit format: the product is exact enough that
    // a typed half (0.125) stays a half and goes to the even cent.
    return static_cast<double>(nearbyintl(static_cast<long double>(value) * 100.0L) / 100);
}
