/*
 * A key hook that ends a form's or list's run on F10 or PgUp.
 */
#include "shell/form_keys.h"

namespace guide {

int form_and_list_keys(kit::Window& w, std::uint16_t key) {
    if (key == pc::key::F10 || key == pc::key::PgUp) {
        kit::end_run(w, key);
        return 1;
    }
    return 0;
}

}  // namespace guide
