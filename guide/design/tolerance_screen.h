#pragma once
// The tolerance screen behind F3 on the result screen.
#include "shell/guide_state.h"

namespace guide {

// Runs the tolerance screen over the evaluated design in g.record until Esc.
// Returns true when it changed RT1/RT2 and re-evaluated the record, so the
// result screen shows new achieved values.
bool show_tolerance(Guide& g);

}  // namespace guide
