// RT1/RT2 as the user sets them: the check the command line makes, the best
// pair of the whole network's parts, and the evaluation after a change.
#pragma once

#include <optional>
#include <string>

#include "shell/guide_state.h"

namespace guide {

// Why the record's RT1/RT2 cannot be used (a box text), or empty.
std::string rt_problem(const tempnet::DesignRecord& d);

// RT1/RT2 of the parts the command line chooses for the entries (tempnet
// design's default); none without a workable network.
std::optional<RtPair> best_rt_pair(const Guide& g);

// After the network calculation: its RT1/RT2, nothing evaluated or picked yet.
void note_calculation(Guide& g);

// evaluate_design with the pair, then the findings for F6. A pair other
// than the last one evaluated, or one a key filled in, is evaluated from the
// user's entries, so that the report is tempnet design's with these
// --rt1/--rt2.
void evaluate_rt(Guide& g);

// RT1/RT2 for the resistor screen's "Calculated" column: the record's, or
// the calculated ones while a pair filled in by a key is in use.
RtPair calculated_column(const Guide& g);

}  // namespace guide
