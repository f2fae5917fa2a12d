#pragma once
// The thermistor model 1/(T + 273) = C[0] + C[1]*L + C[2]*L^3, L = ln R.
#include <array>

namespace tempnet {

using Coefficients = std::array<double, 3>;

// Signed real cube root through exp/log.
double cube_root(double x);
// Temperature in degrees C of the thermistor at resistance r ohms.
double thermistor_temp(const Coefficients& C, double r);
// Resistance in ohms at temperature t degrees C: Cardano's root where it
// exists, otherwise the root nearest the linear part's root (fits of real
// data give C[2] <= 0 easily). NaN only where the cubic has no usable root.
double thermistor_res(const Coefficients& C, double t);
// The data sheets' B25/85 from the model, with the guide's 273 offset:
// ln(R(25) / R(85)) / (1/298 - 1/358), in kelvin.
double beta_25_85(const Coefficients& C);

}  // namespace tempnet
