/*
 * Builds one comparison row per library thermistor by running the design, then ranks the rows. The
 * as-built thresholds, self-heated when a dissipation is given, give the nominal errors. For
 * workable networks, the worst case over the tolerances gives the worst errors. A row's score is
 * its larger worst error when both exist, otherwise its larger nominal error. compare_thermistors
 * stops as soon as the range check fails.
 */
#include "core/analysis/comparison.h"

#include <algorithm>
#include <cmath>

#include "core/analysis/tolerance.h"

namespace tempnet {

namespace {

// The larger distance of a range's ends from the target; NaN when the range has none.
double worst_error(const Range& range, double target) {
    if (std::isnan(range.min) || std::isnan(range.max)) return NAN;
    // For example, a range of 1.0 to 3.5 around a target of 2 gives 1.5.
    return std::max(std::fabs(range.min - target), std::fabs(range.max - target));
}

}  // namespace

ComparisonRow comparison_row(int row, const DesignResult& r, const std::vector<Finding>& findings,
                             const Tolerances& tolerances, std::optional<double> dissipation) {
    ComparisonRow c;
    c.row = row;
    c.maker_name = r.thermistor.maker_name;
    c.part_name = r.thermistor.part_name;
    // The thermistor's resistance at 25 degrees C and its B25/85.
    c.r25 = thermistor_res(r.thermistor.C, 25);
    c.beta = beta_25_85(r.thermistor.C);
    const AsBuilt& a = r.as_built;
    c.rt1 = a.values.rt1;
    c.rt2 = a.values.rt2;
    // The self-heated figures are a copy, so as_built itself stays unshifted.
    NetworkFigures shown = a.figures;
    if (dissipation) {
        c.self_heating = self_heating(a.values, a.levels, *dissipation);
        shown = self_heated(shown, *c.self_heating);
    }
    c.ltf = shown.ltf;
    c.t_prohibit = shown.t_prohibit;
    c.tco = shown.tco;
    // Signed nominal errors: positive means above the entered value.
    c.ltf_error = c.ltf - r.entries.ltf;
    c.tco_error = c.tco - r.entries.tco;
    // The current at 25 degrees C, in microamps.
    c.current_25_uA = ts_current(a.values, 25, false) * 1e6;
    // A row is workable when no finding is unusable. The loop below lists the unusable codes
    // first, then the rest.
    c.workable = !any_unusable(findings);
    // Each code once: several resistors may share one.
    for (bool unusable : {true, false})
        for (const Finding& f : findings)
            if (f.unusable == unusable && std::find(c.codes.begin(), c.codes.end(), code_text(f.code)) == c.codes.end())
                c.codes.emplace_back(code_text(f.code));
    if (c.workable) {
        // Parts off a network that cannot work say nothing.
        WorstCase w = worst_case(tolerance_base(r), variable_tolerances(tolerances));
        if (c.self_heating) apply_self_heating(w.figures, *c.self_heating);
        c.ltf_worst_error = worst_error(w.figures[tf_ltf], r.entries.ltf);
        c.tco_worst_error = worst_error(w.figures[tf_tco], r.entries.tco);
    }
    // worst_score is true only when both worst errors are numbers; only then are the rows ranked
    // by worst case. For example, an LTF worst error of 1.5 and a TCO worst error of 0.9 give a
    // score of 1.5.
    c.worst_score = !std::isnan(c.ltf_worst_error) && !std::isnan(c.tco_worst_error);
    c.score = c.worst_score ? std::max(c.ltf_worst_error, c.tco_worst_error)
                            : std::max(std::fabs(c.ltf_error), std::fabs(c.tco_error));
    return c;
}

// stable_sort keeps library order among equal rows. Workable rows come first, then rows with
// worst-case scores, then ascending score.
void rank_rows(std::vector<ComparisonRow>& rows) {
    // A key without a value ranks after every one with a value.
    auto key = [](const ComparisonRow& c) { return std::isnan(c.score) ? INFINITY : c.score; };
    std::stable_sort(rows.begin(), rows.end(), [&](const ComparisonRow& a, const ComparisonRow& b) {
        if (a.workable != b.workable) return a.workable;
        // Two unworkable rows compare as equal, so they stay in library order.
        if (!a.workable) return false;
        if (a.worst_score != b.worst_score) return a.worst_score;
        return key(a) < key(b);
    });
}

Comparison compare_thermistors(const std::vector<ThermistorEntry>& library, const Entries& entries,
                               const RtValues& rt, const Tolerances& tolerances, const PartChoice& parts,
                               std::optional<double> dissipation,
                               const std::function<void(long done, long total)>& progress) {
    Comparison c;
    for (std::size_t i = 0; i < library.size(); ++i) {
        const DesignResult r = run_design(library[i], entries, rt, parts);
        // Overwritten for each thermistor; after the loop it holds the last one's check.
        c.check = r.cutoff.check;
        // The range check reads the entries only: it fails for every thermistor alike.
        if (!c.check.passed) {
            c.rows.clear();
            return c;
        }
        c.rows.push_back(comparison_row(static_cast<int>(i) + 1, r, findings_of(r), tolerances, dissipation));
        // Called after each row, with the count done so far and the library size.
        if (progress) progress(static_cast<long>(i) + 1, static_cast<long>(library.size()));
    }
    // With an empty library no design runs, so the check is set to passed explicitly and rows stay
    // empty.
    if (library.empty()) c.check.passed = true;
    rank_rows(c.rows);
    return c;
}

}  // namespace tempnet
