#include "shell/guide_state.h"

namespace guide {

void evaluate_design(Guide& g, const tempnet::RtValues& rt, bool from_entries) {
    g.design = tempnet::with_parts(g.design, tempnet::nearest_e96_parts(g.design.network, rt));
    // The achieved values take the entries' place on the record. The report's
    // table spans the thresholds the record showed until now: the entries
    // after the parameters form, the achieved values on a second evaluation;
    // or the entries, for a pair evaluated as tempnet design would.
    const tempnet::Entries& e = g.design.entries;
    g.record = from_entries ? tempnet::evaluated_record(g.design, e.ltf, e.tco)
                            : tempnet::evaluated_record(g.design, g.record.ltf, g.record.tco);
}

// The kit reads the display's size once, when it is created.
int screen_rows(const Guide& g) { return kit::display_rows(g.kit); }
int screen_cols(const Guide& g) { return kit::display_cols(g.kit); }

}  // namespace guide
