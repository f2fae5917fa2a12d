// What the guide's full-screen forms and its lists share.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "shell/guide_state.h"

namespace guide {

// How a form's run ended.
enum class FormEnd {
    quit,         // Esc
    back,         // PgUp: to the screen before
    accept_all,   // F10
    accept_last,  // Enter in the last field
};

// Runs a form (whose hook ends it on F10 and PgUp) and tells how it ended.
FormEnd run_form(kit::Window& form);

// F10 and PgUp end the run with their own code, whatever field is current;
// every other key is left to the kit.
int form_and_list_keys(kit::Window& w, std::uint16_t key);

// Opens a finished buffer as a full-screen form between the two bars: no
// border, colours of palette.h's forms, the form-and-list hook. A window that cannot
// be opened ends the program (the display is closed first).
kit::Window* open_full_screen_form(Guide& g, kit::TextBuffer* b);

}  // namespace guide
