// Parts chosen for the whole network, and the advice that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/design/diagnosis.h"
#include "core/model/e96.h"
#include "core/text/number_format.h"
#include "core/design/part_choice.h"
#include "core/analysis/tolerance.h"

#include "classic_thermistor.h"

using namespace tempnet;

namespace {

using core_test::classic;

// Nearest rounding to E96 with no tolerances, i.e. no worst-case criterion.
const PartChoice nearest{PartPick::nearest, ResistorSeries::e96, std::nullopt};
const PartChoice best = default_part_choice;

// The classic record with the thresholds, the cell count and the dT/dt rate replaced.
DesignRecord charger(double ltf, double tco, double cells, double rate = 1.0) {
    DesignRecord d = classic();
    d.ltf = ltf;
    d.tco = tco;
    d.cells = cells;
    d.dTdt_typ_rate = rate;
    return d;
}

// The larger of the LTF and TCO misses, in degrees, between the as-built figures and the entered
// values.
double threshold_error(const DesignResult& r) {
    return std::fmax(std::fabs(r.as_built.figures.ltf - r.entries.ltf), std::fabs(r.as_built.figures.tco - r.entries.tco));
}

// True only when x lies in the series' range and equals the value of its nearest step exactly;
// nearest_step gives no step outside the range.
bool on_series(ResistorSeries s, double x) { return nearest_step(s, x) && step_value(s, *nearest_step(s, x)) == x; }

// Returns the first finding whose code text matches, or nullptr.
const Finding* find(const std::vector<Finding>& f, const std::string& code) {
    for (const Finding& x : f)
        if (code_text(x.code) == code) return &x;
    return nullptr;
}

}  // namespace

TEST(PartChoice, NearestE96IsTheAsBuiltOfThePipeline) {
    const DesignResult plain = run_design(classic());
    const DesignResult chosen = run_design(classic(), {}, nearest);
    // Member pointers walk all seven resistors so each one is compared in turn.
    for (double NetworkValues::*r : {&NetworkValues::r1, &NetworkValues::r2, &NetworkValues::r3, &NetworkValues::rt1,
                                     &NetworkValues::rt2, &NetworkValues::rb1, &NetworkValues::rb2})
        EXPECT_EQ(chosen.as_built.values.*r, plain.as_built.values.*r);
    EXPECT_EQ(chosen.as_built.figures.tco, plain.as_built.figures.tco);
    // The report's record is the same whatever the parts.
    EXPECT_EQ(run_design(classic(), {}, best).record.tco, plain.record.tco);
}

// Checks four records against three series: picking the best must not do worse than nearest
// rounding on the chip levels or on the battery ratio, and every part must stay on the series and
// within reach of its nearest value.
TEST(PartChoice, EachGroupDoesAtLeastAsWellAsNearestRounding) {
    for (const DesignRecord& d : {classic(), charger(0, 45, 6), charger(-5, 55, 3.5, 2), charger(8, 42, 11)}) {
        for (ResistorSeries s : {ResistorSeries::e24, ResistorSeries::e96, ResistorSeries::e192}) {
            const DesignResult n = run_design(d, {}, {PartPick::nearest, s, std::nullopt});
            const DesignResult b = run_design(d, {}, {PartPick::best, s, std::nullopt});
            const std::string where = std::string(series_name(s)) + " ltf " + format_lg(d.ltf);
            const ChipLevels ln = n.as_built.levels, lb = b.as_built.levels;
            // The larger of the TCO-voltage and MCV-voltage misses against the record's targets;
            // the best pick's miss must not exceed the nearest pick's.
            EXPECT_LE(std::fmax(std::fabs(lb.tcov - b.record.tcov), std::fabs(lb.mcv - b.record.vmcv)),
                      std::fmax(std::fabs(ln.tcov - n.record.tcov), std::fabs(ln.mcv - n.record.vmcv)))
                << where;
            // The divider must give a battery-to-pin ratio equal to the cell count. For example,
            // 562 k over 187 k gives 749000 / 187000 = 4.0053 for 4 cells, an error of 0.0053.
            const auto ratio_error = [&](const NetworkValues& v) { return std::fabs(d.cells - (v.rb2 + v.rb1) / v.rb2); };
            EXPECT_LE(ratio_error(b.as_built.values), ratio_error(n.as_built.values)) << where;
            const NetworkValues& v = b.as_built.values;
            for (double x : {v.r1, v.r2, v.r3, v.rt1, v.rt2, v.rb1, v.rb2}) EXPECT_TRUE(on_series(s, x)) << where << " " << x;
            // Within reach of each nearest value.
            const auto steps_apart = [&](double calculated, double chosen) {
                // The distance is measured in series steps between the nearest step of the
                // calculated value and the step of the chosen part.
                return std::labs(*nearest_step(s, calculated) - *nearest_step(s, chosen));
            };
            EXPECT_LE(steps_apart(b.record.r1, v.r1), divider_reach) << where;
            EXPECT_LE(steps_apart(b.record.r3, v.r3), divider_reach) << where;
            // The RT reach is measured from the network's unrounded RT values, whereas the divider
            // reach uses the record's values.
            EXPECT_LE(steps_apart(b.network.rt1, v.rt1), rt_reach) << where;
            EXPECT_LE(steps_apart(b.network.rt2, v.rt2), rt_reach) << where;
        }
    }
}

