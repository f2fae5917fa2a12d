// The findings of a design that gives no workable network, in a warning box
// shown before the resistor screen.
#pragma once

#include <vector>

#include "core/design/diagnosis.h"
#include "shell/guide_state.h"

namespace guide {

// Bell, then the findings word-wrapped in a centred box with the warning
// boxes' colours; returns after one key, the box closed.
void show_findings(Guide& g, const std::vector<tempnet::Finding>& findings);

}  // namespace guide
