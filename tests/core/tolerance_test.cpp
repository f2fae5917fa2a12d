// The tolerance model and its analyses on the classic 10k design. The corner
// extremes, the yield and the best pair are also checked against a separate
// Python implementation (tests/tolerance/).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/design/design_pipeline.h"
#include "core/model/e96.h"
#include "core/model/resistor_series.h"
#include "core/analysis/tolerance.h"

#include "classic_thermistor.h"

using namespace tempnet;

namespace {

using core_test::classic;

// Runs the classic design through the pipeline and reduces the result to the base that every
// tolerance analysis takes. The default empty RtValues leaves RT1/RT2 to the design, while
// TypedRtValuesStayAsTyped passes typed ones.
ToleranceBase classic_base(const RtValues& rt = {}) { return tolerance_base(run_design(classic(), rt)); }

// 20000 boards keep each run short. The thread count and seed are parameters because tests compare
// one thread with many, and seed 7 with seed 8.
MonteCarloSettings small_run(int threads, std::uint64_t seed = 7) {
    MonteCarloSettings s;
    s.samples = 20000;
    s.seed = seed;
    s.threads = threads;
    return s;
}

}  // namespace

// The 1e-6 absolute margin is about 2.5e-10 of the value, so this pins the model to the reference
// figure rather than to a rounded one.
TEST(ToleranceModel, BetaOfTheModelBetween25And85) {
    // ln(R25/R85) / (1/298 - 1/358), R by bisection of the model in Python.
    EXPECT_NEAR(beta_25_85(classic().C), 3976.3622963779, 1e-6);
}

// EXPECT_EQ rather than EXPECT_NEAR: with no deviation the toleranced path must give the as-built
// figures bit for bit. A second record (6 cells, LTF 0, TCO 45, typical 40) keeps this from
// holding for one design by chance.
TEST(ToleranceModel, ZeroDeviationsAreTheAsBuiltFiguresExactly) {
    for (const DesignRecord& d : {classic(), [] {
             DesignRecord x = classic();
             x.cells = 6;
             x.ltf = 0;
             x.tco = 45;
             x.t_typ = 40;
             return x;
         }()}) {
        const DesignResult r = run_design(d);
        const FigureSet f = toleranced_figures(tolerance_base(r), Deviations{});
        const NetworkFigures& a = r.as_built.figures;
        EXPECT_EQ(f[tf_ltf], a.ltf);
        EXPECT_EQ(f[tf_t_prohibit], a.t_prohibit);
        EXPECT_EQ(f[tf_tco], a.tco);
        EXPECT_EQ(f[tf_dTdt_min_rate], a.dTdt_min_rate);
        EXPECT_EQ(f[tf_dTdt_typ_rate], a.dTdt_typ_rate);
        EXPECT_EQ(f[tf_dTdt_max_rate], a.dTdt_max_rate);
        EXPECT_EQ(f[tf_max_cell_voltage], a.max_cell_voltage);
    }
}

// Round trip: a resistance is built from the model with a scale and a B shift, and the solver must
// find the temperature again. The cases reach eps of plus or minus 0.49 and scale 1.4, close to
// the 50 % that tolerance_problem refuses.
TEST(ToleranceModel, ShiftedThermistorIsSolvedToTheMicroDegree) {
    const Coefficients C = classic().C;
    const double beta = beta_25_85(C);
    // scale, eps_B, temperature: the resistance there is taken from the
    // model and the solver must come back to the temperature.
    const struct {
        double scale, eps, t;
    } cases[] = {{1.0, 0.01, 10},  {1.01, -0.01, 50}, {0.99, 0.03, -20},
                 {1.02, -0.05, 85}, {1.0, 0.01, 25},   {1.0, 0.49, -10}, {1.4, -0.49, 60}};
    for (const auto& c : cases) {
        // The B shift enters as exp(beta*eps*(1/T - 1/298)) with T = t + 273, so at t = 25 the
        // exponent is zero and only the scale acts.
        const double r = thermistor_res(C, c.t) * c.scale * std::exp(beta * c.eps * (1 / (c.t + 273) - 1.0 / 298));
        // The shift is passed as the absolute beta*eps, not as eps itself; streaming t names the
        // failing case.
        EXPECT_NEAR(toleranced_thermistor_temp(C, r, c.scale, beta * c.eps), c.t, 1e-6) << c.t;
    }
    // At 25 degrees C the B shift changes nothing.
    EXPECT_NEAR(toleranced_thermistor_temp(C, thermistor_res(C, 25), 1, beta * 0.04), 25, 1e-9);
}

