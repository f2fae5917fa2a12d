#include "core/model/e96.h"

#include <cmath>

namespace tempnet {
namespace {

// One decade of E96 plus 100.0 so every value has an upper neighbour.
constexpr int e96_per_decade = 96;
constexpr double decade_top = 100;
constexpr double e96_table[e96_per_decade + 1] = {
    10.0, 10.2, 10.5, 10.7, 11.0, 11.3, 11.5, 11.8, 12.1, 12.4, 12.7, 13.0, 13.3, 13.7, 14.0, 14.3,
    14.7, 15.0, 15.4, 15.8, 16.2, 16.5, 16.9, 17.4, 17.8, 18.2, 18.7, 19.1, 19.6, 20.0, 20.5, 21.0,
    21.5, 22.1, 22.6, 23.2, 23.7, 24.3, 24.9, 25.5, 26.1, 26.7, 27.4, 28.0, 28.7, 29.4, 30.1, 30.9,
    31.6, 32.4, 33.2, 34.0, 34.8, 35.7, 36.5, 37.4, 38.3, 39.2, 40.2, 41.2, 42.2, 43.2, 44.2, 45.3,
    46.4, 47.5, 48.7, 49.9, 51.1, 52.3, 53.6, 54.9, 56.2, 57.6, 59.0, 60.4, 61.9, 63.4, 64.9, 66.5,
    68.1, 69.8, 71.5, 73.2, 75.0, 76.8, 78.7, 80.6, 82.5, 84.5, 86.6, 88.7, 90.9, 93.1, 95.3, 97.6,
    100.0};

}  // namespace

double closest_e96(double x) {
    if (!(x >= e96_lowest) || x > e96_highest) return -1.0;
    double s = 1;
    while (x / s > decade_top) s *= 10;
    const double d = x / s;
    int i = 1;
    while (i < e96_per_decade && !(d < e96_table[i])) ++i;
    if (d - e96_table[i - 1] <= e96_table[i] - d) return e96_table[i - 1] * s;
    return e96_table[i] * s;
}

// RB1's candidates: table entries 46..95 times 10 000, 301 000 to 976 000 ohms.
constexpr int rb1_first = 46, rb1_last = 95;
constexpr double rb1_scale = 10000;
// Larger than any ratio error, so the first candidate is taken.
constexpr double no_error_yet = 10000;

void find_battery_divider(double cells, double& rb1, double& rb2) {
    double best_error = no_error_yet;
    double best_rb1 = -1.0, best_rb2 = -1.0;
    for (int i = rb1_first; i <= rb1_last; ++i) {
        const double r_1 = e96_table[i] * rb1_scale;
        const double r_2 = closest_e96(r_1 / (cells - 1));
        if (r_2 > 0) {
            const double error = std::fabs(cells - (r_2 + r_1) / r_2);
            // An equal error keeps the smaller RB1 found first.
            if (error < best_error) {
                best_error = error;
                best_rb1 = r_1;
                best_rb2 = r_2;
            }
        }
    }
    rb1 = best_rb1;
    rb2 = best_rb2;
}

}  // namespace tempnet
