// The parameters form: the eight charger parameters of the design record,
// edited in place.
#pragma once

#include <cstdint>

#include "shell/guide_state.h"

namespace guide {

// Builds the form over the record's eight parameters, draws the
// "Thermistor Selected: " title and the key-help bar, and paints it.
// Closed by the caller (kit::close_window).
kit::Window* open_parameter_form(Guide& g);

// Runs the form: 0 Esc, 0x4400 F10, 0x4900 PgUp, 8 Enter in the last field.
// The typed values are in the record when it returns.
int run_parameter_form(Guide& g, kit::Window& form);

}  // namespace guide
