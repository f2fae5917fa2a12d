/*
 * Turns a design into findings and, for each, advice on an entry range that would work.
 * findings_of checks the entries, the resistors, the achieved figures and then the as-built
 * thresholds, stopping once any finding is unusable so results that merely follow from it are not
 * named. diagnose then attaches advice: reachable reruns the whole design across one entry's
 * range, one search per kind is computed and shared, and between prints the range found. LTF or
 * TCO off target tries rt_pair_advice first when a part choice is given.
 */
#include "core/design/diagnosis.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <optional>

#include "core/model/e96.h"
#include "core/text/number_format.h"

namespace tempnet {
namespace {

std::string lg(double x) { return format_lg(x); }

// Sizes the advice cache in diagnose, which is indexed by FindingSearch's value; it must cover
// each FindingSearch the table below uses.
constexpr std::size_t finding_search_count = 5;

// finding_kind indexes this by the numeric value of FindingCode, so rows must stay in the enum's
// order; the flag marks findings that make the design unusable, and the last field picks the
// search whose answer becomes the advice.
constexpr FindingKind kinds[] = {
    {FindingCode::vcc_not_positive, "vcc_not_positive", true, FindingSearch::workable_network},
    {FindingCode::vsns_not_below_vcc, "vsns_not_below_vcc", true, FindingSearch::workable_network},
    {FindingCode::negative_resistor, "negative_resistor", true, FindingSearch::workable_network},
    {FindingCode::non_finite, "non_finite", true, FindingSearch::workable_network},
    {FindingCode::out_of_e96_range, "out_of_e96_range", true, FindingSearch::workable_network},
    {FindingCode::tcov_clamped, "tcov_clamped", false, FindingSearch::rate_on_target},
    {FindingCode::ltf_off_target, "ltf_off_target", false, FindingSearch::ltf_on_target},
    {FindingCode::tco_off_target, "tco_off_target", false, FindingSearch::tco_on_target},
    {FindingCode::prohibit_above_cutoff, "prohibit_above_cutoff", false, FindingSearch::prohibit_below_cutoff},
    {FindingCode::rate_off_target, "rate_off_target", false, FindingSearch::rate_on_target},
};

// The advice starts empty; diagnose fills it later.
Finding make(FindingCode code, const std::string& quantity, double value, const std::string& why) {
    return {code, finding_kind(code).unusable, quantity, value, why, ""};
}

// One resistor as it would go on the board.
void check_resistor(std::vector<Finding>& out, const DesignResult& r, const std::string& name, double value) {
    const Entries& e = r.entries;
    const double tcov = r.cutoff.search.tcov;
    // Each resistor yields at most one finding: non-finite first, then negative, then outside the
    // E96 range.
    if (!std::isfinite(value)) {
        out.push_back(make(FindingCode::non_finite, name, value,
                           name + " is " + lg(value) + ": the calculation has no value for it with these entries."));
        return;
    }
    if (value < 0) {
        std::string why;
        // RT values are explained through the LTF level and the cut-off voltage, R1..R3 through
        // the two pin voltages of their divider; other names get a plain message.
        if (name == "RT1" || name == "RT2")
            why = "With Vcc " + lg(e.vcc) + " V the LTF level 2.0 V and the cut-off voltage " + lg(tcov) +
                  " V need " + name + " = " + lg(value) + " \u03a9 < 0: no network with this thermistor reaches " +
                  lg(e.ltf) + " \u00b0C and " + lg(e.tco) + " \u00b0C.";
        else if (name == "R1" || name == "R2" || name == "R3")
            why = "With Vcc " + lg(e.vcc) + " V the divider for the MCV pin (" + lg(e.vmcv) + " V) and the TCO pin (" +
                  lg(tcov) + " V) needs " + name + " = " + lg(value) + " \u03a9 < 0.";
        else
            why = name + " = " + lg(value) + " \u03a9 is below 0.";
        out.push_back(make(FindingCode::negative_resistor, name, value, why));
        return;
    }
    // R2 of 0 is a plain link: the two pin voltages are equal.
    if (closest_e96(value) < 0 && !(name == "R2" && value == 0))
        out.push_back(make(FindingCode::out_of_e96_range, name, value,
                           name + " = " + lg(value) + " \u03a9 is outside 10 \u03a9 to 1 M\u03a9, the range of 1% values (shown as -1)."));
}

// Finite values add nothing; only a NaN or infinite result becomes a non_finite finding.
void check_result(std::vector<Finding>& out, const std::string& name, const std::string& label, double value) {
    if (std::isfinite(value)) return;
    out.push_back(make(FindingCode::non_finite, name, value,
                       "The " + label + " is " + lg(value) + ": the TS voltage of this network never gives it."));
}

}  // namespace

std::vector<Finding> findings_of(const DesignResult& r) {
    std::vector<Finding> out;
    // A failed range check yields no findings, since the network and figures are not set then.
    if (!r.cutoff.check.passed) return out;
    const Entries& e = r.entries;
    const Network& n = r.network;
    const double tcov = r.cutoff.search.tcov;
    // Written as a negation so a NaN supply is caught too; the SNS test below works the same way.
    if (!(e.vcc > 0))
        out.push_back(make(FindingCode::vcc_not_positive, "vcc", e.vcc,
                           "Vcc is " + lg(e.vcc) + " V: the network needs a supply above 0 V."));
    if (!(e.vsns < e.vcc))
        out.push_back(make(FindingCode::vsns_not_below_vcc, "vsns", e.vsns,
                           "The SNS voltage " + lg(e.vsns) + " V is not below Vcc " + lg(e.vcc) +
                               " V: the TS network has no supply while charging."));
    check_resistor(out, r, "R1", n.r1);
    check_resistor(out, r, "R2", n.r2);
    check_resistor(out, r, "R3", n.r3);
    // A typed RT is judged as typed; a rounded one by the value it came from.
    check_resistor(out, r, "RT1", r.parts.rt1_typed ? r.parts.rt1 : n.rt1);
    check_resistor(out, r, "RT2", r.parts.rt2_typed ? r.parts.rt2 : n.rt2);
    check_resistor(out, r, "RB1", n.rb1);
    check_resistor(out, r, "RB2", n.rb2);
    // Results without a value follow from a resistor that has none; name them only alone.
    if (!any_unusable(out)) {
        // Names and labels here pair by position with the values below; both lists must keep the
        // same order.
        const std::pair<const char*, const char*> results[] = {
            {"tcov", "cut-off voltage"}, {"ltf", "low temperature threshold"},
            {"t_prohibit", "charge prohibition threshold"}, {"tco", "high temperature cut-off"},
            {"dTdt_min_rate", "minimum dT/dt rate"}, {"dTdt_typ_rate", "typical dT/dt rate"},
            {"dTdt_max_rate", "maximum dT/dt rate"}};
        const NetworkFigures& a = r.achieved.figures;
        const double values[] = {tcov, a.ltf, a.t_prohibit, a.tco, a.dTdt_min_rate, a.dTdt_typ_rate, a.dTdt_max_rate};
        for (std::size_t i = 0; i < std::size(values); ++i) check_result(out, results[i].first, results[i].second, values[i]);
    }

    // The clamp warning is not unusable, so it is added alongside other findings and does not stop
    // the later checks by itself.
    if (r.cutoff.search.warning)
        out.push_back(make(FindingCode::tcov_clamped, "tcov", tcov,
                           "No cut-off voltage from 1.0 V to 2.0 V gives " + lg(e.dTdt_typ_rate) +
                               " \u00b0C/minute (the search ended at " + lg(r.cutoff.search.tcov_searched) +
                               " V); the design uses 1.0 V instead."));
    // Past here every resistor and achieved figure is finite.
    if (any_unusable(out)) return out;

    // Off target: the network with every resistor at its 1% value.
    const NetworkFigures& f = r.as_built.figures;
    // A level the built network never reaches leaves the board without that threshold.
    check_result(out, "ltf", "low temperature threshold of the built network", f.ltf);
    check_result(out, "t_prohibit", "charge prohibition threshold of the built network", f.t_prohibit);
    check_result(out, "tco", "high temperature cut-off of the built network", f.tco);
    // A missing built threshold stops before the off-target checks, which would only repeat it.
    if (any_unusable(out)) return out;
    // Reports when got is non-finite or lies more than off_target_degrees from the entry; a built
    // LTF exactly off_target_degrees from the entered one still passes.
    const auto off = [&](FindingCode code, const char* name, const char* label, double got, double wanted) {
        if (std::isfinite(got) && std::fabs(got - wanted) <= off_target_degrees) return;
        out.push_back(make(code, name, got,
                           "With its 1% resistors the network gives " + std::string(label) + " at " + lg(got) +
                               " \u00b0C, not the " + lg(wanted) + " \u00b0C entered (tolerance " +
                               lg(off_target_degrees) + " \u00b0C)."));
    };
    off(FindingCode::ltf_off_target, "ltf", "the low temperature threshold", f.ltf, e.ltf);
    off(FindingCode::tco_off_target, "tco", "the high temperature cut-off", f.tco, e.tco);
    // Negated so a NaN in either figure also reports.
    if (!(f.t_prohibit <= f.tco))
        out.push_back(make(FindingCode::prohibit_above_cutoff, "t_prohibit", f.t_prohibit,
                           "The charge prohibition threshold " + lg(f.t_prohibit) + " \u00b0C lies above the cut-off " +
                               lg(f.tco) + " \u00b0C: a battery too warm to charge would be started anyway."));
    const double wanted = e.dTdt_typ_rate;
    // The rate tolerance is relative, off_target_rate_fraction times the entered rate: an entered
    // 2 °C/minute allows twice the spread of 1 °C/minute.
    if (!(std::fabs(f.dTdt_typ_rate - wanted) <= off_target_rate_fraction * wanted))
        out.push_back(make(FindingCode::rate_off_target, "dTdt_typ_rate", f.dTdt_typ_rate,
                           "With its 1% resistors the network's dT/dt rate at " + lg(e.t_typ) + " \u00b0C is " +
                               lg(f.dTdt_typ_rate) + " \u00b0C/minute, not the " + lg(wanted) + " entered (tolerance " +
                               lg(off_target_rate_fraction * 100) + " %)."));
    return out;
}

// One unusable finding makes the whole list unusable; an empty list is usable.
bool any_unusable(const std::vector<Finding>& findings) {
    for (const Finding& f : findings)
        if (f.unusable) return true;
    return false;
}

namespace {

// One of the eight entries, varied while the others are held.
using Entry = double Entries::*;

// entry is a pointer to a double member of Entries, so one search routine can vary any entry
// through e.*entry.
struct Search {
    Entry entry;
    double low, high;  // where to look
};

// An entry searched over the range its check allows.
Search over_range(EntryId id) {
    // Assumes entry_info gives a range for this entry; its low and high become the search bounds.
    const EntryInfo& e = entry_info(id);
    return {e.field, e.range->low, e.range->high};
}

// Where a workable supply is looked for.
constexpr Search vcc_search{&Entries::vcc, 1, 30};

// The interval of values of one entry for which `works` holds, nearest the
// entered value: a scan, then bisection at both ends.
std::optional<std::pair<double, double>> reachable(const DesignResult& r, const Search& s, const PartChoice& parts,
                                                   const std::function<bool(const DesignResult&, double)>& works) {
    // Each probe reruns the full design with one entry changed, the original typed RT values and
    // the given part choice; a value counts only if the range check passes and works holds.
    const auto ok = [&](double x) {
        Entries e = r.entries;
        e.*s.entry = x;
        const DesignResult tried = run_design(r.thermistor, e, typed_rt(r.parts), parts);
        return tried.cutoff.check.passed && works(tried, x);
    };
    // Forty steps give 41 grid points from low to high inclusive; for example low 0 and high 40
    // give a point at every whole number.
    constexpr int steps = 40;
    const double entered = r.entries.*s.entry;
    std::optional<int> best;
    for (int i = 0; i <= steps; ++i) {
        const double x = s.low + (s.high - s.low) * i / steps;
        if (!ok(x)) continue;
        // Keeps the passing point closest to the entered value; on a tie the lower one stays, as
        // the comparison is strict.
        if (!best || std::fabs(x - entered) < std::fabs(s.low + (s.high - s.low) * *best / steps - entered)) best = i;
    }
    if (!best) return std::nullopt;
    const auto at = [&](int i) { return s.low + (s.high - s.low) * i / steps; };
    // Grows a contiguous run of passing points around best, so a second, separate passing interval
    // is never joined. With passing points 5..20 on a 0..40 grid and an entered 12, from is
    // refined between 4 and 5 and to between 20 and 21.
    int lo = *best, hi = *best;
    while (lo > 0 && ok(at(lo - 1))) --lo;
    while (hi < steps && ok(at(hi + 1))) ++hi;
    // Refine the ends that are not the ends of the range.
    const auto edge = [&](double inside, double outside) {
        // Thirty halvings shrink the gap to about a billionth of a step; inside only ever moves to
        // a passing midpoint, so the returned end passed its test.
        for (int i = 0; i < 30; ++i) {
            const double mid = (inside + outside) / 2;
            (ok(mid) ? inside : outside) = mid;
        }
        return inside;
    };
    // An end at the range's own bound is kept as is, since nothing beyond it is searched.
    const double from = lo > 0 ? edge(at(lo), at(lo - 1)) : at(lo);
    const double to = hi < steps ? edge(at(hi), at(hi + 1)) : at(hi);
    return std::make_pair(from, to);
}

// x rounded at `digits` significant digits, up or down; a value already on
// the grid stays.
double rounded(double x, int digits, bool up) {
    // Zero and non-finite values pass through unchanged, as the logarithm below has no value for
    // them.
    if (x == 0 || !std::isfinite(x)) return x;
    // step is one unit in the last kept digit: 44.987 at 3 digits gives step 0.1 and n 449.87, so
    // up gives 45.0 and down 44.9.
    const double step = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - (digits - 1));
    const double n = x / step;
    // The 1e-9 tolerance keeps a value already on the grid from being pushed a whole step by
    // floating-point noise.
    if (std::fabs(n - std::round(n)) < 1e-9) return std::round(n) * step;
    return (up ? std::ceil(n) : std::floor(n)) * step;
}

// The ends rounded inward, at three digits or more for a narrow range: a
// printed end never lies outside the range (an end shown as 45 where the
// range stops short of 45 would name an entry that fails).
std::string between(const std::string& what, std::pair<double, double> range, const std::string& unit,
                    const std::string& tail) {
    // Digits grow until the rounded-in ends no longer cross, up to 9: 44.91 to 44.95 rounds to
    // 45.0 and 44.9 at 3 digits, so 4 digits print 44.91 and 44.95.
    int digits = 3;
    while (digits < 9 && rounded(range.first, digits, true) > rounded(range.second, digits, false)) ++digits;
    return what + " between " + format_g(rounded(range.first, digits, true), digits) + unit + " and " +
           format_g(rounded(range.second, digits, false), digits) + unit + " " + tail;
}

// Only unusable findings count against a design; off-target ones do not.
bool workable(const DesignResult& r) { return !any_unusable(findings_of(r)); }

// What would work for a finding of this search; empty when nothing was found.
std::string what_works(const DesignResult& r, FindingSearch search, const PartChoice& parts) {
    const std::string degrees = " \u00b0C";
    switch (search) {
    // The LTF range is tried first; only if no LTF works is the supply varied.
    case FindingSearch::workable_network:
        if (const auto ltf = reachable(r, over_range(EntryId::ltf), parts,
                                       [](const DesignResult& t, double) { return workable(t); }))
            return between("LTF", *ltf, degrees, "gives a workable network at this Vcc.");
        // Vcc is searched from 1 V to 30 V, bounds of its own rather than an entry's checked
        // range.
        if (const auto vcc = reachable(r, vcc_search, parts,
                                       [](const DesignResult& t, double) { return workable(t); }))
            return between("Vcc", *vcc, " V", "gives a workable network with these entries.");
        return "";
    case FindingSearch::ltf_on_target:
        // The built threshold must fall within off_target_degrees of the tried LTF itself; the TCO
        // search below does the same.
        if (const auto range = reachable(r, over_range(EntryId::ltf), parts, [](const DesignResult& t, double x) {
                return workable(t) && std::fabs(t.as_built.figures.ltf - x) <= off_target_degrees;
            }))
            return between("LTF", *range, degrees, "is reachable at this Vcc.");
        return "";
    case FindingSearch::tco_on_target:
        if (const auto range = reachable(r, over_range(EntryId::tco), parts, [](const DesignResult& t, double x) {
                return workable(t) && std::fabs(t.as_built.figures.tco - x) <= off_target_degrees;
            }))
            return between("TCO", *range, degrees, "is reachable with these entries.");
        return "";
    case FindingSearch::rate_on_target:
        // Also requires that the cut-off search did not clamp at the tried rate.
        if (const auto range = reachable(r, over_range(EntryId::rate), parts, [](const DesignResult& t, double x) {
                return workable(t) && !t.cutoff.search.warning &&
                       std::fabs(t.as_built.figures.dTdt_typ_rate - x) <= off_target_rate_fraction * x;
            }))
            return between("A sensitivity", *range, degrees + "/minute", "is reachable with these entries.");
        return "";
    case FindingSearch::prohibit_below_cutoff:
        // Varies the sensitivity, not a temperature, to keep the prohibition threshold at or below
        // the cut-off.
        if (const auto range = reachable(r, over_range(EntryId::rate), parts, [](const DesignResult& t, double) {
                return workable(t) && t.as_built.figures.t_prohibit <= t.as_built.figures.tco;
            }))
            return between("With a sensitivity", *range, degrees + "/minute",
                           "the charge prohibition stays below the cut-off.");
        return "";
    }
    return "";
}

}  // namespace

