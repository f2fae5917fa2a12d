// The design sequence: the states from the thermistor list to the results.
#pragma once

#include "shell/guide_state.h"
#include "flow/states.h"

namespace guide {

// Runs one state of the sequence (list and later) and returns the next.
// State::quit: the shell ends the guide (windows of the state closed
// already); State::introduction: back to the introduction.
State run_design_state(Guide& g, State s);

// A thermistor into the design record with the parameter defaults, and its
// names into the title bar, as choosing its row on the list does.
void choose_thermistor_entry(Guide& g, const tempnet::ThermistorEntry& e);

}  // namespace guide