TEST(ToleranceModel, EachDeviationMovesWhatItActsOn) {
    const ToleranceBase b = classic_base();
    const FigureSet nominal = toleranced_figures(b, Deviations{});
    // Sets a single deviation with all others zero, and recomputes the seven figures from the same
    // base.
    auto moved = [&](int variable, double d) {
        Deviations x{};
        x[static_cast<std::size_t>(variable)] = d;
        return toleranced_figures(b, x);
    };
    // RB1/RB2 only move the cell voltage; the levels only the thresholds.
    EXPECT_EQ(moved(tv_rb1, 0.01)[tf_ltf], nominal[tf_ltf]);
    EXPECT_GT(moved(tv_rb1, 0.01)[tf_max_cell_voltage], nominal[tf_max_cell_voltage]);
    EXPECT_EQ(moved(tv_ltf_level, 0.01)[tf_tco], nominal[tf_tco]);
    // The LTF level moves the prohibit temperature as well as LTF itself.
    EXPECT_NE(moved(tv_ltf_level, 0.01)[tf_ltf], nominal[tf_ltf]);
    EXPECT_NE(moved(tv_ltf_level, 0.01)[tf_t_prohibit], nominal[tf_t_prohibit]);
    EXPECT_EQ(moved(tv_tcov_level, 0.01)[tf_ltf], nominal[tf_ltf]);
    EXPECT_EQ(moved(tv_tcov_level, 0.01)[tf_max_cell_voltage], nominal[tf_max_cell_voltage]);
    // A hotter-reading thermistor (lower R) trips LTF colder... and the rates move too.
    EXPECT_LT(moved(tv_r25, -0.01)[tf_ltf], nominal[tf_ltf]);
    EXPECT_NE(moved(tv_beta, 0.01)[tf_dTdt_typ_rate], nominal[tf_dTdt_typ_rate]);
}

// Typed RT values are kept exactly and are not snapped to a series.
TEST(ToleranceModel, TypedRtValuesStayAsTyped) {
    const ToleranceBase b = classic_base({4600, 3500});
    EXPECT_EQ(b.values.rt1, 4600);
    EXPECT_EQ(b.values.rt2, 3500);
    EXPECT_EQ(b.values.r1, 63400);  // the other parts at their E96 values
}

