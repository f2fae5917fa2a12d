#include "design/tolerance_screen.h"

namespace guide {

bool show_tolerance(Guide&) { return false; }

}  // namespace guide
