// Start-up, the state machine of the guide's screens, and its orderly end.
#pragma once

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/guide_state.h"

namespace guide {

// Runs the guide on a platform; returns the exit code of its orderly end (0).
// Fatal conditions throw pc::ProgramExit.
int run_guide(pc::Platform& p);

// The orderly end: the title bar from `title`, a blank key-help bar, the farewell, then background and display closed. Returns
// the exit code, 0.
int quit_guide(Guide& g, const Bar& title);

}  // namespace guide