// Step indices run on across decades, so index arithmetic such as s + 1 can step from 97.6k into
// 100k.
TEST(ResistorSeries, TablesNestAndE96MatchesTheRtForm) {
    for (long i = 0; i < 96; ++i) {
        // Every second E192 step is the E96 step, and over the first 48, every second E96 step is
        // the E48 step.
        EXPECT_EQ(step_value(ResistorSeries::e192, 2 * i), step_value(ResistorSeries::e96, i));
        if (i < 48) {
            EXPECT_EQ(step_value(ResistorSeries::e96, 2 * i), step_value(ResistorSeries::e48, i));
        }
    }
    // About 850 points from 10 to 1e6, each 1.37 % above the last, check that the E96 nearest step
    // agrees with rt_form_value everywhere.
    for (double x = 10; x < 1e6; x *= 1.0137)
        EXPECT_EQ(step_value(ResistorSeries::e96, *nearest_step(ResistorSeries::e96, x)), rt_form_value(x)) << x;
    // Steps cross decades: 97.6k, 100k, 102k.
    const long s = *nearest_step(ResistorSeries::e96, 97000);
    EXPECT_EQ(step_value(ResistorSeries::e96, s), 97600);
    EXPECT_EQ(step_value(ResistorSeries::e96, s + 1), 100000);
    EXPECT_EQ(step_value(ResistorSeries::e96, s + 2), 102000);
    // 4524 lies 224 above 4300 and 176 below 4700, so E24 picks 4700. In E192, 9.5 lies 0.03 from
    // 9.53 and 0.08 from 9.42, which shows that values under 10 work.
    EXPECT_EQ(step_value(ResistorSeries::e24, *nearest_step(ResistorSeries::e24, 4524)), 4700);
    EXPECT_EQ(step_value(ResistorSeries::e192, *nearest_step(ResistorSeries::e192, 9.5)), 9.53);
    // nearest_step gives an empty result for negative and NaN input, so callers must check it
    // before dereferencing, as the lines above do.
    EXPECT_FALSE(nearest_step(ResistorSeries::e96, -1));
    EXPECT_FALSE(nearest_step(ResistorSeries::e96, NAN));
    EXPECT_EQ(series_from_name("e192"), ResistorSeries::e192);
    EXPECT_FALSE(series_from_name("E12"));
}

// With all five tolerances zero there is a single corner and no spread, so every analysis must
// collapse onto the as-built figures exactly.
TEST(WorstCase, ZeroTolerancesGiveTheAsBuiltFiguresAsMinAndMax) {
    const DesignResult r = run_design(classic());
    const ToleranceBase b = tolerance_base(r);
    const Deviations none = variable_tolerances({0, 0, 0, 0, 0});
    const WorstCase w = worst_case(b, none);
    EXPECT_EQ(w.corners, 1);
    // The corner ranges are handed to Monte Carlo, which sizes its bins from them (see the
    // wide-tolerance test).
    const MonteCarlo m = monte_carlo(b, none, w.figures, small_run(2));
    // Listed in the order of the tf_ indices, as in ZeroDeviationsAreTheAsBuiltFiguresExactly.
    const double as_built[] = {r.as_built.figures.ltf, r.as_built.figures.t_prohibit, r.as_built.figures.tco,
                               r.as_built.figures.dTdt_min_rate, r.as_built.figures.dTdt_typ_rate,
                               r.as_built.figures.dTdt_max_rate, r.as_built.figures.max_cell_voltage};
    for (int i = 0; i < tolerance_figure_count; ++i) {
        EXPECT_EQ(w.figures[i].min, as_built[i]) << tolerance_figure_name(i);
        EXPECT_EQ(w.figures[i].max, as_built[i]) << tolerance_figure_name(i);
        for (double p : {m.figures[i].min, m.figures[i].p0_135, m.figures[i].p50, m.figures[i].p99_865, m.figures[i].max})
            EXPECT_EQ(p, as_built[i]) << tolerance_figure_name(i);
    }
    // Sensitivity to a variable with no tolerance must be exactly zero.
    for (const Sensitivity& s : sensitivity(b, none)) {
        EXPECT_EQ(s.ltf, 0);
        EXPECT_EQ(s.tco, 0);
    }
}

TEST(WorstCase, CountsOnlyVariablesWithATolerance) {
    const ToleranceBase b = classic_base();
    // 512 = 2^9 and 1024 = 2^10: each toleranced variable doubles the corners. So the first three
    // entries together give nine variables a tolerance, and the first entry with the last two
    // gives ten.
    EXPECT_EQ(worst_case(b, variable_tolerances({1, 1, 1, 0, 0})).corners, 512);
    EXPECT_EQ(worst_case(b, variable_tolerances({1, 0, 0, 0.5, 0.5})).corners, 1L << 10);
}

