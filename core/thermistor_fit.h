#pragma once
// Least-squares fit of the model's coefficients to temperature/resistance data.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tempnet {

// Normal equations of y = a0 + a1*v1 + ... + an*vn; column 11 is the right side.
struct LeastSquares {
    int n = 1;
    double m[11][12] = {};
    double factor = 0;
};

// mode -1 resets for n regressors, 0 adds observation v (v[0] = y), 1 solves
// into v[0..n] by Gauss-Jordan without pivoting. Returns false when the solve
// met a zero pivot (that coefficient is then 0).
bool least_squares_fit(LeastSquares& acc, int n, double* v, int mode);

// "%lf%lf" on one line: temperature then resistance.
bool scan_data_line(std::string_view line, double& t, double& r);

struct FitResult {
    bool ok = false;
    double C0 = 0, C1 = 0, C2 = 0;
    double std_res = 0;       // sample standard deviation of T - fitted T, degrees C
    long long data_lines = 0; // lines used
    double max_error = 0;     // largest |T - fitted T|, degrees C
    std::string reason;       // why there are no coefficients
    int exit_status = 0;      // nonzero: the program ends with it (file cannot be opened)
};

// Feeds data lines one at a time; keeps what the residual pass needs, so the
// data are read once.
struct FitAccumulator {
    LeastSquares acc;
    std::vector<std::unique_ptr<double[]>> blocks;  // (T, ln R) pairs
    long long count = 0;

    FitAccumulator();
    void add_line(std::string_view line);
    void add_point(double t, double r);
    FitResult finish() const;
};

// How fit_thermistor reads its file; the defaults suit any file.
struct FitReadOptions {
    int threads = 0;                      // parsing threads; 0: one per core for large files
    std::size_t chunk_bytes = 256 * 1024; // bytes per read
};

// Fits the data file `path`; a file that cannot be opened gives exit_status 255.
// The result does not depend on the options: the sums run in file order.
FitResult fit_thermistor(const std::string& path);
FitResult fit_thermistor(const std::string& path, const FitReadOptions& options);
// Fits data already in memory.
FitResult fit_thermistor_text(std::string_view text);

}  // namespace tempnet
