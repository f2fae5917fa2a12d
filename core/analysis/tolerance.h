#pragma once
// Tolerance analyses of a design (the model in core/analysis/tolerance_model.h):
//   worst_case      every corner (each variable at + or - its tolerance)
//   monte_carlo     N random boards: percentiles and the yield within a window
//   sensitivity     each variable alone at its + end
//   best_pair       the RT1/RT2 series pair whose worst case holds the targets best
// analyse_tolerance runs all four.
//
//   const ToleranceBase b = tolerance_base(run_design(record));
//   const ToleranceAnalysis a = analyse_tolerance(b, settings);
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/model/resistor_series.h"
#include "core/analysis/tolerance_model.h"

namespace tempnet {

struct Range {
    double min = 0, max = 0;
};
using FigureRanges = std::array<Range, tolerance_figure_count>;

struct WorstCase {
    FigureRanges figures;  // NaN where a corner gives no figure
    long corners = 0;      // 2^k for the k variables with a tolerance
};
WorstCase worst_case(const ToleranceBase& b, const Deviations& tolerances);

enum class Distribution { uniform, normal };  // normal: sigma = tolerance / 3

// The most boards a Monte Carlo runs (about a minute on one core), and the
// most threads per processor it may be asked for.
inline constexpr long max_monte_carlo_samples = 10'000'000;
inline constexpr unsigned monte_carlo_threads_per_core = 4;
// 1 to processors x 4.
unsigned max_monte_carlo_threads();

struct MonteCarloSettings {
    long samples = 100000;  // 0 to max_monte_carlo_samples; more are cut to it
    std::uint64_t seed = 1;
    Distribution distribution = Distribution::uniform;
    double window = 2;  // degrees C either side of the entered LTF and TCO
    int threads = 0;    // 0: one per core; the numbers do not depend on it (cut to max_monte_carlo_threads)
    // Called now and then with the boards done so far, from any of the threads
    // but never from two at once.
    std::function<void(long done, long total)> progress;
};

struct Percentiles {
    double min = 0, p0_135 = 0, p50 = 0, p99_865 = 0, max = 0;
};

struct MonteCarlo {
    std::array<Percentiles, tolerance_figure_count> figures;
    long boards = 0;
    long in_window = 0;        // LTF and TCO both within the window
    double yield = 0;          // in_window / boards
    double yield_low = 0, yield_high = 0;  // Wilson 95 % interval
    std::array<double, tolerance_figure_count> bin_width{};  // the percentiles are exact to half of it
    unsigned threads_wanted = 0, threads_used = 0;  // fewer used: the system would not start more
};

// Each figure is counted in bins, first laid over its worst-case range (`range`)
// at 0.001 (degrees C, degrees C/min) or 1e-5 V; boards beyond it widen the
// bins' reach, and only where the values met span more than a million bins do
// the bins grow wider. The percentiles are exact to half a bin, the minimum
// and maximum exactly; memory stays bounded whatever the tolerances and the
// threads.
MonteCarlo monte_carlo(const ToleranceBase& b, const Deviations& tolerances, const FigureRanges& range,
                       const MonteCarloSettings& s);

// Wilson score interval of k successes in n trials, z = 1.96 (95 %).
Range wilson_interval(long k, long n);

struct Sensitivity {
    int variable = 0;  // ToleranceVariable
    double ltf = 0, tco = 0;  // change from the as-built figures, degrees C
};
// Every variable, the largest change of LTF or TCO first.
std::vector<Sensitivity> sensitivity(const ToleranceBase& b, const Deviations& tolerances);

// The larger of the worst absolute LTF and TCO errors over all corners.
double worst_threshold_error(const ToleranceBase& b, const Deviations& tolerances);

struct BestPair {
    ResistorSeries series = ResistorSeries::e96;
    double rt1 = 0, rt2 = 0;
    double worst_error = 0;
    double nearest_rt1 = 0, nearest_rt2 = 0;
    double nearest_worst_error = 0;
    bool found = false;  // false when the calculated RT1/RT2 are no resistors
};
// RT1 and RT2 within +-6 steps of the series values nearest the calculated
// ones; the first pair (RT1 up, then RT2 up) with the smallest worst error.
BestPair best_pair(const ToleranceBase& b, const Deviations& tolerances, ResistorSeries series);

struct ToleranceSettings {
    Tolerances tolerances;
    MonteCarloSettings monte_carlo;
    ResistorSeries series = ResistorSeries::e96;
};

struct ToleranceAnalysis {
    WorstCase worst;
    MonteCarlo monte_carlo;
    std::vector<Sensitivity> sensitivity;
    BestPair best;
};
ToleranceAnalysis analyse_tolerance(const ToleranceBase& b, const ToleranceSettings& s);

// Why a tolerance in percent is refused, or empty: it must be a number from
// 0 up to, not including, 50.
const char* tolerance_problem(double percent);

}  // namespace tempnet