// Tries every RT1/RT2 pair within rt_reach steps of the calculated values, with R1..R3 unchanged.
// None of them may have a smaller threshold error than the chosen pair.
TEST(PartChoice, TheRtPairIsTheBestOnTheChosenDivider) {
    const DesignResult b = run_design(charger(0, 45, 6), {}, best);
    // Every pair within reach on the same R1..R3 does no better.
    const long n1 = *nearest_step(ResistorSeries::e96, b.network.rt1);
    const long n2 = *nearest_step(ResistorSeries::e96, b.network.rt2);
    // That is (2 * rt_reach + 1) squared pairs.
    for (long i = n1 - rt_reach; i <= n1 + rt_reach; ++i)
        for (long j = n2 - rt_reach; j <= n2 + rt_reach; ++j) {
            NetworkValues v = b.as_built.values;
            v.rt1 = step_value(ResistorSeries::e96, i);
            v.rt2 = step_value(ResistorSeries::e96, j);
            // The figures are recomputed from the altered values and their own divider levels, as
            // the as-built figures are.
            const NetworkFigures f = network_figures(v, divider_levels(v));
            // The entered LTF is 0 and the entered TCO is 45, hence the constants.
            EXPECT_GE(std::fmax(std::fabs(f.ltf - 0), std::fabs(f.tco - 45)), threshold_error(b)) << v.rt1 << " " << v.rt2;
        }
    // The nearest values miss LTF by 2.6 degrees C; the chosen parts hold both.
    EXPECT_GT(threshold_error(run_design(charger(0, 45, 6), {}, nearest)), 2.5);
    EXPECT_LE(threshold_error(b), off_target_degrees);
}

TEST(PartChoice, TypedRtStaysAndItsPartnerIsChosen) {
    // RT1 is typed and RT2 is left empty. The typed value must survive as-is and only its partner
    // is chosen.
    const DesignResult b = run_design(charger(0, 45, 6), {4750, {}}, best);
    EXPECT_EQ(b.as_built.values.rt1, 4750);
    EXPECT_EQ(b.record.rt1, 4750);
    EXPECT_TRUE(on_series(ResistorSeries::e96, b.as_built.values.rt2));
    const DesignResult both = run_design(charger(0, 45, 6), {4750, 3000}, best);
    EXPECT_EQ(both.as_built.values.rt1, 4750);
    EXPECT_EQ(both.as_built.values.rt2, 3000);
}

TEST(PartChoice, WorstCaseCriterionIsTolerancesBestPair) {
    const Tolerances t;  // 1 % resistors, R25 and beta
    const DesignResult b = run_design(charger(0, 45, 6), {}, {PartPick::best, ResistorSeries::e96, t});
    // The same tolerance base the pipeline works from, so best_pair must arrive at the very parts
    // the worst-case pick chose.
    ToleranceBase base = tolerance_base(b);
    const BestPair p = best_pair(base, variable_tolerances(t), ResistorSeries::e96);
    EXPECT_EQ(b.as_built.values.rt1, p.rt1);
    EXPECT_EQ(b.as_built.values.rt2, p.rt2);
}

