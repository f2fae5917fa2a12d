// The thermistor list: "Available Thermistors", read afresh from the
// library file each time it is shown.
#pragma once

#include <cstdint>

#include "shell/guide_state.h"

namespace guide {

// Reads the library into g.library, shows the list and returns 0 for Esc,
// 0x4400 for F10, 0x4900 for PgUp, or the 1-based row chosen with Enter.
// A library that cannot be read ends the program (pc::ProgramExit, code 1,
// the reader's message on standard error).
int choose_thermistor(Guide& g);

// The list's key hook: F10 and PgUp end the list with their own code; PgDn
// is swallowed so that it does not page the list.
int thermistor_list_key(kit::Window& w, std::uint16_t key);

}  // namespace guide
