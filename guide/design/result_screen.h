// The result screen: the thresholds and dT/dt rates the chosen RT1 and RT2
// achieve, the cut-off voltage and the battery divider.
#pragma once

#include <cstdint>

#include "shell/guide_state.h"

namespace guide {

// Shows the results of the last evaluation and waits for Esc (0x011B),
// F2 (0x3C00), F3, F4, F7 (save as), F8 (the schematic), Enter (0x1C0D), or
// F6 when g.findings has some (the screen then says how many); other keys are ignored. The window is
// closed before it returns.
std::uint16_t show_results(Guide& g);

}  // namespace guide
