#pragma once
// Linear least squares by the normal equations: y = a0 + a1*v1 + ... + an*vn.
namespace tempnet {

// Row i, columns 0..10: the normal-equation matrix; column 11: its right side.
struct LeastSquares {
    int n = 1;  // regressors, 1..10
    double m[11][12] = {};
};

// Clears the sums for n regressors (held to 1..10).
void least_squares_reset(LeastSquares& acc, int n);
// Adds the observation v: v[0] = y, v[1..n] the regressors.
void least_squares_add(LeastSquares& acc, const double* v);
// Solves a copy of the sums by Gauss-Jordan elimination without pivoting
// into v[0..n] = a0..an. False when a pivot was zero (that coefficient is 0).
bool least_squares_solve(const LeastSquares& acc, double* v);
// The smallest pivot of the sums' matrix scaled to a unit diagonal: 1 for
// regressors that are orthogonal, 0 (or below 0 from rounding) for ones
// that depend on each other, so the solution means nothing.
double least_squares_conditioning(const LeastSquares& acc);

// The one update of the sums for an observation, with N regressors and the
// right side in column B of `a` (a LeastSquares matrix, or a smaller copy of
// its used part that the compiler can keep in registers). Each element gets
// the same operations in the same order whichever matrix holds it.
template <int N, int B, class Matrix>
inline void add_observation(Matrix& a, const double* v) {
    a[0][0] = a[0][0] + 1;
    a[0][B] = a[0][B] + v[0];
#pragma GCC unroll 10
    for (int i = 1; i <= N; ++i) {
        a[0][i] = a[0][i] + v[i];
        a[i][0] = a[i][0] + v[i];
    }
#pragma GCC unroll 10
    for (int i = 1; i <= N; ++i) {
        a[i][B] = a[i][B] + v[0] * v[i];
#pragma GCC unroll 10
        for (int j = 1; j <= N; ++j) a[i][j] = a[i][j] + v[i] * v[j];
    }
}

}  // namespace tempnet
