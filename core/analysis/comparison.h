#pragma once
// Every thermistor of the library designed with the same entries, one row
// each, ranked: which part holds the thresholds best with 1% resistors, and
// over every corner of the parts' tolerances.
#include <cmath>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "core/design/design_pipeline.h"
#include "core/design/diagnosis.h"
#include "core/design/part_choice.h"
#include "core/analysis/self_heating.h"
#include "core/library/thermistor_library.h"
#include "core/analysis/tolerance_model.h"

namespace tempnet {

struct ComparisonRow {
    int row = 0;  // in the library, from 1
    std::string maker_name, part_name;
    double r25 = 0, beta = 0;                 // ohms, kelvin
    double rt1 = 0, rt2 = 0;                  // as built: the parts chosen (or as typed)
    double ltf = 0, t_prohibit = 0, tco = 0;  // as built, degrees C
    double ltf_error = 0, tco_error = 0;      // as built minus entered, degrees C
    double current_25_uA = 0;                 // drawn from Vcc at 25 degrees C, not charging
    // The largest |LTF - entered| and |TCO - entered| over every corner of
    // the tolerances, degrees C; NaN without a workable network or where a
    // corner gives no threshold.
    double ltf_worst_error = NAN, tco_worst_error = NAN;
    bool workable = false;                    // no finding makes the network unusable
    std::vector<std::string> codes;           // the findings' codes, each once, unusable ones first
    double score = 0;                         // the ranking key (below)
    bool worst_score = false;                 // the key is the worst case's, not the as-built one's
    // With a dissipation constant: the shifts, already in ltf, t_prohibit,
    // tco, their errors and the worst-case errors.
    std::optional<SelfHeating> self_heating;
};

inline constexpr const char* ranking_rule =
    "workable networks first, by the larger of the worst-case |LTF error| and |TCO error| over every "
    "corner of the tolerances, smaller first; where a corner gives no threshold, after those, by the larger "
    "of the as-built errors; then those without a workable network, in library order";

// One thermistor's row from its design and findings, with the worst case
// over `tolerances` for a workable network.
// With `dissipation` (mW per degree C) the thermistor's self-heating moves
// the thresholds (core/analysis/self_heating.h).
ComparisonRow comparison_row(int row, const DesignResult& r, const std::vector<Finding>& findings,
                             const Tolerances& tolerances = {}, std::optional<double> dissipation = {});

// Sorts by ranking_rule; equal keys keep library order.
void rank_rows(std::vector<ComparisonRow>& rows);

struct Comparison {
    ParameterCheck check;  // the entries' range check; no rows when it fails
    std::vector<ComparisonRow> rows;  // ranked
};

// Each thermistor with `entries` in place of the defaults its choice loads,
// and `rt` where given, as `tempnet design` makes it; its worst case as
// `tempnet tolerance` finds it.
Comparison compare_thermistors(const std::vector<ThermistorEntry>& library, const Entries& entries,
                               const RtValues& rt = {}, const Tolerances& tolerances = {},
                               const PartChoice& parts = {}, std::optional<double> dissipation = {},
                               const std::function<void(long done, long total)>& progress = {});

}  // namespace tempnet
