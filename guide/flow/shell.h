// Start-up, the state machine of the guide's screens, and its orderly end.
#pragma once

#include <string>

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/design_start.h"
#include "shell/guide_state.h"

namespace guide {

// Runs the guide on a platform; returns the exit code of its orderly end (0).
// Fatal conditions throw pc::ProgramExit.
int run_guide(pc::Platform& p);
// ... on the library file `library_path` instead of coeffcnt.dat.
int run_guide(pc::Platform& p, const std::string& library_path);
// The same started with a design file: on the parameters form, filled in.
int run_guide(pc::Platform& p, const GuideStart& start);

// The orderly end: the title bar from `title`, a blank key-help bar, the farewell, then background and display closed. Returns
// the exit code, 0.
int quit_guide(Guide& g, const Bar& title);

}  // namespace guide
