// Helpers shared by the kit's own files.
#pragma once

#include "kit/kit.h"

namespace kit::detail {

bool framed(const Window& w);
bool is_entry(const Field& f);
int max_length(const Field& f);
const Field& field_at(const Window& w, int n);
FieldEdit& edit_at(Window& w, int n);
// Copies the variables into the entry fields' edit texts.
void load_fields(Window& w);
// Keeps the current field inside the interior.
void ensure_visible(Window& w);
// Keeps an edit's cursor inside its field.
void fit_scroll(FieldEdit& e, int width);

}  // namespace kit::detail
