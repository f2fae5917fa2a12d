/*
 * Chooses board resistors in a given series. The nearest pick takes the nearest series value for
 * each part. The best pick searches a few steps around the calculated values for the divider trio,
 * battery pair and RT pair that minimise their own errors. choose_parts combines these searches,
 * and run_design applies them only after the plain design's check passed. Typed RT1/RT2 values
 * stay fixed, and only their partner is searched. parts_description and rt_pair_advice put a
 * choice or a better RT pair into words.
 */
#include "core/design/part_choice.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/design/diagnosis.h"
#include "core/model/e96.h"
#include "core/design/network.h"
#include "core/text/number_format.h"
#include "core/analysis/tolerance.h"

namespace tempnet {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// RB1's candidates, as find_battery_divider has them.
constexpr double rb1_lowest = 301000, rb1_highest = 976000;

bool in_range(double x) { return x >= e96_lowest && x <= e96_highest; }

// The value nearest x in the series, -1 outside 10 ohms to 1 Mohm (as the
// resistor screen shows E96 values: "%lg" read back).
double nearest_value(ResistorSeries s, double x) {
    // For E96 the range is left to rt_form_value. Other series give -1 outside
    // e96_lowest..e96_highest, and NaN too, since both comparisons fail.
    if (s == ResistorSeries::e96) return rt_form_value(x);
    if (!in_range(x)) return -1.0;
    return step_value(s, *nearest_step(s, x));
}

// The series values within `reach` steps of the one nearest x, lowest
// first, inside the range; empty when x is no resistor of that range.
std::vector<double> candidates(ResistorSeries s, double x, int reach) {
    std::vector<double> out;
    if (!in_range(x)) return out;
    const long n = *nearest_step(s, x);
    for (long i = n - reach; i <= n + reach; ++i)
        if (in_range(step_value(s, i))) out.push_back(step_value(s, i));
    return out;
}

// The worse of the two pin errors, in volts. NaN becomes infinity, so such a trio never wins the
// strict < test.
double divider_error(const NetworkValues& v, double tcov, double vmcv) {
    const ChipLevels l = divider_levels(v);
    const double e = std::fmax(std::fabs(l.tcov - tcov), std::fabs(l.mcv - vmcv));
    return std::isnan(e) ? inf : e;
}

}  // namespace

std::string_view pick_name(PartPick p) { return p == PartPick::best ? "best" : "nearest"; }

std::optional<PartPick> pick_from_name(std::string_view name) {
    if (name == "best") return PartPick::best;
    if (name == "nearest") return PartPick::nearest;
    return std::nullopt;
}

std::optional<DividerParts> pick_divider(const NetworkValues& calculated, double tcov, double vmcv, ResistorSeries s) {
    // R2 is exactly zero when the upper and lower voltages coincide. It stays a zero link, because
    // candidates(s, 0) is empty and would otherwise fail the whole pick.
    const bool link = calculated.r2 == 0;
    const std::vector<double> c1 = candidates(s, calculated.r1, divider_reach);
    const std::vector<double> c2 = link ? std::vector<double>{0.0} : candidates(s, calculated.r2, divider_reach);
    const std::vector<double> c3 = candidates(s, calculated.r3, divider_reach);
    // A calculated value outside the range gives no choice, and choose_parts then keeps the
    // nearest values.
    if (c1.empty() || c2.empty() || c3.empty()) return std::nullopt;
    std::optional<DividerParts> best;
    NetworkValues v = calculated;
    // Exhaustive over at most (2*divider_reach+1)^3 trios. Each is scored by the levels that trio
    // actually produces.
    for (double r1 : c1)
        for (double r2 : c2)
            for (double r3 : c3) {
                v.r1 = r1;
                v.r2 = r2;
                v.r3 = r3;
                const double e = divider_error(v, tcov, vmcv);
                // On a tie the first in the order of the loops.
                if (!best || e < best->error) best = DividerParts{r1, r2, r3, e};
            }
    return best;
}

