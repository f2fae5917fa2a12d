/*
 * Fits 1/(t + 273) = C0 + C1·ln r + C2·(ln r)³ to lines holding a temperature and a resistance.
 * fit_thermistor reads a file in chunks and fit_thermistor_text splits a string; both feed each
 * line to FitAccumulator::add_line, and then call finish. Each valid point adds to the
 * normal-equation sums in LeastSquares and is kept as (t, ln r) in blocks. finish solves a copy of
 * the sums by Gauss–Jordan elimination and replays the stored points for the residual statistics.
 */
#include "thermistor_fit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "number_format.h"

namespace tempnet {

// Mode -1 clears, mode 0 adds one observation (v[0] the fitted value, v[1..n] the terms, with a
// constant term in row and column 0), mode 1 solves and writes the n + 1 coefficients to v; false
// on a zero pivot.
bool least_squares_fit(LeastSquares& acc, int n, double* v, int mode) {
    if (n < 1) n = 1;
    if (n > 10) n = 10;
    acc.n = n;
    auto& a = acc.m;
    // Column 11 holds the right-hand sides, past the eleven coefficient columns.
    constexpr int b = 11;
    bool pivots_ok = true;
    switch (mode) {
    case -1:
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 11; ++j) a[i][j] = 0;
        break;
    case 0:
        a[0][0] = a[0][0] + 1;
        a[0][b] = a[0][b] + v[0];
        for (int i = 1; i <= n; ++i) {
            a[0][i] = a[0][i] + v[i];
            a[i][0] = a[i][0] + v[i];
        }
        for (int i = 1; i <= n; ++i) {
            a[i][b] = a[i][b] + v[0] * v[i];
            for (int j = 1; j <= n; ++j) a[i][j] = a[i][j] + v[i] * v[j];
        }
        break;
    case 1:
        for (int i = 0; i <= n; ++i) {
            // No row swapping: a zero diagonal skips the row, and its coefficient becomes 0 below.
            if (a[i][i] == 0) {
                pivots_ok = false;
                continue;
            }
            for (int j = 0; j <= n; ++j) {
                if (j == i) continue;
                acc.factor = (-a[j][i]) / a[i][i];
                // Clears column i in every other row, leaving a diagonal system.
                for (int k = 0; k <= n; ++k) a[j][k] = a[j][k] + acc.factor * a[i][k];
                a[j][b] = a[j][b] + acc.factor * a[i][b];
            }
        }
        for (int i = 0; i <= n; ++i) {
            if (a[i][i] != 0) {
                v[i] = a[i][b] / a[i][i];
            } else {
                v[i] = 0;
                pivots_ok = false;
            }
        }
        break;
    default:
        break;
    }
    return pivots_ok;
}

bool scan_data_line(std::string_view line, double& t, double& r) {
    const char* end = line.data() + line.size();
    const char* p = scan_double(line.data(), end, t);
    return p && scan_double(p, end, r);
}

namespace {

// Points per block; new blocks are added without moving the stored points.
constexpr long long block_points = 32768;

// least_squares_fit mode 0 written out for n = 2, element for element the
// same sums: the fit's inner loop runs once per data line.
inline void add_observation_n2(LeastSquares& acc, const double* v) {
    auto& a = acc.m;
    acc.n = 2;
    a[0][0] = a[0][0] + 1;
    a[0][11] = a[0][11] + v[0];
    a[0][1] = a[0][1] + v[1];
    a[1][0] = a[1][0] + v[1];
    a[0][2] = a[0][2] + v[2];
    a[2][0] = a[2][0] + v[2];
    a[1][11] = a[1][11] + v[0] * v[1];
    a[1][1] = a[1][1] + v[1] * v[1];
    a[1][2] = a[1][2] + v[1] * v[2];
    a[2][11] = a[2][11] + v[0] * v[2];
    a[2][1] = a[2][1] + v[2] * v[1];
    a[2][2] = a[2][2] + v[2] * v[2];
}

}  // namespace

FitAccumulator::FitAccumulator() {
    double v[3] = {};
    least_squares_fit(acc, 2, v, -1);
}

