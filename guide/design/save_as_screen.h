// "Save as" behind F7 on the result screen: a small choice of what to write
// beside the report, and the design file written through the F2 chooser.
#pragma once

#include "core/design/design_file.h"
#include "shell/guide_state.h"

namespace guide {

// The keys the result screen has beyond its key-help bar, named on the line
// above the bar in the bar's colours. Drawn straight onto the screen after
// the result window: the next repaint, when the screen ends, takes it away.
void draw_result_key_hints(Guide& g);

// F7: the choice, then the chosen writer. Esc on the choice writes nothing.
// True when a file was written.
bool save_as(Guide& g);

// Lets the user choose a name as F2 does, asks before replacing a file and
// writes the design file. True when it was written.
bool write_design_file(Guide& g);

// The design as the guide holds it after an evaluation: the thermistor, the
// entries, RT1/RT2 typed where they are not the RT form's E96 values, and
// what an opened design file held besides.
tempnet::DesignFile guide_design_file(const Guide& g);

}  // namespace guide