std::optional<BatteryParts> pick_battery_divider(double cells, ResistorSeries s) {
    // RB2 aims at rb1/(cells - 1). Cells of 1 or less would make that infinite or negative, so
    // those, NaN and infinity give no pick.
    if (!(cells > 1) || !std::isfinite(cells)) return std::nullopt;
    std::optional<BatteryParts> best;
    // The range ends are rounded to steps, so the test below drops a step that rounds just outside
    // 301k..976k.
    const long first = *nearest_step(s, rb1_lowest), last = *nearest_step(s, rb1_highest);
    for (long i = first; i <= last; ++i) {
        const double rb1 = step_value(s, i);
        if (rb1 < rb1_lowest || rb1 > rb1_highest) continue;
        // Aiming RB2 at rb1/(cells-1) makes (rb1+rb2)/rb2 equal cells. For example, 4 cells with
        // RB1 301k aim at about 100.33k.
        for (double rb2 : candidates(s, rb1 / (cells - 1), battery_reach)) {
            // In find_battery_divider's order of operations.
            const double e = std::fabs(cells - (rb2 + rb1) / rb2);
            if (!best || e < best->error) best = BatteryParts{rb1, rb2, e};
        }
    }
    return best;
}

RtParts pick_rt_pair(const ToleranceBase& b, const Deviations& tolerances, ResistorSeries s, const RtValues& typed) {
    RtParts p;
    if (!typed.rt1 && !typed.rt2) {
        const BestPair pair = best_pair(b, tolerances, s);
        if (!pair.found) return p;
        return {pair.rt1, pair.rt2, pair.worst_error, true};
    }
    // A typed value is the part on the board; its partner is searched as best_pair does.
    const auto around = [&](const std::optional<double>& given, double calculated) {
        if (given) return std::vector<double>{*given};
        std::vector<double> out;
        if (const std::optional<long> n = nearest_step(s, calculated))
            for (long i = *n - rt_reach; i <= *n + rt_reach; ++i) out.push_back(step_value(s, i));
        return out;
    };
    const std::vector<double> c1 = around(typed.rt1, b.rt1_calculated), c2 = around(typed.rt2, b.rt2_calculated);
    if (c1.empty() || c2.empty()) return p;
    // The first candidates only fill the slots. A pair replaces them only on a strictly smaller
    // error, so ties keep the earlier pair, and NaN errors never win. found is set even when every
    // error stayed infinite; choose_parts filters that case by rt.error < inf.
    p.error = inf;
    p.rt1 = c1.front();
    p.rt2 = c2.front();
    for (double rt1 : c1)
        for (double rt2 : c2) {
            const double e = worst_threshold_error(with_rt(b, rt1, rt2), tolerances);
            if (e < p.error) p = {rt1, rt2, e, true};
        }
    p.found = true;
    return p;
}