TEST(PartChoice, BatteryDividerAndItsLimits) {
    double rb1 = 0, rb2 = 0;
    for (double cells : {2.0, 4.0, 6.0, 7.5, 12.0}) {
        // Writes the unrounded divider for this cell count into rb1 and rb2. The picked pair's
        // error is then checked against the ratio error of those values.
        find_battery_divider(cells, rb1, rb2);
        const auto p = pick_battery_divider(cells, ResistorSeries::e96);
        ASSERT_TRUE(p) << cells;
        EXPECT_LE(p->error, std::fabs(cells - (rb2 + rb1) / rb2)) << cells;
        // Every pick keeps RB1 between 301 k and 976 k.
        EXPECT_GE(p->rb1, 301000);
        EXPECT_LE(p->rb1, 976000);
    }
    // One cell, or a NaN cell count, yields no divider.
    EXPECT_FALSE(pick_battery_divider(1, ResistorSeries::e96));
    EXPECT_FALSE(pick_battery_divider(NAN, ResistorSeries::e96));
    // A resistor that is no part of the series' range: no triple.
    NetworkValues v;
    v.vcc = 5;
    // 5 Ω lies outside the E96 range, so pick_divider finds no triple.
    v.r1 = 5;
    v.r2 = 1000;
    v.r3 = 1000;
    EXPECT_FALSE(pick_divider(v, 1, 1.8, ResistorSeries::e96));
}

TEST(PartAdvice, OffTargetNamesAPairThatHolds) {
    const DesignResult r = run_design(charger(0, 45, 6), {}, nearest);
    const std::vector<Finding> f = diagnose(r, nearest);
    const Finding* ltf = find(f, "ltf_off_target");
    ASSERT_NE(ltf, nullptr);
    // "RT1 A, RT2 B give LTF x °C and TCO y °C (--rt1 A --rt2 B)."
    const std::string& w = ltf->what_works;
    // The advice must begin with "RT1 ". stod then reads each number up to the first character
    // that is not part of it.
    ASSERT_EQ(w.rfind("RT1 ", 0), 0u) << w;
    const double rt1 = std::stod(w.substr(4)), rt2 = std::stod(w.substr(w.find("RT2 ") + 4));
    const double ltf_then = std::stod(w.substr(w.find("LTF ") + 4)), tco_then = std::stod(w.substr(w.find("TCO ") + 4));
    // The command-line hint must repeat the same values in format_lg form, so that typing it gives
    // this pair.
    EXPECT_NE(w.find("(--rt1 " + format_lg(rt1) + " --rt2 " + format_lg(rt2) + ")"), std::string::npos) << w;
    // Typed as it says, the pair gives what it says and holds both thresholds.
    const DesignResult typed = run_design(charger(0, 45, 6), {rt1, rt2}, nearest);
    // Compared at two decimals, since the advice prints the figures rounded.
    EXPECT_EQ(format_fixed(typed.as_built.figures.ltf, 2), format_fixed(ltf_then, 2));
    EXPECT_EQ(format_fixed(typed.as_built.figures.tco, 2), format_fixed(tco_then, 2));
    EXPECT_EQ(find(diagnose(typed, nearest), "ltf_off_target"), nullptr);
    EXPECT_EQ(find(diagnose(typed, nearest), "tco_off_target"), nullptr);
    // tco_off_target shares it; without the parts' choice the advice moves the entry, as before.
    EXPECT_EQ(find(diagnose(r), "ltf_off_target")->what_works.rfind("LTF between ", 0), 0u);
}

TEST(PartAdvice, WithoutAPairTheEntryMovesAndTheRangeHolds) {
    // Rate 5: no RT pair within reach holds; the range named must not end on a failing entry.
    const DesignRecord d = charger(0, 45, 6, 5);
    const DesignResult r = run_design(d, {}, best);
    const std::vector<Finding> f = diagnose(r, best);
    const Finding* tco = find(f, "tco_off_target");
    ASSERT_NE(tco, nullptr);
    const std::string& w = tco->what_works;
    ASSERT_EQ(w.rfind("TCO between ", 0), 0u) << w;
    // "TCO between " is 12 characters long; the range's second number follows " and ".
    const double from = std::stod(w.substr(12)), to = std::stod(w.substr(w.find(" and ") + 5));
    // The range must end below the entered 45 °C that failed.
    EXPECT_LT(to, 45) << w;
    for (double x : {from, to}) {
        DesignRecord at = d;
        at.tco = x;
        // Each end of the named range, entered as TCO, must come out within off_target_degrees.
        EXPECT_LE(std::fabs(run_design(at, {}, best).as_built.figures.tco - x), off_target_degrees) << w;
    }
}
