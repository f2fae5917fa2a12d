// Until the design sequence is in place, leaving the introduction forward
// asks whether to quit.
#include "shell/design_sequence.h"

#include "shell/boxes.h"

namespace guide {

State run_design_state(Guide& g, State) { return confirm_quit(g) ? State::quit : State::introduction; }

}  // namespace guide
