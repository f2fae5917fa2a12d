#include "shell/forms.h"

#include "pc/platform.h"
#include "shell/palette.h"

namespace guide {

int form_and_list_keys(kit::Window& w, std::uint16_t key) {
    if (key == pc::key::F10 || key == pc::key::PgUp) {
        kit::end_run(w, key);
        return 1;
    }
    return 0;
}

kit::Window* open_full_screen_form(Guide& g, kit::TextBuffer* b) {
    kit::Window* w = kit::open_window(g.kit, b);
    if (!w) {
        kit::discard_buffer(g.kit, b);
        kit::close_display(g.kit);
        throw pc::ProgramExit{1, "Error -- unable to open background sed\n", false};
    }
    kit::set_border(*w, kit::Border::none);
    kit::set_height(*w, screen_rows(g) - 2);
    kit::set_width(*w, screen_cols(g));
    kit::set_position(*w, 1, 0);
    kit::set_colours(*w, palette::form_field, palette::form_text, palette::current);
    kit::set_key_hook(*w, form_and_list_keys);
    return w;
}

}  // namespace guide
