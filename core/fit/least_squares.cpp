/*
 * Collects the normal equations of a least-squares fit of n + 1 coefficients in the matrix m,
 * whose column 11 holds the right-hand side, then solves them and rates their conditioning. Call
 * reset first, then add once per observation, then solve or conditioning. add turns n into a
 * template argument, so each size runs its own fixed-size code.
 */
#include "core/fit/least_squares.h"

#include <cmath>

namespace tempnet {
namespace {

constexpr int rhs = 11;

template <int N>
void add_n(LeastSquares& acc, const double* v) {
    add_observation<N, rhs>(acc.m, v);
}

}  // namespace

void least_squares_reset(LeastSquares& acc, int n) {
    // n is clamped, so 0 becomes 1 and 15 becomes 10, and every loop up to n stays within the 11
    // rows.
    acc.n = n < 1 ? 1 : n > 10 ? 10 : n;
    for (auto& row : acc.m)
        for (double& x : row) x = 0;
}

void least_squares_add(LeastSquares& acc, const double* v) {
    switch (acc.n) {
    case 1: add_n<1>(acc, v); break;
    case 2: add_n<2>(acc, v); break;
    case 3: add_n<3>(acc, v); break;
    case 4: add_n<4>(acc, v); break;
    case 5: add_n<5>(acc, v); break;
    case 6: add_n<6>(acc, v); break;
    case 7: add_n<7>(acc, v); break;
    case 8: add_n<8>(acc, v); break;
    case 9: add_n<9>(acc, v); break;
    // After reset's clamp, only n = 10 reaches this case.
    default: add_n<10>(acc, v); break;
    }
}

bool least_squares_solve(const LeastSquares& acc, double* v) {
    const int n = acc.n;
    double a[11][12];
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 11; ++j) a[i][j] = acc.m[i][j];
    bool pivots_ok = true;
    // This is Gauss-Jordan elimination without row swaps: each pivot row clears its column from
    // every other row, leaving only a[i][i]. A zero pivot is skipped, that unknown comes out 0,
    // and the function returns false.
    for (int i = 0; i <= n; ++i) {
        if (a[i][i] == 0) {
            pivots_ok = false;
            continue;
        }
        for (int j = 0; j <= n; ++j) {
            if (j == i) continue;
            const double factor = (-a[j][i]) / a[i][i];
            for (int k = 0; k <= n; ++k) a[j][k] = a[j][k] + factor * a[i][k];
            a[j][rhs] = a[j][rhs] + factor * a[i][rhs];
        }
    }
    for (int i = 0; i <= n; ++i) {
        if (a[i][i] != 0) {
            v[i] = a[i][rhs] / a[i][i];
        } else {
            v[i] = 0;
            pivots_ok = false;
        }
    }
    return pivots_ok;
}

double least_squares_conditioning(const LeastSquares& acc) {
    const int n = acc.n;
    double s[11][11];
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // Dividing by the square roots of the diagonal makes every diagonal entry 1, so the
            // rating does not depend on the scale of each column.
            const double d = std::sqrt(acc.m[i][i]) * std::sqrt(acc.m[j][j]);
            if (!(d > 0) || !std::isfinite(d)) return 0;
            s[i][j] = acc.m[i][j] / d;
        }
    }
    // Elimination of a symmetric positive (semi)definite matrix: no pivoting needed.
    double smallest = 1;
    for (int i = 0; i <= n; ++i) {
        const double p = s[i][i];
        // Two identical columns leave the second pivot at 1 - 1 = 0, so 0 or less is returned as
        // soon as it appears. Otherwise the smallest pivot, at most 1, is returned.
        if (!(p > 0)) return p;
        smallest = std::fmin(smallest, p);
        for (int j = i + 1; j <= n; ++j) {
            const double f = s[j][i] / p;
            for (int k = i; k <= n; ++k) s[j][k] -= f * s[i][k];
        }
    }
    return smallest;
}

}  // namespace tempnet
