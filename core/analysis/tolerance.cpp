/*
 * Runs the tolerance analyses over the model's corners. worst_case and worst_threshold_error go
 * through the 2^k corners that corner() builds from the variables with a nonzero tolerance.
 * sensitivity moves one variable at a time, and best_pair searches series resistor pairs by their
 * worst threshold error. analyse_tolerance turns the percent settings into fractions once and
 * hands the same deviations to all four analyses, passing the worst-case ranges to monte_carlo as
 * its starting bins.
 */
#include "core/analysis/tolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tempnet {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Half-width of best_pair's search in series steps: 13 x 13 = 169 pairs are tried.
constexpr int pair_steps = 6;

// The variables that have a tolerance, in their order.
std::vector<int> active_variables(const Deviations& tolerances, bool thresholds_only) {
    std::vector<int> v;
    for (int i = 0; i < tolerance_variable_count; ++i) {
        // RB1/RB2 move neither LTF nor TCO.
        if (thresholds_only && (i == tv_rb1 || i == tv_rb2)) continue;
        // A variable with zero tolerance is skipped, which halves the number of corners for each
        // one left out.
        if (tolerances[static_cast<std::size_t>(i)] != 0) v.push_back(i);
    }
    return v;
}

double threshold_error(const ToleranceBase& b, const Thresholds& t) {
    const double e = std::fmax(std::fabs(t.ltf - b.ltf_target), std::fabs(t.tco - b.tco_target));
    // A corner with either threshold undefined counts as infinitely bad, so it dominates the
    // maximum and best_pair never prefers it.
    return std::isnan(t.ltf) || std::isnan(t.tco) ? inf : e;
}

}  // namespace

WorstCase worst_case(const ToleranceBase& b, const Deviations& tolerances) {
    const std::vector<int> active = active_variables(tolerances, false);
    WorstCase w;
    // For example, all 12 variables with a tolerance give 4096 corners.
    w.corners = 1L << active.size();
    std::array<bool, tolerance_figure_count> undefined{};
    // Each range starts empty so the first corner sets it. fmin and fmax pass over NaN, which is
    // why undefined figures are tracked separately.
    for (Range& r : w.figures) r = {inf, -inf};
    for (unsigned long mask = 0; mask < static_cast<unsigned long>(w.corners); ++mask) {
        const FigureSet f = toleranced_figures(b, corner(tolerances, active, mask));
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (std::isnan(f[i])) undefined[i] = true;
            w.figures[i].min = std::fmin(w.figures[i].min, f[i]);
            w.figures[i].max = std::fmax(w.figures[i].max, f[i]);
        }
    }
    // One undefined corner turns the whole figure's range into NaN rather than leaving it partial.
    for (std::size_t i = 0; i < undefined.size(); ++i)
        if (undefined[i]) w.figures[i] = {nan, nan};
    return w;
}

// n <= 0 gives the whole interval 0 to 1. For example, k = 0 of n = 100 gives 0 to about 0.037.
Range wilson_interval(long k, long n) {
    if (n <= 0) return {0, 1};
    const double z = 1.959963984540054;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(k) / nn;
    const double z2 = z * z;
    const double denominator = 1 + z2 / nn;
    const double centre = (p + z2 / (2 * nn)) / denominator;
    const double half = z * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / denominator;
    // All or none: the interval reaches 1 or 0 exactly.
    return {k == 0 ? 0.0 : std::fmax(0.0, centre - half), k == n ? 1.0 : std::fmin(1.0, centre + half)};
}

std::vector<Sensitivity> sensitivity(const ToleranceBase& b, const Deviations& tolerances) {
    // The nominal board, every deviation zero.
    const Thresholds nominal = toleranced_thresholds(b, Deviations{});
    std::vector<Sensitivity> s;
    for (int i = 0; i < tolerance_variable_count; ++i) {
        Deviations d{};
        // Only this variable moves, to its + end; a variable with zero tolerance stays in the list
        // with zero change.
        d[static_cast<std::size_t>(i)] = tolerances[static_cast<std::size_t>(i)];
        const Thresholds t = toleranced_thresholds(b, d);
        s.push_back({i, t.ltf - nominal.ltf, t.tco - nominal.tco});
    }
    auto size = [](const Sensitivity& x) { return std::fmax(std::fabs(x.ltf), std::fabs(x.tco)); };
    // The sort is stable, so equal changes keep variable order.
    std::stable_sort(s.begin(), s.end(), [&](const Sensitivity& x, const Sensitivity& y) { return size(x) > size(y); });
    return s;
}

double worst_threshold_error(const ToleranceBase& b, const Deviations& tolerances) {
    const std::vector<int> active = active_variables(tolerances, true);
    // With no active variables, the single mask 0 is the nominal board; an undefined nominal
    // threshold makes the result infinite.
    double worst = 0;
    for (unsigned long mask = 0; mask < (1UL << active.size()); ++mask)
        worst = std::fmax(worst, threshold_error(b, toleranced_thresholds(b, corner(tolerances, active, mask))));
    return worst;
}

BestPair best_pair(const ToleranceBase& b, const Deviations& tolerances, ResistorSeries series) {
    BestPair p;
    p.series = series;
    const std::optional<long> n1 = nearest_step(series, b.rt1_calculated);
    const std::optional<long> n2 = nearest_step(series, b.rt2_calculated);
    if (!n1 || !n2) {
        p.rt1 = p.rt2 = p.nearest_rt1 = p.nearest_rt2 = p.worst_error = p.nearest_worst_error = nan;
        return p;
    }
    p.found = true;
    p.nearest_rt1 = step_value(series, *n1);
    p.nearest_rt2 = step_value(series, *n2);
    p.nearest_worst_error = worst_threshold_error(with_rt(b, p.nearest_rt1, p.nearest_rt2), tolerances);
    // Starting from infinity with a strict <, the first minimum in RT1-outer, RT2-inner order is
    // kept.
    p.worst_error = inf;
    for (long i = *n1 - pair_steps; i <= *n1 + pair_steps; ++i) {
        for (long j = *n2 - pair_steps; j <= *n2 + pair_steps; ++j) {
            const double rt1 = step_value(series, i), rt2 = step_value(series, j);
            const double e = worst_threshold_error(with_rt(b, rt1, rt2), tolerances);
            if (e < p.worst_error) {
                p.worst_error = e;
                p.rt1 = rt1;
                p.rt2 = rt2;
            }
        }
    }
    if (p.worst_error == inf) {
        // No pair gives both thresholds anywhere: keep the nearest one.
        p.rt1 = p.nearest_rt1;
        p.rt2 = p.nearest_rt2;
    }
    return p;
}

ToleranceAnalysis analyse_tolerance(const ToleranceBase& b, const ToleranceSettings& s) {
    const Deviations t = variable_tolerances(s.tolerances);
    ToleranceAnalysis a;
    a.worst = worst_case(b, t);
    a.monte_carlo = monte_carlo(b, t, a.worst.figures, s.monte_carlo);
    a.sensitivity = sensitivity(b, t);
    a.best = best_pair(b, t, s.series);
    return a;
}

const char* tolerance_problem(double percent) {
    // NaN is checked first because every comparison with it is false. The last test refuses 50
    // itself and +infinity.
    if (std::isnan(percent)) return "is not a number";
    if (percent < 0) return "is negative";
    if (!(percent < 50)) return "is not below 50 %";
    return "";
}

}  // namespace tempnet
