#include "design/plot_screen.h"

namespace guide {

void show_plot(Guide&) {}

}  // namespace guide
