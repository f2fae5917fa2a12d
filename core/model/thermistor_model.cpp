/*
 * Converts between resistance and temperature with the three-coefficient model. thermistor_temp
 * evaluates the model directly. thermistor_res inverts the cubic in L = ln R, first with Cardano's
 * formula and otherwise with Newton's method. beta_25_85 is built on thermistor_res. The kelvin
 * offset is 273 throughout, not 273.15.
 */
#include "core/model/thermistor_model.h"

#include <cmath>
#include <limits>

namespace tempnet {

// Zero is returned directly because log(0) is minus infinity.
double cube_root(double x) {
    if (x == 0) return 0;
    if (x > 0) return std::exp(std::log(x) / 3);
    return -std::exp(std::log(-x) / 3);
}

double thermistor_temp(const Coefficients& C, double r) {
    const double L = std::log(r);
    const double d = C[0] + L * ((L * L) * C[2] + C[1]);
    return 1 / d - 273;
}

namespace {

// Newton's method on C2*L^3 + C1*L + k from the root of C1*L + k: for the
// small C[2] of real thermistors it converges in a few steps.
double nearest_root_res(const Coefficients& C, double tk) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double k = C[0] - 1 / tk;
    // With no linear term the cubic is C2*L^3 + k = 0, which is solved in closed form.
    if (C[1] == 0) {
        if (C[2] == 0) return nan;
        return std::exp(std::cbrt(-k / C[2]));
    }
    double L = -k / C[1];
    for (int i = 0; i < 100; ++i) {
        const double f = (C[2] * L * L + C[1]) * L + k;
        const double slope = 3 * C[2] * L * L + C[1];
        if (slope == 0 || !std::isfinite(f)) return nan;
        const double step = f / slope;
        L -= step;
        // Stops once the step is within a few units of rounding of L; 100 steps without reaching
        // that give NaN.
        if (std::fabs(step) <= 4 * std::numeric_limits<double>::epsilon() * std::fmax(1.0, std::fabs(L)))
            return std::exp(L);
    }
    return nan;
}

}  // namespace

double thermistor_res(const Coefficients& C, double t) {
    const double tk = 273 + t;
    // A negative radicand, possible when C[1] < 0, makes sqrt NaN; the NaN check below then hands
    // the case to Newton's method.
    if (C[2] > 0) {
        const double b = ((C[0] - 1 / tk) * 0.5) / C[2];
        const double a = C[1] / (C[2] * 3);
        const double c = std::sqrt((a * a) * a + b * b);
        const double u = cube_root(c - b);
        const double v = cube_root(c + b);
        // Dividing the cubic by C2 gives L^3 + 3aL + 2b = 0, whose real root is cbrt(c - b) -
        // cbrt(c + b).
        const double r = std::exp(u - v);
        if (!std::isnan(r)) return r;
    }
    return nearest_root_res(C, tk);
}

double beta_25_85(const Coefficients& C) {
    return std::log(thermistor_res(C, 25) / thermistor_res(C, 85)) / (1.0 / 298 - 1.0 / 358);
}

}  // namespace tempnet
