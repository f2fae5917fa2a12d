// The three screens whose content never changes: welcome, introduction and
// farewell.
#pragma once

#include <cstdint>

#include "shell/guide_state.h"

namespace guide {

// Each returns the BIOS code of the key that closed it.
std::uint16_t show_welcome(Guide& g);
std::uint16_t show_introduction(Guide& g);
// Shows the farewell for 2 seconds and closes it.
void show_farewell(Guide& g);

}  // namespace guide
