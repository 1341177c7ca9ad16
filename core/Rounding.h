#pragma once
// The one rounding of money to cents used by every booking: the value times
// 100 in extended precision, rounded to the nearest integer with exact halves
// to the even neighbour (the default rounding mode, never changed), divided
// by 100. So 0.125 gives 0.12 and 0.375 gives 0.38. Never std::round.

double RoundTo2(double value);