Parts choose_parts(const DesignResult& r, const PartChoice& c) {
    // Nearest E96 is what run_design already produced, so the parts return untouched. A failed
    // check likewise leaves them as they are.
    const bool as_the_screen_rounds = c.pick == PartPick::nearest && c.series == ResistorSeries::e96;
    if (!r.cutoff.check.passed || as_the_screen_rounds) return r.parts;
    const Network& n = r.network;
    const RtValues typed = typed_rt(r.parts);
    const ResistorSeries s = c.series;
    Parts p = r.parts;
    // Every part starts at its nearest series value, with typed RT values kept. The best pick then
    // overwrites whatever its searches find.
    p.choice = c.pick == PartPick::best ? PartsChoice::whole_network : PartsChoice::nearest;
    p.r1 = nearest_value(s, n.r1);
    p.r2 = nearest_value(s, n.r2);
    p.r3 = nearest_value(s, n.r3);
    p.rb1 = nearest_value(s, n.rb1);
    p.rb2 = nearest_value(s, n.rb2);
    p.rt1 = typed.rt1 ? *typed.rt1 : nearest_value(s, n.rt1);
    p.rt2 = typed.rt2 ? *typed.rt2 : nearest_value(s, n.rt2);
    if (c.pick == PartPick::best) {
        // The calculated network: R1..R3 and RB1/RB2 as designed.
        const NetworkValues calculated = r.achieved.values;
        // The trio is scored against the searched cut-off voltage and the entered vmcv, not
        // against the levels the calculated divider gives.
        if (const auto divider = pick_divider(calculated, r.cutoff.search.tcov, r.entries.vmcv, s)) {
            p.r1 = divider->r1;
            p.r2 = divider->r2;
            p.r3 = divider->r3;
        }
        if (const auto battery = pick_battery_divider(r.entries.cells, s)) {
            p.rb1 = battery->rb1;
            p.rb2 = battery->rb2;
        }
        // The base carries the chosen divider and battery parts, so the RT pair is judged on the
        // board it will sit on.
        ToleranceBase b = tolerance_base(r);
        b.values = calculated;
        b.values.r1 = p.r1;
        b.values.r2 = p.r2;
        b.values.r3 = p.r3;
        b.values.rb1 = p.rb1;
        b.values.rb2 = p.rb2;
        b.values.rt1 = p.rt1;
        b.values.rt2 = p.rt2;
        // Without a worst case the deviations are default-constructed, and the pair is scored
        // against those.
        const Deviations t = c.worst_case ? variable_tolerances(*c.worst_case) : Deviations{};
        const RtParts rt = pick_rt_pair(b, t, s, typed);
        // No pair gives both thresholds anywhere: the nearest ones stay.
        if (rt.found && rt.error < inf) {
            p.rt1 = rt.rt1;
            p.rt2 = rt.rt2;
        }
    }
    return p;
}

DesignResult run_design(const ThermistorEntry& t, const Entries& e, const RtValues& rt, const PartChoice& c) {
    DesignResult r = run_design(t, e, rt);
    // A failed check returns the plain result without with_board_parts.
    if (!r.cutoff.check.passed) return r;
    const Parts p = choose_parts(r, c);
    return with_board_parts(std::move(r), p);
}

DesignResult run_design(const DesignRecord& chosen, const RtValues& rt, const PartChoice& c) {
    return run_design(thermistor_of(chosen), entries_of(chosen), rt, c);
}

std::string parts_description(const PartChoice& c) {
    const std::string series(series_name(c.series));
    if (c.pick == PartPick::nearest)
        return c.series == ResistorSeries::e96 ? "all resistors at their 1% values"
                                               : "all resistors at their nearest " + series + " values";
    return series + " parts chosen for the whole network" + (c.worst_case ? ", RT1/RT2 by the worst case" : "");
}

// Searches RT1/RT2 both free with default deviations, and gives advice only when the worst
// threshold error is within off_target_degrees; NaN fails that test. The figures are recomputed on
// the as-built divider with the suggested pair.
std::string rt_pair_advice(const DesignResult& r, ResistorSeries s) {
    if (!r.cutoff.check.passed) return "";
    ToleranceBase b = tolerance_base(r);
    const RtParts p = pick_rt_pair(b, Deviations{}, s, {});
    if (!p.found || !(p.error <= off_target_degrees)) return "";
    NetworkValues v = r.as_built.values;
    v.rt1 = p.rt1;
    v.rt2 = p.rt2;
    const NetworkFigures f = network_figures(v, divider_levels(v));
    const std::string rt1 = format_lg(p.rt1), rt2 = format_lg(p.rt2);
    return "RT1 " + rt1 + ", RT2 " + rt2 + " give LTF " + format_fixed(f.ltf, 2) + " \u00b0C and TCO " +
           format_fixed(f.tco, 2) + " \u00b0C (--rt1 " + rt1 + " --rt2 " + rt2 + ").";
}

}  // namespace tempnet
