#pragma once
// Thermistors as data sheets give them: R25 and a beta value.
#include "core/fit/thermistor_fit.h"
#include "core/model/thermistor_model.h"

namespace tempnet {

// The curve's range, degrees C: a charger's whole range and then some.
inline constexpr double beta_curve_from = -40, beta_curve_to = 125;

// R(T) = R25 * exp(B * (1/T - 1/T25)), kelvin counted from 273.15 as data
// sheets count it.
double beta_curve_res(double r25, double beta, double t);

// The model's coefficients fitted by the library's fit to the beta curve,
// one point a degree over beta_curve_from..beta_curve_to. A beta curve has
// one B: B25/50, B25/85 or B25/100 given, it is the same curve.
FitResult fit_beta_curve(double r25, double beta);

// The model's beta between 25 degrees C and t2 as data sheets define it:
// ln(R25 / R(t2)) / (1/298.15 - 1/(t2 + 273.15)).
double datasheet_beta(const Coefficients& C, double t2 = 85);

}  // namespace tempnet