void FitAccumulator::add_point(double t, double r) {
    // Not measurements: the logarithm or 1/(T + 273) has no meaning there.
    if (!(r > 0) || !(t > -273) || !std::isfinite(t) || !std::isfinite(r)) return;
    double v[3];
    // For t = 25 and r = 10000: v[0] = 1/298 ≈ 0.003356, L ≈ 9.2103, v[2] ≈ 781.3.
    v[0] = 1 / (273 + t);
    const double L = std::log(r);
    v[1] = L;
    v[2] = (L * L) * L;
    add_observation_n2(acc, v);
    const long long slot = count % block_points;
    // A new block at count 0, 32768, 65536, …; its uninitialised slots are each written before
    // they are read.
    if (slot == 0) blocks.push_back(std::make_unique_for_overwrite<double[]>(2 * block_points));
    double* pair = blocks.back().get() + 2 * slot;
    pair[0] = t;
    pair[1] = L;
    ++count;
}

void FitAccumulator::add_line(std::string_view line) {
    double t, r;
    // Lines not starting with two numbers, such as headings, are skipped; text after the second
    // number is ignored.
    if (scan_data_line(line, t, r)) add_point(t, r);
}

FitResult FitAccumulator::finish() const {
    FitResult res;
    res.data_lines = count;
    // Three coefficients need at least three points; the message reads "Only 1 data line found" or
    // "Only 2 data lines found".
    if (count < 3) {
        res.reason = "Only " + std::to_string(count) + " data line" + (count == 1 ? "" : "s") +
                     " found: at least 3 are needed";
        return res;
    }
    // Solving a copy keeps the sums intact, so finish stays const.
    LeastSquares solver = acc;
    double v[3] = {};
    if (!least_squares_fit(solver, 2, v, 1)) {
        res.reason = "The data do not determine three coefficients (zero pivot)";
        return res;
    }
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        res.reason = "The calculated coefficients are not finite numbers";
        return res;
    }
    const double c0 = v[0], c1 = v[1], c2 = v[2];
    double s = 0, q = 0, max_error = 0;
    for (long long i = 0; i < count; ++i) {
        // Point i lies in block i / 32768, at offset 2·(i % 32768).
        const double* pair = blocks[static_cast<std::size_t>(i / block_points)].get() + 2 * (i % block_points);
        const double t = pair[0];
        const double L = pair[1];
        const double d = ((L * L) * c2 + c1) * L + c0;
        const double tf = 1 / d - 273;
        // Residual in degrees: measured minus fitted temperature.
        const double r = t - tf;
        s = s + r;
        q = q + r * r;
        max_error = std::fmax(max_error, std::fabs(r));
    }
    const double n = static_cast<double>(count);
    // Equal residuals can leave a tiny negative variance after rounding.
    const double variance = (n * q - s * s) / (n * (n - 1));
    res.std_res = variance > 0 ? std::sqrt(variance) : 0;
    // A NaN variance fails variance > 0, so it is put back rather than shown as 0.
    if (std::isnan(variance)) res.std_res = variance;
    res.C0 = c0;
    res.C1 = c1;
    res.C2 = c2;
    res.max_error = max_error;
    res.ok = true;
    return res;
}

FitResult fit_thermistor_text(std::string_view text) {
    FitAccumulator fit;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        // A last line without a newline is still fitted; pos then passes the end.
        fit.add_line(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return fit.finish();
}

FitResult fit_thermistor(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        FitResult res;
        res.reason = "\a\nCan not open file " + path + "\n";
        res.exit_status = 255;
        return res;
    }
    FitAccumulator fit;
    std::vector<char> buf(1 << 16);
    std::size_t held = 0;  // bytes of an unfinished line at the buffer's start
    for (;;) {
        // A line filling the whole buffer doubles it: a 70000-byte line grows it from 65536 to
        // 131072.
        if (held == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the buffer
        const std::size_t got = std::fread(buf.data() + held, 1, buf.size() - held, f);
        const std::size_t filled = held + got;
        const char* p = buf.data();
        const char* end = buf.data() + filled;
        for (;;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nl) break;
            fit.add_line(std::string_view(p, static_cast<std::size_t>(nl - p)));
            p = nl + 1;
        }
        // The unfinished line left after the last newline.
        held = static_cast<std::size_t>(end - p);
        // A read of nothing ends the file; a final line without a newline is still fitted.
        if (got == 0) {
            if (held) fit.add_line(std::string_view(p, held));
            break;
        }
        // Moves the unfinished line to the front so the next read completes it.
        std::memmove(buf.data(), p, held);
    }
    std::fclose(f);
    return fit.finish();
}

}  // namespace tempnet
