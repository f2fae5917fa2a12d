/*
 * Keeps track of which RT1/RT2 pair the guide shows and evaluates. note_calculation records the
 * calculated pair and clears the evaluated pair, the picked pair and the findings. best_rt_pair
 * feeds rt_picked through the form's F5, and evaluate_rt runs the evaluation and refreshes the
 * findings. calculated_column reads that state back for the resistor screen.
 */
#include "design/rt_choice.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/design/design_pipeline.h"
#include "core/design/part_choice.h"

namespace guide {

namespace {

constexpr const char* kRtNotPositive = "  RT%d must be a number above 0 ohms  ";

// Relative tolerance of one part in 10^9 of b: 10000 and 10000.000005 count as the same, while
// with b at 0 only an exact 0 matches.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }
bool same(const RtPair& a, const RtPair& b) { return same(a.rt1, b.rt1) && same(a.rt2, b.rt2); }


}  // namespace

std::string rt_problem(const tempnet::DesignRecord& d) {
    // RT2 first, as the form asks for it.
    for (const auto& [n, x] : {std::pair{2, d.rt2}, std::pair{1, d.rt1}}) {
        // NaN fails x > 0 and infinities fail isfinite, so both get the text.
        if (x > 0 && std::isfinite(x)) continue;
        char text[64];
        std::snprintf(text, sizeof text, kRtNotPositive, n);
        return text;
    }
    return "";
}

std::optional<RtPair> best_rt_pair(const Guide& g) {
    const tempnet::DesignResult r =
        tempnet::run_design(g.design.thermistor, g.design.entries, {}, tempnet::default_part_choice);
    // A failed cut-off check or any unusable finding means there is no pair.
    if (!r.cutoff.check.passed || tempnet::any_unusable(tempnet::findings_of(r))) return std::nullopt;
    return RtPair{r.as_built.values.rt1, r.as_built.values.rt2};
}

void note_calculation(Guide& g) {
    g.rt_calculated = {g.record.rt1, g.record.rt2};
    g.rt_evaluated.reset();
    g.rt_picked.reset();
    g.findings.clear();
}

void evaluate_rt(Guide& g) {
    const RtPair now{g.record.rt1, g.record.rt2};
    // A pair a key filled in counts as new even where it is the pair in use.
    const bool picked = g.rt_picked && same(now, *g.rt_picked);
    evaluate_design(g, {now.rt1, now.rt2}, !g.rt_evaluated || !same(now, *g.rt_evaluated) || picked);
    g.rt_evaluated = now;
    // The picked mark survives only while the same pair stays in the form, and every evaluation of
    // that pair then counts as new.
    if (g.rt_picked && !same(now, *g.rt_picked)) g.rt_picked.reset();
    const tempnet::DesignResult r =
        tempnet::run_design(g.design.thermistor, g.design.entries, {now.rt1, now.rt2}, tempnet::default_part_choice);
    g.findings = tempnet::diagnose(r, tempnet::default_part_choice);
}

RtPair calculated_column(const Guide& g) {
    const RtPair now{g.record.rt1, g.record.rt2};
    if (g.rt_picked && same(now, *g.rt_picked)) return g.rt_calculated;
    return now;
}

}  // namespace guide
