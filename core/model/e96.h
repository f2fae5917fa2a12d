#pragma once
// 1% (E96) preferred resistor values.

namespace tempnet {

// The range closest_e96 rounds, ohms.
inline constexpr double e96_lowest = 10, e96_highest = 1000000;

// Nearest E96 value in ohms, or -1.0 below 10, above 1 000 000 or NaN.
double closest_e96(double x);

// RB1 from 301k..976k and its E96 partner RB2 whose ratio divides by
// `cells`; writes -1.0 to both when no pair exists (cells <= 1 or NaN).
void find_battery_divider(double cells, double& rb1, double& rb2);

}  // namespace tempnet
