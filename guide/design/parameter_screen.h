// The parameters form: the eight charger parameters of the design record,
// edited in place.
#pragma once

#include <cstdint>

#include "shell/forms.h"
#include "shell/guide_state.h"

namespace guide {

// Builds the form over the record's eight parameters, draws the
// "Thermistor Selected: " title and the key-help bar, and paints it.
// Closed by the caller (kit::close_window).
kit::Window* open_parameter_form(Guide& g);

// Runs the form; the typed values are in the record when it returns.
FormEnd run_parameter_form(Guide& g, kit::Window& form);

}  // namespace guide
