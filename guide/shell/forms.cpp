#include "shell/forms.h"

#include "pc/platform.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The forms' texts. Their spelling is historic and deliberate (elsewhere
// "Calclating", "Coeffecient", "cann't", "backgroud", "while changing"...):
// users and tests match them; do not correct them.
constexpr const char* kFormSed = "Error -- unable to open background sed\n";

}  // namespace

int form_and_list_keys(kit::Window& w, std::uint16_t key) {
    if (key == pc::key::F10 || key == pc::key::PgUp) {
        kit::end_run(w, key);
        return 1;
    }
    return 0;
}

FormEnd run_form(kit::Window& form) {
    // kit::run ends with 0 for Esc, the hook's key code, or the field count
    // for Enter in the last field.
    const int code = kit::run(form);
    if (code == 0) return FormEnd::quit;
    if (code == pc::key::PgUp) return FormEnd::back;
    if (code == pc::key::F10) return FormEnd::accept_all;
    return FormEnd::accept_last;
}

kit::Window* open_full_screen_form(Guide& g, kit::TextBuffer* b) {
    kit::Window* w = open_or_exit(g, b, kFormSed, OnFailure::close_display);
    kit::set_border(*w, kit::Border::none);
    kit::set_height(*w, screen_rows(g) - 2);
    kit::set_width(*w, screen_cols(g));
    kit::set_position(*w, 1, 0);
    kit::set_colours(*w, palette::form_field, palette::form_text, palette::current);
    kit::set_key_hook(*w, form_and_list_keys);
    return w;
}

}  // namespace guide
