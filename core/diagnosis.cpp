/*
 * Judges a finished DesignResult and suggests entries that would work. findings_of lists findings
 * in a fixed order: supply checks, each resistor, results with no value, the clamped cut-off
 * search, then the built network's thresholds against the entries. It stops adding findings once
 * any unusable one exists. diagnose then fills each finding's advice: one shared LTF-then-Vcc
 * range for unusable findings, and for off-target findings an RT pair first (when a PartChoice is
 * given), else a range of one entry. reachable finds that range by re-running run_design for many
 * trial values.
 */
#include "core/diagnosis.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <optional>

#include "core/e96.h"
#include "core/number_format.h"

namespace tempnet {
namespace {

std::string lg(double x) { return format_lg(x); }

// The last member, the advice text, starts empty; diagnose may fill it later.
Finding make(const char* code, bool unusable, const std::string& quantity, double value, const std::string& why) {
    return {code, unusable, quantity, value, why, ""};
}

// One resistor as it would go on the board.
void check_resistor(std::vector<Finding>& out, const DesignResult& r, const std::string& name, double value) {
    const DesignRecord& d = r.record;
    // Checked first because a NaN fails `value < 0` and would otherwise fall through to the range
    // test.
    if (!std::isfinite(value)) {
        out.push_back(make("non_finite", true, name, value,
                           name + " is " + lg(value) + ": the calculation has no value for it with these entries."));
        return;
    }
    // The explanation depends on the group: RT names blame the thermistor's reach, R1..R3 the pin
    // divider, anything else gets a plain sentence.
    if (value < 0) {
        std::string why;
        if (name == "RT1" || name == "RT2")
            why = "With Vcc " + lg(d.vcc) + " V the LTF level 2.0 V and the cut-off voltage " + lg(d.tcov) +
                  " V need " + name + " = " + lg(value) + " \u03a9 < 0: no network with this thermistor reaches " +
                  lg(r.entered.ltf) + " \u00b0C and " + lg(r.entered.tco) + " \u00b0C.";
        else if (name == "R1" || name == "R2" || name == "R3")
            why = "With Vcc " + lg(d.vcc) + " V the divider for the MCV pin (" + lg(d.vmcv) + " V) and the TCO pin (" +
                  lg(d.tcov) + " V) needs " + name + " = " + lg(value) + " \u03a9 < 0.";
        else
            why = name + " = " + lg(value) + " \u03a9 is below 0.";
        out.push_back(make("negative_resistor", true, name, value, why));
        return;
    }
    // R2 of 0 is a plain link: the two pin voltages are equal.
    if (closest_e96(value) < 0 && !(name == "R2" && value == 0))
        out.push_back(make("out_of_e96_range", true, name, value,
                           name + " = " + lg(value) + " \u03a9 is outside 10 \u03a9 to 1 M\u03a9, the range of 1% values (shown as -1)."));
}

// Only a value without a finite result becomes a finding; any finite value, however odd, passes
// here.
void check_result(std::vector<Finding>& out, const std::string& name, const std::string& label, double value) {
    if (std::isfinite(value)) return;
    out.push_back(make("non_finite", true, name, value,
                       "The " + label + " is " + lg(value) + ": the TS voltage of this network never gives it."));
}

}  // namespace

// Returns nothing when the parameter check failed, since then only the search and tcov are set.
// Each of the checks below only appends, so later code can test any_unusable on what has been
// gathered so far.
std::vector<Finding> findings_of(const DesignResult& r) {
    std::vector<Finding> out;
    if (!r.check.passed) return out;
    const DesignRecord& d = r.record;
    // Negated so that a NaN Vcc is reported too.
    if (!(d.vcc > 0))
        out.push_back(make("vcc_not_positive", true, "vcc", d.vcc,
                           "Vcc is " + lg(d.vcc) + " V: the network needs a supply above 0 V."));
    // Also negated: a NaN on either side counts as not below.
    if (!(d.vsns < d.vcc))
        out.push_back(make("vsns_not_below_vcc", true, "vsns", d.vsns,
                           "The SNS voltage " + lg(d.vsns) + " V is not below Vcc " + lg(d.vcc) +
                               " V: the TS network has no supply while charging."));
    check_resistor(out, r, "R1", d.r1);
    check_resistor(out, r, "R2", d.r2);
    check_resistor(out, r, "R3", d.r3);
    // A typed RT is judged as typed; a rounded one by the value it came from.
    check_resistor(out, r, "RT1", r.typed.rt1 ? d.rt1 : r.rt1_calculated);
    // Same rule as RT1: the calculated value unless RT2 was typed.
    check_resistor(out, r, "RT2", r.typed.rt2 ? d.rt2 : r.rt2_calculated);
    check_resistor(out, r, "RB1", d.rb1);
    check_resistor(out, r, "RB2", d.rb2);
    // Results without a value follow from a resistor that has none; name them only alone.
    if (!any_unusable(out)) {
        // Parallel to `values` below by index; reordering or adding an entry in one needs the same
        // change in the other.
        const std::pair<const char*, const char*> results[] = {
            {"tcov", "cut-off voltage"}, {"ltf", "low temperature threshold"},
            {"t_prohibit", "charge prohibition threshold"}, {"tco", "high temperature cut-off"},
            {"dTdt_min_rate", "minimum dT/dt rate"}, {"dTdt_typ_rate", "typical dT/dt rate"},
            {"dTdt_max_rate", "maximum dT/dt rate"}};
        const double values[] = {d.tcov, d.ltf, d.t_prohibit, d.tco, d.dTdt_min_rate, d.dTdt_typ_rate, d.dTdt_max_rate};
        for (std::size_t i = 0; i < std::size(values); ++i) check_result(out, results[i].first, results[i].second, values[i]);
    }

    // Not unusable, so it is added even after unusable findings and before the early return.
    if (r.search.warning)
        out.push_back(make("tcov_clamped", false, "tcov", d.tcov,
                           "No cut-off voltage from 1.0 V to 2.0 V gives " + lg(r.entered.dTdt_typ_rate) +
                               " \u00b0C/minute (the search ended at " + lg(r.search.tcov_searched) +
                               " V); the design uses 1.0 V instead."));
    // The as-built checks run only on a network with no unusable finding.
    if (any_unusable(out)) return out;

    // Off target: the network with every resistor at its 1% value.
    const NetworkFigures& f = r.as_built.figures;
    // A level the built network never reaches leaves the board without that threshold.
    check_result(out, "ltf", "low temperature threshold of the built network", f.ltf);
    check_result(out, "t_prohibit", "charge prohibition threshold of the built network", f.t_prohibit);
    check_result(out, "tco", "high temperature cut-off of the built network", f.tco);
    // The distance checks below need finite built thresholds, so a missing one ends the list here.
    if (any_unusable(out)) return out;
    // The isfinite test makes a NaN `got` a finding instead of slipping through the comparison.
    const auto off = [&](const char* code, const char* name, const char* label, double got, double wanted) {
        if (std::isfinite(got) && std::fabs(got - wanted) <= off_target_degrees) return;
        out.push_back(make(code, false, name, got,
                           "With its 1% resistors the network gives " + std::string(label) + " at " + lg(got) +
                               " \u00b0C, not the " + lg(wanted) + " \u00b0C entered (tolerance " +
                               lg(off_target_degrees) + " \u00b0C)."));
    };
    off("ltf_off_target", "ltf", "the low temperature threshold", f.ltf, r.entered.ltf);
    off("tco_off_target", "tco", "the high temperature cut-off", f.tco, r.entered.tco);
    // Negated so a NaN threshold on either side is reported.
    if (!(f.t_prohibit <= f.tco))
        out.push_back(make("prohibit_above_cutoff", false, "t_prohibit", f.t_prohibit,
                           "The charge prohibition threshold " + lg(f.t_prohibit) + " \u00b0C lies above the cut-off " +
                               lg(f.tco) + " \u00b0C: a battery too warm to charge would be started anyway."));
    const double wanted = r.entered.dTdt_typ_rate;
    // The band is relative to the entry: a wanted rate of 0 gives a band of width 0, so only an
    // exact match passes.
    if (!(std::fabs(f.dTdt_typ_rate - wanted) <= off_target_rate_fraction * wanted))
        out.push_back(make("rate_off_target", false, "dTdt_typ_rate", f.dTdt_typ_rate,
                           "With its 1% resistors the network's dT/dt rate at " + lg(d.t_typ) + " \u00b0C is " +
                               lg(f.dTdt_typ_rate) + " \u00b0C/minute, not the " + lg(wanted) + " entered (tolerance " +
                               lg(off_target_rate_fraction * 100) + " %)."));
    return out;
}

// True as soon as one finding is unusable; false on an empty list.
bool any_unusable(const std::vector<Finding>& findings) {
    for (const Finding& f : findings)
        if (f.unusable) return true;
    return false;
}

namespace {

// One of the eight entries, varied while the others are held.
using Entry = double DesignParameters::*;

// One entry, named by member pointer so `p.*entry` can set it, and the span scanned for it.
struct Search {
    Entry entry;
    double low, high;  // where to look
};

// The interval of values of one entry for which `works` holds, nearest the
// entered value: a scan, then bisection at both ends.
std::optional<std::pair<double, double>> reachable(const DesignResult& r, const Search& s, const PartChoice& parts,
                                                   const std::function<bool(const DesignResult&, double)>& works) {
    // The result's record holds achieved ltf, tco and rate in place of the entries, so the user's
    // entries are put back before any trial.
    DesignRecord base = r.record;
    restore_parameters(base, r.entered);
    // Each probe runs the whole pipeline with the chosen parts; a probe counts only if the
    // parameter check passes and `works` holds.
    const auto ok = [&](double x) {
        DesignRecord d = base;
        DesignParameters p = r.entered;
        p.*s.entry = x;
        restore_parameters(d, p);
        const DesignResult tried = run_design(d, r.typed, parts);
        return tried.check.passed && works(tried, x);
    };
    // 41 grid points; for the LTF span of -10 to 10 they lie 0.5 °C apart.
    constexpr int steps = 40;
    const double entered = r.entered.*s.entry;
    std::optional<int> best;
    for (int i = 0; i <= steps; ++i) {
        const double x = s.low + (s.high - s.low) * i / steps;
        if (!ok(x)) continue;
        // The passing point nearest the entered value wins; the strict < keeps the lower index on
        // a tie.
        if (!best || std::fabs(x - entered) < std::fabs(s.low + (s.high - s.low) * *best / steps - entered)) best = i;
    }
    if (!best) return std::nullopt;
    const auto at = [&](int i) { return s.low + (s.high - s.low) * i / steps; };
    // Grows the run of consecutive passing grid points around the best one; passing points beyond
    // a failing one are not joined.
    int lo = *best, hi = *best;
    while (lo > 0 && ok(at(lo - 1))) --lo;
    while (hi < steps && ok(at(hi + 1))) ++hi;
    // Refine the ends that are not the ends of the range.
    const auto edge = [&](double inside, double outside) {
        // 30 halvings shrink a 0.5 °C gap below 1e-9 °C; `inside` always stays a passing value.
        for (int i = 0; i < 30; ++i) {
            const double mid = (inside + outside) / 2;
            (ok(mid) ? inside : outside) = mid;
        }
        return inside;
    };
    // An end at the edge of the searched span has no failing point beyond it, so it is kept
    // unrefined.
    const double from = lo > 0 ? edge(at(lo), at(lo - 1)) : at(lo);
    const double to = hi < steps ? edge(at(hi), at(hi + 1)) : at(hi);
    return std::make_pair(from, to);
}

// x rounded at `digits` significant digits, up or down; a value already on
// the grid stays.
double rounded(double x, int digits, bool up) {
    if (x == 0 || !std::isfinite(x)) return x;
    // For 45.67 at 3 digits: floor(log10) is 1, step is 0.1 and n is 456.7, so up gives 45.7 and
    // down gives 45.6.
    const double step = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - (digits - 1));
    const double n = x / step;
    // The 1e-9 slack keeps a value already on the grid from being pushed a step by float error.
    if (std::fabs(n - std::round(n)) < 1e-9) return std::round(n) * step;
    return (up ? std::ceil(n) : std::floor(n)) * step;
}

// The ends rounded inward, at three digits or more for a narrow range: a
// printed end never lies outside the range (an end shown as 45 where the
// range stops short of 45 would name an entry that fails).
std::string between(const std::string& what, std::pair<double, double> range, const std::string& unit,
                    const std::string& tail) {
    // Digits grow until the inward-rounded ends no longer cross: 44.96..44.99 gives 45.0 and 44.9
    // at 3 digits, but 44.96 and 44.99 at 4.
    int digits = 3;
    while (digits < 9 && rounded(range.first, digits, true) > rounded(range.second, digits, false)) ++digits;
    return what + " between " + format_g(rounded(range.first, digits, true), digits) + unit + " and " +
           format_g(rounded(range.second, digits, false), digits) + unit + " " + tail;
}

// A trial network is workable when its findings hold nothing unusable; warnings and off-target
// findings are allowed.
bool workable(const DesignResult& r) { return !any_unusable(findings_of(r)); }

}  // namespace

