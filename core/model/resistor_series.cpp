/*
 * Maps resistances to and from step numbers in the E24, E48, E96 and E192 series, each stored as
 * one decade of three-digit values. table picks a series' decade. nearest_step scales a value into
 * 10..100, finds the nearest entry there and adds the decade count times the table size.
 * step_value undoes this with floor_div, so negative steps (values below 10 ohms) land in the
 * right decade. Step 0 is 10 ohms in every series, and adding one to a step always gives the next
 * value up in that series.
 */
#include "core/model/resistor_series.h"

#include <cmath>
#include <span>

namespace tempnet {
namespace {

// One decade of each series, in three digits.
constexpr int e24[24] = {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                         330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};
constexpr int e48[48] = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
                         215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
                         464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
// The same digits as e96_table in e96.cpp, times ten, so E96 steps round to the values closest_e96
// gives.
constexpr int e96[96] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                         147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                         215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                         316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                         464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                         681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
constexpr int e192[192] = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124, 126,
    127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160,
    162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
    205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328,
    332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530,
    536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

// Any value that is not e24, e48 or e96 falls through to E192, so the switch needs no default.
std::span<const int> table(ResistorSeries s) {
    switch (s) {
    case ResistorSeries::e24: return e24;
    case ResistorSeries::e48: return e48;
    case ResistorSeries::e96: return e96;
    case ResistorSeries::e192: break;
    }
    return e192;
}

// Rounds toward minus infinity, where C++ truncates toward zero: one is taken off when there is a
// remainder and the signs differ. For example, floor_div(-1, 96) is 0 - 1 = -1, so step -1 belongs
// to the decade below 10 ohms.
long floor_div(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Out-of-range enum values print as "E192", the same as table treats them.
std::string_view series_name(ResistorSeries s) {
    switch (s) {
    case ResistorSeries::e24: return "E24";
    case ResistorSeries::e48: return "E48";
    case ResistorSeries::e96: return "E96";
    case ResistorSeries::e192: break;
    }
    return "E192";
}

// Each name is checked for length first, then character by character. A lowercase 'e' may stand
// only where the name has 'E', and the digits must match exactly, so "e96" gives E96 while "E 96"
// and "e096" give none.
std::optional<ResistorSeries> series_from_name(std::string_view name) {
    for (ResistorSeries s : {ResistorSeries::e24, ResistorSeries::e48, ResistorSeries::e96, ResistorSeries::e192}) {
        const std::string_view n = series_name(s);
        if (name.size() != n.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size(); ++i)
            same = same && (name[i] == n[i] || (n[i] == 'E' && name[i] == 'e'));
        if (same) return s;
    }
    return std::nullopt;
}


// Zero, negatives, NaN and infinity are refused first; an infinite x would keep the scaling loop
// dividing for ever.
std::optional<long> nearest_step(ResistorSeries s, double x) {
    if (!(x > 0) || !std::isfinite(x)) return std::nullopt;
    const std::span<const int> t = table(s);
    const long n = static_cast<long>(t.size());
    // As closest_e96: the value scaled into 10..100 and compared there.
    long k = 0;
    // k counts decades. For x = 4700 the scale becomes 10 and then 100, so k = 2 and d = 47.0; for
    // x = 4.7 the scale becomes 0.1, so k = -1 and d = 47.
    double scale = 1;
    while (x / scale > 100) {
        scale *= 10;
        ++k;
    }
    while (x / scale < 10) {
        scale /= 10;
        --k;
    }
    const double d = x / scale;
    // i ends at the first entry above d, or at n when d is at or above the decade's last entry;
    // entry i-1 is then the one at or below d.
    long i = 1;
    while (i < n && !(d < t[static_cast<std::size_t>(i)] / 10.0)) ++i;
    const double lower = t[static_cast<std::size_t>(i - 1)] / 10.0;
    // Past the last entry, the next value up is 100, the first value of the next decade.
    const double upper = i < n ? t[static_cast<std::size_t>(i)] / 10.0 : 100.0;
    // Halfway goes to the lower value, and choosing index n gives k*n + n, the first step of the
    // next decade. For E96 with x = 4700, d = 47.0 lies between 46.4 and 47.5; 0.6 > 0.5, so i =
    // 65 and the step is 2*96 + 65 = 257.
    return k * n + (d - lower <= upper - d ? i - 1 : i);
}

// floor_div gives the decade k, and step - k*n gives an index in 0..n-1 even for negative steps.
// The three digits stand for ten times the value. Step 257 in E96: k = 2, m = 475, so 475 * 10 =
// 4750 ohms.
double step_value(ResistorSeries s, long step) {
    const std::span<const int> t = table(s);
    const long n = static_cast<long>(t.size());
    const long k = floor_div(step, n);
    const double m = t[static_cast<std::size_t>(step - k * n)];
    // Three digits times 10^(k-1): whole ohms multiply, fractions divide, so
    // the result is the double nearest the decimal value.
    if (k >= 1) return m * std::pow(10.0, static_cast<double>(k - 1));
    // For step 0, 100 / 10 = 10 ohms; for step -1 in E96, k = -1 and m = 976, so 976 / 100 = 9.76
    // ohms.
    return m / std::pow(10.0, static_cast<double>(1 - k));
}

}  // namespace tempnet
