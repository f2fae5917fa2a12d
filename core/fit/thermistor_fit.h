#pragma once
// Least-squares fit of the model's coefficients to temperature/resistance data.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/fit/fit_reader.h"
#include "core/fit/least_squares.h"

namespace tempnet {

struct FitResult {
    bool ok = false;
    double C0 = 0, C1 = 0, C2 = 0;
    double std_res = 0;       // sample standard deviation of T - fitted T, degrees C
    long long data_lines = 0; // lines used
    double max_error = 0;     // largest |T - fitted T|, degrees C
    std::string reason;       // why there are no coefficients
    int exit_status = 0;      // nonzero: the program ends with it (file cannot be opened)
};

// What a fit must give to describe a thermistor: refused outside these.
inline constexpr double fit_r25_least = 1, fit_r25_most = 100e6;       // ohms
inline constexpr double fit_beta_least = 500, fit_beta_most = 10000;  // B25/85, kelvin

// The first pass: the normal equations of 1/(T + 273) on ln R and (ln R)^3,
// and what the refusals need.
struct FitSums {
    LeastSquares acc;  // reset for 2 regressors
    long long count = 0;
    double t_min = HUGE_VAL, t_max = -HUGE_VAL;
    bool t_between = false;  // a temperature between t_min and t_max: three different ones
    double l_min = HUGE_VAL, l_max = -HUGE_VAL;  // ln R

    FitSums();
};

// Adds `count` (T, ln R) pairs in order.
void add_points(FitSums& sums, const double* pairs, std::size_t count);

// Feeds data lines one at a time, keeping their points for the residual pass.
struct FitAccumulator {
    FitSums sums;
    std::vector<double> pairs;  // (T, ln R)

    void add_line(std::string_view line);
    void add_point(double t, double r);
    FitResult finish() const;
};

// Fits the data file `path`; a file that cannot be opened gives exit_status 255.
// The result does not depend on the options: the sums run in file order.
FitResult fit_thermistor(const std::string& path);
FitResult fit_thermistor(const std::string& path, const FitReadOptions& options);
// Fits data already in memory.
FitResult fit_thermistor_text(std::string_view text);

}  // namespace tempnet
