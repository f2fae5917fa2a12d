// A thermistor that is not in the library: the form for its names and data
// file, the coefficient fit with its display, and saving it to the library.
#pragma once

#include <cstdint>

#include "shell/forms.h"
#include "shell/guide_state.h"

namespace guide {

// Sets the names to "XYZ Corp." and "123" (the data file name stays as last
// typed), builds the form and draws it with its bars. Closed by the caller.
kit::Window* open_new_thermistor_form(Guide& g);

// Runs the form and tells how it ended. A name holding '|', a line break or another control character cannot go
// into the library: it is refused with a warning box and the form runs again.
FormEnd run_new_thermistor_form(Guide& g, kit::Window& form);

// Fits the data file, shows the coefficients and appends the thermistor to
// the library when the user says yes. False when the data file could not be
// opened (the user was told and may correct the name on the form); true
// otherwise, the fit's refusals included.
bool accept_new_thermistor(Guide& g, kit::Window& form);

}  // namespace guide
