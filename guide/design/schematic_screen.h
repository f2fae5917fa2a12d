#pragma once
// The network's schematic behind F8 on the result screen: the parts around
// the chip's pins in code page 437 line characters, with the design's
// as-built values and pin voltages.
#include "shell/guide_state.h"

namespace guide {

// Shows the schematic of the evaluated design in g.record until a key is pressed.
void show_schematic(Guide& g);

}  // namespace guide
