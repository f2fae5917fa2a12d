#include "shell/guide_state.h"

namespace guide {

// The kit reads the display's size once, when it is created.
int screen_rows(const Guide& g) { return kit::display_rows(g.kit); }
int screen_cols(const Guide& g) { return kit::display_cols(g.kit); }

}  // namespace guide