// Looks the code up in kinds by its numeric value.
const FindingKind& finding_kind(FindingCode code) { return kinds[static_cast<std::size_t>(code)]; }
std::string_view code_text(FindingCode code) { return finding_kind(code).text; }

std::vector<Finding> diagnose(const DesignResult& r, const std::optional<PartChoice>& chosen) {
    // Without a choice the searches use a default PartChoice and rt_pair_advice is never tried.
    const PartChoice parts = chosen.value_or(PartChoice{});
    std::vector<Finding> out = findings_of(r);
    // Each search once, however many findings share it.
    std::optional<std::string> found[finding_search_count];
    std::optional<std::string> pair_advice;
    for (Finding& f : out) {
        // Parts first: the entry moves only where no RT pair within reach holds.
        if (chosen && (f.code == FindingCode::ltf_off_target || f.code == FindingCode::tco_off_target)) {
            // rt_pair_advice runs at most once; the LTF and TCO findings share its text.
            if (!pair_advice) pair_advice = rt_pair_advice(r, parts.series);
            f.what_works = *pair_advice;
            // Empty pair advice falls through to the entry search below.
            if (!f.what_works.empty()) continue;
        }
        const FindingSearch search = finding_kind(f.code).search;
        std::optional<std::string>& works = found[static_cast<std::size_t>(search)];
        // Each search kind runs only on its first use; later findings of that kind reuse the text,
        // including an empty one.
        if (!works) works = what_works(r, search, parts);
        f.what_works = *works;
    }
    return out;
}

std::string finding_line(const Finding& f) {
    // The code's text, the quantity in parentheses and the reason, then the advice when there is
    // any.
    std::string s = std::string(code_text(f.code)) + " (" + f.quantity + "): " + f.why;
    if (!f.what_works.empty()) s += " " + f.what_works;
    return s;
}

}  // namespace tempnet
