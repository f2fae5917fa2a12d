#pragma once
// The TS-voltage plot behind F4 on the result screen.
#include "shell/guide_state.h"

namespace guide {

// Shows the plot of the evaluated design in g.record until a key is pressed.
void show_plot(Guide& g);

}  // namespace guide
