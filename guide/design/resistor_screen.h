// The resistor screen (computed resistors with their nearest 1% values) and
// the RT form below it, on which the user sets the RT2 and RT1 really used.
#pragma once

#include <cstdint>

#include "shell/forms.h"
#include "shell/guide_state.h"

namespace guide {

// Opens the resistor window centred, draws its key-help bar, reads one key,
// moves the window up one row per step until its frame's top is at row 2,
// and returns the key. The window stays open (out-param) so the sequence can
// ask its position and height and close it with kit::close_window.
std::uint16_t show_resistors(Guide& g, kit::Window*& window);

// Builds the RT form with its frame's top line at frame_row, centred
// horizontally; does not draw it. Closed by the caller (kit::close_window).
kit::Window* open_rt_form(Guide& g, int frame_row);

// Rounds rt2 and rt1 to E96, runs the form and tells how it ended.
FormEnd run_rt_form(Guide& g, kit::Window& form);

}  // namespace guide