// With uniform deviations each board lies inside the tolerance box, and its figures must stay
// within the worst-case extremes, with the percentiles in order.
TEST(MonteCarlo, UniformBoardsStayInsideTheCorners) {
    const ToleranceBase b = classic_base();
    const Deviations t = variable_tolerances({1, 1, 1, 0.5, 0.5});
    const WorstCase w = worst_case(b, t);
    const MonteCarlo m = monte_carlo(b, t, w.figures, small_run(2));
    for (int i = 0; i < tolerance_figure_count; ++i) {
        const Percentiles& p = m.figures[i];
        EXPECT_LE(w.figures[i].min, p.min) << tolerance_figure_name(i);
        EXPECT_LE(p.min, p.p0_135);
        EXPECT_LE(p.p0_135, p.p50);
        EXPECT_LE(p.p50, p.p99_865);
        EXPECT_LE(p.p99_865, p.max);
        EXPECT_LE(p.max, w.figures[i].max) << tolerance_figure_name(i);
    }
    // Both strict inequalities need some, but not all, boards in the default window. At none or
    // all, the Wilson bound on that side equals the yield (see WindowDecidesTheYield).
    EXPECT_GT(m.yield_high, m.yield);
    EXPECT_LT(m.yield_low, m.yield);
}

// The same seed must give the same numbers with one thread and with five, for both distributions.
TEST(MonteCarlo, SameSeedSameNumbersWhateverTheThreads) {
    const ToleranceBase b = classic_base();
    for (Distribution dist : {Distribution::uniform, Distribution::normal}) {
        const Deviations t = variable_tolerances({1, 1, 1, 0.5, 0.5});
        const WorstCase w = worst_case(b, t);
        MonteCarloSettings one = small_run(1), many = small_run(5), other = small_run(1, 8);
        one.distribution = many.distribution = other.distribution = dist;
        const MonteCarlo a = monte_carlo(b, t, w.figures, one);
        const MonteCarlo c = monte_carlo(b, t, w.figures, many);
        const MonteCarlo d = monte_carlo(b, t, w.figures, other);
        EXPECT_EQ(a.in_window, c.in_window);
        // Seed 8 must give a different LTF minimum, which shows that the seed is actually used.
        EXPECT_NE(a.figures[tf_ltf].min, d.figures[tf_ltf].min);
        for (int i = 0; i < tolerance_figure_count; ++i) {
            EXPECT_EQ(a.figures[i].min, c.figures[i].min);
            EXPECT_EQ(a.figures[i].p0_135, c.figures[i].p0_135);
            EXPECT_EQ(a.figures[i].p50, c.figures[i].p50);
            EXPECT_EQ(a.figures[i].p99_865, c.figures[i].p99_865);
            EXPECT_EQ(a.figures[i].max, c.figures[i].max);
        }
    }
}

// Tolerances near 50 %: boards land far beyond the corners' bins, which grow
// (and widen) to the values met. The numbers still do not depend on the
// threads, and the percentiles lie between the minimum and maximum.
TEST(MonteCarlo, WideTolerancesStayExactToTheBinWhateverTheThreads) {
    const ToleranceBase b = classic_base();
    // 49.9 % sits just under the 50 % that tolerance_problem refuses, the widest accepted case.
    const Deviations t = variable_tolerances({49.9, 49.9, 49.9, 0, 0});
    const WorstCase w = worst_case(b, t);
    for (Distribution dist : {Distribution::uniform, Distribution::normal}) {
        MonteCarloSettings one = small_run(1), many = small_run(7);
        one.distribution = many.distribution = dist;
        const MonteCarlo a = monte_carlo(b, t, w.figures, one);
        const MonteCarlo c = monte_carlo(b, t, w.figures, many);
        EXPECT_EQ(a.boards, 20000);
        EXPECT_EQ(a.in_window, c.in_window);
        for (int i = 0; i < tolerance_figure_count; ++i) {
            // Bin widths must match too, since bins grow to the values met and the percentiles are
            // read from them.
            EXPECT_EQ(a.bin_width[i], c.bin_width[i]) << i;
            EXPECT_EQ(a.figures[i].p0_135, c.figures[i].p0_135) << i;
            EXPECT_EQ(a.figures[i].p50, c.figures[i].p50) << i;
            EXPECT_EQ(a.figures[i].p99_865, c.figures[i].p99_865) << i;
            EXPECT_LE(a.figures[i].min, a.figures[i].p0_135);
            EXPECT_LE(a.figures[i].p99_865, a.figures[i].max);
        }
    }
}

