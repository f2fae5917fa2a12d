/*
 * Gives a thermistor's resistance on the data-sheet beta curve, fits the model to that curve at
 * one point per degree from -40 to 125 degrees C (166 points), and recovers a beta from the
 * model's own resistances.
 */
#include "core/fit/beta_curve.h"

#include <cmath>

namespace tempnet {

namespace {
constexpr double kelvin = 273.15;
}

double beta_curve_res(double r25, double beta, double t) {
    return r25 * std::exp(beta * (1 / (t + kelvin) - 1 / (25 + kelvin)));
}

FitResult fit_beta_curve(double r25, double beta) {
    FitAccumulator fit;
    for (double t = beta_curve_from; t <= beta_curve_to; t += 1) fit.add_point(t, beta_curve_res(r25, beta, t));
    return fit.finish();
}

double datasheet_beta(const Coefficients& C, double t2) {
    return std::log(thermistor_res(C, 25) / thermistor_res(C, t2)) / (1 / (25 + kelvin) - 1 / (t2 + kelvin));
}

}  // namespace tempnet
