// The key hook shared by the guide's forms and lists.
#pragma once

#include <cstdint>

#include "kit/kit.h"

namespace guide {

// F10 and PgUp end the run with their own code, whatever field is current;
// every other key is left to the kit.
int form_and_list_keys(kit::Window& w, std::uint16_t key);

}  // namespace guide