TEST(MonteCarlo, CountsAtTheirLimits) {
    const ToleranceBase b = classic_base();
    const Deviations t = variable_tolerances({});
    const WorstCase w = worst_case(b, t);
    // INT_MAX threads asks for far more than exist; threads_wanted must still stay within
    // max_monte_carlo_threads.
    MonteCarloSettings s = small_run(std::numeric_limits<int>::max());
    // A negative sample count gives no boards rather than failing.
    s.samples = -5;
    EXPECT_EQ(monte_carlo(b, t, w.figures, s).boards, 0);
    s.samples = 3;
    const MonteCarlo m = monte_carlo(b, t, w.figures, s);
    EXPECT_EQ(m.boards, 3);
    EXPECT_EQ(m.threads_used, 1u);  // no more threads than blocks
    EXPECT_LE(m.threads_wanted, max_monte_carlo_threads());
    // The largest seed, and 8193 = 2*4096 + 1 boards over three threads: the count must come out
    // exact when it is not a multiple of 4096.
    s.seed = std::numeric_limits<std::uint64_t>::max();
    s.samples = 2 * 4096 + 1;
    s.threads = 3;
    EXPECT_EQ(monte_carlo(b, t, w.figures, s).boards, 2 * 4096 + 1);
}

TEST(MonteCarlo, NormalBoardsAreNarrowerThanUniformOnes) {
    const ToleranceBase b = classic_base();
    const Deviations t = variable_tolerances({1, 1, 1, 0, 0});
    const WorstCase w = worst_case(b, t);
    MonteCarloSettings normal = small_run(2);
    normal.distribution = Distribution::normal;
    const MonteCarlo u = monte_carlo(b, t, w.figures, small_run(2));
    const MonteCarlo n = monte_carlo(b, t, w.figures, normal);
    // p0_135 and p99_865 bound the middle 99.73 %, the plus or minus 3 sigma band of a normal
    // distribution. Normal deviations crowd toward the centre, so TCO's band must narrow and the
    // yield must not fall.
    auto spread = [](const Percentiles& p) { return p.p99_865 - p.p0_135; };
    EXPECT_LT(spread(n.figures[tf_tco]), spread(u.figures[tf_tco]));
    EXPECT_GE(n.yield, u.yield);
}

// A window of 100 must take every board, and a window of 0 none.
TEST(MonteCarlo, WindowDecidesTheYield) {
    const ToleranceBase b = classic_base();
    const Deviations t = variable_tolerances({1, 1, 1, 0, 0});
    const WorstCase w = worst_case(b, t);
    const struct {
        double window;
        double yield;
    } cases[] = {{100, 1}, {0, 0}};
    for (const auto& c : cases) {
        MonteCarloSettings s = small_run(2);
        s.window = c.window;
        const MonteCarlo m = monte_carlo(b, t, w.figures, s);
        EXPECT_EQ(m.yield, c.yield) << c.window;
        // At yield 1 the upper Wilson bound must be exactly 1, and at yield 0 the lower bound
        // exactly 0.
        EXPECT_EQ(c.yield == 1 ? m.yield_high : m.yield_low, c.yield);
    }
}

