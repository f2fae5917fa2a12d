// Running a window: the key loop, moving between fields, paging, editing
// entry fields, and reading the fields back when the run ends.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/internal.h"
#include "pc/keys.h"
#include "base/utf8.h"

namespace kit {
namespace detail {

bool framed(const Window& w) { return w.border == Border::box || w.border == Border::titled_box; }
bool is_entry(const Field& f) { return f.cls != button_field; }
// A limit of zero or less means the field's width is the limit; set_field_max_length stores 0 for
// any negative request, so that request falls back to the width here.
int max_length(const Field& f) { return f.max_length > 0 ? f.max_length : f.width; }

const Field& field_at(const Window& w, int n) { return w.buffer->fields[static_cast<std::size_t>(n)]; }

// Edit states are grown lazily to one per buffer field, so any valid field index works even before
// load_fields has run. A resize may move the vector, so keep a returned reference only while no
// other field is looked up.
FieldEdit& edit_at(Window& w, int n) {
    if (w.edits.size() < w.buffer->fields.size()) w.edits.resize(w.buffer->fields.size());
    return w.edits[static_cast<std::size_t>(n)];
}

// Keeps the cursor inside the text and moves the scroll offset so the cursor cell is on screen.
// Example: width 5, text of 8 characters, cursor 8 (after the end) gives scroll 8 - 5 + 1 = 4,
// showing characters 4..7 with the cursor on the blank cell after them.
void fit_scroll(FieldEdit& e, int width) {
    const int len = static_cast<int>(e.text.size());
    e.cursor = std::clamp(e.cursor, 0, len);
    if (width <= 0 || len <= width) {
        e.scroll = 0;
        return;
    }
    if (e.cursor < e.scroll) e.scroll = e.cursor;
    if (e.cursor >= e.scroll + width) e.scroll = e.cursor - width + 1;
    // The upper bound is len - width + 1, not len - width, so that the cell just past the last
    // character can still be shown for a cursor at the end.
    e.scroll = std::clamp(e.scroll, 0, len - width + 1);
}

namespace {

// Gives the text an entry field starts from, read from its variable; real fields go through "%lg",
// which keeps six significant digits, so 1234567 is shown as 1.23457e+06.
std::u32string value_text(const Field& f) {
    switch (f.cls) {
    case real_field: {
        char text[64];
        std::snprintf(text, sizeof text, "%lg", *static_cast<const double*>(f.var));
        return base::utf8::decode(text);
    }
    case text_field: {
        const char* p = static_cast<const char*>(f.var);
        // The length is bounded by the field's limit, so a char array with no terminator within
        // that many bytes still stops there.
        return base::utf8::decode(std::string(p, strnlen(p, static_cast<std::size_t>(max_length(f)))));
    }
    case string_field:
        return base::utf8::decode(*static_cast<const std::string*>(f.var));
    default:
        // Fields of any other class show their label.
        return f.label;
    }
}

}  // namespace

// Replaces every entry field's edit text with its variable's current value, so unsaved edits are
// lost; the cursor goes to the end and fresh is cleared, so typing appends rather than replaces.
void load_fields(Window& w) {
    const auto& fields = w.buffer->fields;
    for (std::size_t n = 0; n < fields.size(); ++n) {
        if (!is_entry(fields[n])) continue;
        FieldEdit& e = edit_at(w, static_cast<int>(n));
        e.text = value_text(fields[n]);
        e.cursor = static_cast<int>(e.text.size());
        e.fresh = false;
        fit_scroll(e, fields[n].width);
    }
}

// Scrolls just enough to bring the current field's row into view. Example: height 5, top_row 3,
// field on row 12 gives top_row 12 - 5 + 1 = 8.
void ensure_visible(Window& w) {
    const int h = get_height(w);
    const int max_top = std::max(0, w.buffer->extent_rows - h);
    if (w.current >= 0 && w.current < static_cast<int>(w.buffer->fields.size()) && h > 0) {
        const int r = field_at(w, w.current).row;
        if (r < w.top_row) w.top_row = r;
        if (r >= w.top_row + h) w.top_row = r - h + 1;
    }
    // The clamp to [0, extent - height] applies even when there is no valid current field.
    w.top_row = std::clamp(w.top_row, 0, max_top);
}

}  // namespace detail

using namespace detail;

namespace {

std::string utf8(const std::u32string& t) {
    std::string out;
    for (char32_t c : t) base::utf8::append(out, c);
    return out;
}

// A number as "%lg" reads it, but the whole text must be the number: "12x"
// and "" are refused rather than turned into 12 or 0.
bool read_number(const std::u32string& text, double& value) {
    // The text is converted to UTF-8 first, so strtod sees bytes; any non-ASCII character stops
    // the parse early and the trailing-text check then refuses it.
    const std::string s = utf8(text);
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    // Empty text and text of spaces only are refused.
    if (!*p) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    value = v;
    return true;
}

// Only real fields can fail; every other class is accepted as it stands.
bool field_valid(Window& w, int n) {
    const Field& f = field_at(w, n);
    if (f.cls != real_field) return true;
    double v = 0;
    return read_number(edit_at(w, n).text, v);
}

// Copies each entry field's edit text into its variable; buttons are skipped, and a real field
// whose text does not parse keeps its old value.
void write_back(Window& w) {
    const auto& fields = w.buffer->fields;
    for (std::size_t n = 0; n < fields.size(); ++n) {
        const Field& f = fields[n];
        if (!is_entry(f)) continue;
        const std::u32string& text = edit_at(w, static_cast<int>(n)).text;
        switch (f.cls) {
        case real_field: {
            double v = 0;
            if (read_number(text, v)) *static_cast<double*>(f.var) = v;
            break;
        }
        case text_field: {
            // The array holds max length + 1 bytes; cut between characters.
            std::string s;
            for (char32_t c : text) {
                std::string one;
                base::utf8::append(one, c);
                // The limit is counted in bytes of UTF-8. Example: limit 4 and text "aé b" take
                // 'a' (1), 'é' (2) and ' ' (1) for 4 bytes; 'b' would make 5, so copying stops
                // before it.
                if (static_cast<int>(s.size() + one.size()) > max_length(f)) break;
                s += one;
            }
            // Copies the terminator too, so at most limit + 1 bytes are written.
            std::memcpy(f.var, s.c_str(), s.size() + 1);
            break;
        }
        case string_field:
            *static_cast<std::string*>(f.var) = utf8(text);
            break;
        default:
            break;
        }
    }
}

// Makes field n current even when it is out of range or a button; for an entry field the cursor
// goes to the end and fresh is set, so the first printable key replaces the whole text.
void enter_field(Window& w, int n) {
    w.current = n;
    if (n >= 0 && n < field_count(w) && is_entry(field_at(w, n))) {
        FieldEdit& e = edit_at(w, n);
        e.cursor = static_cast<int>(e.text.size());
        e.fresh = true;
        fit_scroll(e, field_at(w, n).width);
    }
    ensure_visible(w);
}

// Leaving the current field by a kit key: refused while it holds a text
// that is not a number.
bool may_leave(Window& w) {
    // Buttons and text fields always pass; only a real field holding unreadable text rings the
    // bell and keeps the focus.
    if (field_valid(w, w.current)) return true;
    w.kit->platform.bell();
    return false;
}

// Jumps to the farthest field within one page height of the current row. Example: height 10,
// current row 2, next fields on rows 3, 8, 12 and 13 end on row 12. The loop stops at the first
// field past the page.
void page(Window& w, bool down) {
    const int n = field_count(w);
    const int h = std::max(get_height(w), 1);
    const int row = field_at(w, w.current).row;
    int target = w.current;
    if (down) {
        if (w.current + 1 >= n) return;
        target = w.current + 1;
        for (int k = target; k < n && field_at(w, k).row <= row + h; ++k) target = k;
        // The view moves a whole page; the enter_field below then adjusts it again so the target
        // row is visible.
        w.top_row += h;
    } else {
        if (w.current <= 0) return;
        target = w.current - 1;
        for (int k = target; k >= 0 && field_at(w, k).row >= row - h; --k) target = k;
        w.top_row -= h;
    }
    w.top_row = std::clamp(w.top_row, 0, std::max(0, w.buffer->extent_rows - h));
    enter_field(w, target);
}

// Real fields take only digits, signs, the point and exponent letters, which still lets through
// text such as "1e" that read_number later refuses.
bool accepts(const Field& f, char c) {
    if (f.cls == real_field) return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    return c >= 0x20 && c < 0x7F;
}

// Editing keys of an entry field; false when the key is not one of them.
bool edit_key(Window& w, std::uint16_t key) {
    // Only the low byte of the key is taken as a character, and the printable test comes first, so
    // a named key is matched below only when its low byte is outside 0x20..0x7E.
    const Field& f = field_at(w, w.current);
    if (!is_entry(f)) return false;
    FieldEdit& e = edit_at(w, w.current);
    const char ch = static_cast<char>(key & 0xFF);
    const int len = static_cast<int>(e.text.size());
    if (ch >= 0x20 && ch < 0x7F) {
        if (!accepts(f, ch)) {
            w.kit->platform.bell();
            return true;
        }
        // A fresh field is cleared by the first accepted character, so entering a field and typing
        // replaces its value.
        if (e.fresh) {
            e.text.clear();
            e.cursor = 0;
        }
        e.fresh = false;
        // The limit is checked after the fresh clear, so a full field can be retyped; it counts
        // characters here, while write_back counts bytes for text fields.
        if (static_cast<int>(e.text.size()) >= max_length(f)) {
            w.kit->platform.bell();
            return true;
        }
        e.text.insert(static_cast<std::size_t>(e.cursor), 1, static_cast<char32_t>(ch));
        ++e.cursor;
    } else if (key == pc::key::Backspace) {
        e.fresh = false;
        if (e.cursor > 0) e.text.erase(static_cast<std::size_t>(--e.cursor), 1);
    } else if (key == pc::key::Delete) {
        e.fresh = false;
        if (e.cursor < len) e.text.erase(static_cast<std::size_t>(e.cursor), 1);
    } else if (key == pc::key::Home) {
        e.fresh = false;
        e.cursor = 0;
    } else if (key == pc::key::End) {
        e.fresh = false;
        e.cursor = len;
    } else if (key == pc::key::Left) {
        e.fresh = false;
        if (e.cursor > 0) --e.cursor;
    } else if (key == pc::key::Right) {
        e.fresh = false;
        if (e.cursor < len) ++e.cursor;
    } else {
        return false;
    }
    fit_scroll(e, f.width);
    return true;
}

// Handles keys the hook did not take: Esc ends with code 0, movement keys leave the field only if
// may_leave allows it, and anything else goes to edit_key.
void kit_key(Window& w, std::uint16_t key) {
    const int n = field_count(w);
    const bool entry = is_entry(field_at(w, w.current));
    if (key == pc::key::Esc) {
        end_run(w, 0);
    } else if (key == pc::key::Enter) {
        // A button or the last field ends the run with its 1-based number, so the first field
        // gives 1.
        if (!entry || w.current == n - 1) end_run(w, w.current + 1);
        else if (may_leave(w)) enter_field(w, w.current + 1);
    } else if (key == pc::key::Down || key == pc::key::Tab) {
        if (w.current + 1 < n && may_leave(w)) enter_field(w, w.current + 1);
    } else if (key == pc::key::Up) {
        if (w.current > 0 && may_leave(w)) enter_field(w, w.current - 1);
    } else if (key == pc::key::PgDn || key == pc::key::PgUp) {
        if (may_leave(w)) page(w, key == pc::key::PgDn);
    } else {
        edit_key(w, key);
    }
}

// The run ends (other than by Esc) only when every number field reads as a
// number; otherwise the first bad one becomes current.
bool may_end(Window& w) {
    // Each field is checked in order; the first bad one stops the loop.
    for (int k = 0; k < field_count(w); ++k) {
        if (field_valid(w, k)) continue;
        w.kit->platform.bell();
        // Clearing ending keeps the run loop going; the bad field becomes current without
        // enter_field, so its text and cursor are left as they were.
        w.ending = false;
        w.end_code = 0;
        w.current = k;
        ensure_visible(w);
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 at once for a window with no fields. Otherwise it loads the fields, shows the window
// and handles keys until end_run has been called and the fields check out, then writes the fields
// back and returns the end code.
int run(Window& w) {
    w.end_code = 0;
    w.ending = false;
    if (field_count(w) == 0) return 0;
    load_fields(w);
    w.current = std::clamp(w.current, 0, field_count(w) - 1);
    enter_field(w, w.current);
    w.running = true;
    w.shown = true;
    repaint(*w.kit);
    for (;;) {
        const std::uint16_t key = w.kit->platform.wait_key();
        // The hook sees each key first; when it returns true, the kit does no handling of its own
        // for that key.
        const bool by_hook = w.hook && w.hook(w, key);
        if (!by_hook) kit_key(w, key);
        // Esc always leaves (the user may want to quit); a number field that
        // does not read as a number then keeps its variable unchanged.
        const bool by_esc = !by_hook && key == pc::key::Esc;
        // An ending set by the hook through end_run is checked by may_end just like one set by
        // Enter.
        if (w.ending && (by_esc || may_end(w))) break;
        repaint(*w.kit);
    }
    // Runs on every exit, Esc included, so text typed before Esc is still stored.
    write_back(w);
    w.running = false;
    w.ending = false;
    repaint(*w.kit);
    return w.end_code;
}

int current_field(const Window& w) { return w.current; }

// Moves directly, without the number check that may_leave makes for key moves; out-of-range
// requests do nothing.
void go_to_field(Window& w, int field) {
    if (field < 0 || field >= field_count(w)) return;
    enter_field(w, field);
    if (w.shown) repaint(*w.kit);
}

// Only raises a flag; run checks it after the current key has been handled.
void end_run(Window& w, int code) {
    w.end_code = code;
    w.ending = true;
}

int field_count(const Window& w) { return static_cast<int>(w.buffer->fields.size()); }

// Before the window's edit states exist, and for buttons, the text comes from value_text rather
// than an edit.
std::string field_text(const Window& w, int field) {
    if (field < 0 || field >= field_count(w)) return {};
    const Field& f = field_at(w, field);
    if (!is_entry(f) || field >= static_cast<int>(w.edits.size())) return utf8(value_text(f));
    return utf8(w.edits[static_cast<std::size_t>(field)].text);
}

// Sets fresh, so the user's first printable key replaces this text; buttons and out-of-range
// fields are ignored.
void set_field_text(Window& w, int field, const std::string& text) {
    if (field < 0 || field >= field_count(w) || !is_entry(field_at(w, field))) return;
    FieldEdit& e = edit_at(w, field);
    e.text = base::utf8::decode(text);
    e.cursor = static_cast<int>(e.text.size());
    e.fresh = true;
    fit_scroll(e, field_at(w, field).width);
    if (w.shown) repaint(*w.kit);
}

// Changes only later edits and write-backs; text already longer than the new limit is kept as it
// is.
void set_field_max_length(Window& w, int field, int max_len) {
    if (field < 0 || field >= field_count(w)) return;
    w.buffer->fields[static_cast<std::size_t>(field)].max_length = std::max(0, max_len);
}

}  // namespace kit
