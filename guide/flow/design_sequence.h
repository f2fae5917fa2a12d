// The design sequence: the states from the thermistor list to the results.
#pragma once

#include "shell/guide_state.h"
#include "flow/states.h"

namespace guide {

// Runs one state of the sequence (list and later) and returns the next.
// State::quit: the shell ends the guide (windows of the state closed
// already); State::introduction: back to the introduction.
State run_design_state(Guide& g, State s);

}  // namespace guide