TEST(MonteCarlo, WilsonIntervalOfKnownCases) {
    // 95 % Wilson interval by hand.
    const struct {
        long k, n;
        double low, high;
    } cases[] = {{50, 100, 0.403832, 0.596168}, {0, 10, 0.0, 0.277533}, {10, 10, 0.722467, 1.0}, {981, 1000, 0.970516, 0.987803}};
    for (const auto& c : cases) {
        // For k = 50, n = 100, z = 1.96: the centre (0.5 + z²/200)/(1 + z²/100) is 0.5. The half
        // width z/(1 + z²/100)·sqrt(0.0025 + z²/40000) = 1.8875·0.050951 = 0.096168, giving
        // 0.403832 and 0.596168. For k = 0, n = 10 the upper bound is (z²/10)/(1 + z²/10) =
        // 0.3842/1.3842 = 0.2775.
        const Range r = wilson_interval(c.k, c.n);
        EXPECT_NEAR(r.min, c.low, 1e-6) << c.k;
        EXPECT_NEAR(r.max, c.high, 1e-6) << c.k;
    }
}

TEST(Sensitivity, LargestFirstAndSignsOfTheThermistor) {
    const ToleranceBase b = classic_base();
    const std::vector<Sensitivity> s = sensitivity(b, variable_tolerances({1, 1, 1, 0, 0}));
    // There is one entry per variable, including those without a tolerance.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(tolerance_variable_count));
    // Entries must be ordered by the larger of the two threshold shifts in absolute value,
    // descending.
    auto size = [](const Sensitivity& x) { return std::fmax(std::fabs(x.ltf), std::fabs(x.tco)); };
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_GE(size(s[i - 1]), size(s[i]));
    for (const Sensitivity& x : s) {
        // More resistance reads colder: both thresholds trip warmer.
        if (x.variable == tv_r25) {
            EXPECT_GT(x.ltf, 0);
            EXPECT_GT(x.tco, 0);
        }
        if (x.variable == tv_vcc) {
            // size takes the larger absolute value, so zero means both shifts are exactly zero.
            EXPECT_EQ(size(x), 0);
        }
    }
}

TEST(BestPair, NeverWorseThanNearestAndWithinSixSteps) {
    const ToleranceBase b = classic_base();
    const Deviations t = variable_tolerances({1, 1, 1, 0, 0});
    for (ResistorSeries series : {ResistorSeries::e24, ResistorSeries::e96, ResistorSeries::e192}) {
        const BestPair p = best_pair(b, t, series);
        ASSERT_TRUE(p.found);
        EXPECT_LE(p.worst_error, p.nearest_worst_error);
        // with_rt swaps in the chosen pair; the reported worst error must equal a fresh evaluation
        // exactly.
        EXPECT_EQ(p.worst_error, worst_threshold_error(with_rt(b, p.rt1, p.rt2), t));
        const long n1 = *nearest_step(series, b.rt1_calculated), s1 = *nearest_step(series, p.rt1);
        const long n2 = *nearest_step(series, b.rt2_calculated), s2 = *nearest_step(series, p.rt2);
        // The chosen values must stay within six series steps of the nearest ones, measured on the
        // step indices.
        EXPECT_LE(std::labs(s1 - n1), 6);
        EXPECT_LE(std::labs(s2 - n2), 6);
        // nearest_rt1 is the series value nearest the calculated RT1.
        EXPECT_EQ(step_value(series, n1), p.nearest_rt1);
    }
    // E96 nearest is the RT form's rounding.
    const BestPair e96 = best_pair(b, t, ResistorSeries::e96);
    EXPECT_EQ(e96.nearest_rt1, 4530);
    EXPECT_EQ(e96.nearest_rt2, 3570);
}

TEST(ToleranceOptions, RefusedTolerances) {
    const struct {
        double percent;
        bool ok;
    } cases[] = {{0, true}, {1, true}, {49.99, true}, {50, false}, {-0.1, false}, {NAN, false}, {INFINITY, false}};
    // tolerance_problem returns an empty message for an accepted percentage. 49.99 passes and 50
    // fails, so the limit is exclusive; negatives, NaN and infinity are refused.
    for (const auto& c : cases) EXPECT_EQ(std::string(tolerance_problem(c.percent)).empty(), c.ok) << c.percent;
}