// With no choice given, PartChoice{} is used: nearest E96 values and no worst case. Each advice
// text is computed at most once and reused for later findings of the same kind; an empty string
// marks a search that found nothing.
std::vector<Finding> diagnose(const DesignResult& r, const std::optional<PartChoice>& chosen) {
    const PartChoice parts = chosen.value_or(PartChoice{});
    std::vector<Finding> out = findings_of(r);
    if (out.empty()) return out;
    const std::string degrees = " \u00b0C";
    std::optional<std::string> for_unusable, pair_advice;
    for (Finding& f : out) {
        if (f.unusable) {
            if (!for_unusable) {
                // Vcc is searched only when no LTF from -10 to 10 °C gives a workable network.
                if (const auto ltf = reachable(r, {&DesignParameters::ltf, -10, 10}, parts,
                                               [](const DesignResult& t, double) { return workable(t); }))
                    for_unusable = between("LTF", *ltf, degrees, "gives a workable network at this Vcc.");
                else if (const auto vcc = reachable(r, {&DesignParameters::vcc, 1, 30}, parts,
                                                    [](const DesignResult& t, double) { return workable(t); }))
                    for_unusable = between("Vcc", *vcc, " V", "gives a workable network with these entries.");
                else
                    for_unusable = "";
            }
            f.what_works = *for_unusable;
            continue;
        }
        // Parts first: the entry moves only where no RT pair within reach holds.
        if (chosen && (f.code == "ltf_off_target" || f.code == "tco_off_target")) {
            if (!pair_advice) pair_advice = rt_pair_advice(r, parts.series);
            f.what_works = *pair_advice;
            if (!f.what_works.empty()) continue;
        }
        if (f.code == "ltf_off_target") {
            // The built LTF must lie within off_target_degrees of the trial value x, not of the
            // original entry.
            if (const auto range = reachable(r, {&DesignParameters::ltf, -10, 10}, parts, [](const DesignResult& t, double x) {
                    return workable(t) && std::fabs(t.as_built.figures.ltf - x) <= off_target_degrees;
                }))
                f.what_works = between("LTF", *range, degrees, "is reachable at this Vcc.");
        } else if (f.code == "tco_off_target") {
            if (const auto range = reachable(r, {&DesignParameters::tco, 40, 60}, parts, [](const DesignResult& t, double x) {
                    return workable(t) && std::fabs(t.as_built.figures.tco - x) <= off_target_degrees;
                }))
                f.what_works = between("TCO", *range, degrees, "is reachable with these entries.");
        } else if (f.code == "rate_off_target" || f.code == "tcov_clamped") {
            // Both findings share this search, which also rejects trials whose cut-off search was
            // clamped.
            if (const auto range = reachable(r, {&DesignParameters::dTdt_typ_rate, 0.5, 5}, parts,
                                             [](const DesignResult& t, double x) {
                                                 return workable(t) && !t.search.warning &&
                                                        std::fabs(t.as_built.figures.dTdt_typ_rate - x) <=
                                                            off_target_rate_fraction * x;
                                             }))
                f.what_works = between("A sensitivity", *range, degrees + "/minute", "is reachable with these entries.");
        } else if (f.code == "prohibit_above_cutoff") {
            // Varies the sensitivity, since it moves the cut-off voltage and with it both
            // thresholds, until prohibition lies at or below the cut-off.
            if (const auto range = reachable(r, {&DesignParameters::dTdt_typ_rate, 0.5, 5}, parts,
                                             [](const DesignResult& t, double) {
                                                 return workable(t) &&
                                                        t.as_built.figures.t_prohibit <= t.as_built.figures.tco;
                                             }))
                f.what_works = between("With a sensitivity", *range, degrees + "/minute",
                                       "the charge prohibition stays below the cut-off.");
        }
    }
    return out;
}

// Gives "code (quantity): why", with the advice added after a space only when there is some.
std::string finding_line(const Finding& f) {
    std::string s = f.code + " (" + f.quantity + "): " + f.why;
    if (!f.what_works.empty()) s += " " + f.what_works;
    return s;
}

}  // namespace tempnet
