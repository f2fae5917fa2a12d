// Windows: creation, settings, and the composition of all shown windows
// onto pc's cell screen, bottom first, each followed by its shadow.
#include <algorithm>
#include <array>
#include <vector>

#include "kit/internal.h"
#include "base/utf8.h"

namespace kit {

using detail::framed;

// Starts with a blank screen of spaces in attribute 0x07 and a hidden cursor; nothing is shown
// until present is called.
Kit::Kit(pc::Platform& p) : platform(p) {
    pc::Screen& s = platform.screen();
    for (auto& c : s.cells) c = pc::Cell{U' ', 0x07};
    s.cursor_visible = false;
}

int display_rows(const Kit& k) { return k.screen_rows; }
int display_cols(const Kit& k) { return k.screen_cols; }

// The final present shows the screen with its cursor hidden.
void close_display(Kit& k) {
    k.platform.screen().cursor_visible = false;
    k.platform.present();
    k.closed = true;
}

// The counter rises on every call, so a failure set with fail_buffer_at hits exactly that call,
// counted from 1. The kit holds each new buffer in loose_buffers until a window takes it.
TextBuffer* create_buffer(Kit& k) {
    ++k.buffers_created;
    if (k.fail_buffer_at > 0 && k.buffers_created == k.fail_buffer_at) return nullptr;
    k.loose_buffers.push_back(std::make_unique<TextBuffer>());
    return k.loose_buffers.back().get();
}

void finish_buffer(TextBuffer* b) {
    if (b) b->finished = true;
}

// Only buffers not yet given to a window are found; any other pointer leaves the list unchanged.
void discard_buffer(Kit& k, TextBuffer* b) {
    std::erase_if(k.loose_buffers, [b](const auto& p) { return p.get() == b; });
}

// Moves the buffer out of loose_buffers into the new window, so each buffer opens at most one
// window; a buffer not in the list gives nullptr. The window counter rises even on failure.
Window* open_window(Kit& k, TextBuffer* b) {
    ++k.windows_created;
    if (k.fail_window_at > 0 && k.windows_created == k.fail_window_at) return nullptr;
    auto it = std::find_if(k.loose_buffers.begin(), k.loose_buffers.end(), [b](const auto& p) { return p.get() == b; });
    if (it == k.loose_buffers.end()) return nullptr;
    auto w = std::make_unique<Window>();
    w->kit = &k;
    w->buffer = std::move(*it);
    k.loose_buffers.erase(it);
    k.windows.push_back(std::move(w));
    return k.windows.back().get();
}

// shown is read before erasing, because erasing the window destroys the object w refers to.
void close_window(Window& w) {
    Kit& k = *w.kit;
    const bool was_shown = w.shown;
    std::erase_if(k.windows, [&w](const auto& p) { return p.get() == &w; });
    if (was_shown) repaint(k);
}

void set_height(Window& w, int rows) { w.height = std::max(0, rows); }
void set_width(Window& w, int cols) { w.width = std::max(0, cols); }
void set_position(Window& w, int row, int col) {
    w.row = row;
    w.col = col;
}
void set_colours(Window& w, std::uint8_t field, std::uint8_t window, std::uint8_t current) {
    w.colours = Colours{field, window, current};
}
void set_border(Window& w, Border b) { w.border = b; }
void set_title(Window& w, const std::string& utf8_title) { w.title = utf8_title; }
void set_border_attr(Window& w, std::uint8_t attr) { w.border_attr = attr; }
void set_shadow(Window& w, bool on) { w.shadow = on; }
void set_shadowed_attr(Window& w, std::uint8_t attr) { w.shadowed_attr = attr; }
void set_opening_effect(Window& w, bool on) { w.opening_effect = on; }
void set_key_hook(Window& w, KeyHook hook) { w.hook = std::move(hook); }

// The interior's position: a framed window's text starts one row and one column inside the frame
// at row and col.
Pos get_position(const Window& w) { return framed(w) ? Pos{w.row + 1, w.col + 1} : Pos{w.row, w.col}; }
int get_height(const Window& w) { return w.height >= 0 ? w.height : w.buffer->extent_rows; }
int get_width(const Window& w) { return w.width >= 0 ? w.width : w.buffer->extent_cols; }
Colours get_colours(const Window& w) { return w.colours; }
int frame_height(const Window& w) { return get_height(w) + (framed(w) ? 2 : 0); }
// A scroll bar adds one column on the right and no rows.
int frame_width(const Window& w) {
    return get_width(w) + (framed(w) ? 2 : (w.border == Border::scroll_bar ? 1 : 0));
}

// Integer division rounds down. Example: a 25 by 80 screen and a 10 by 30 interior give row 7,
// column 25.
Pos centred_position(const Kit& k, int interior_height, int interior_width) {
    return Pos{(k.screen_rows - interior_height) / 2, (k.screen_cols - interior_width) / 2};
}

void center_window(Window& w) {
    const Pos p = centred_position(*w.kit, get_height(w), get_width(w));
    set_position(w, p.row, p.col);
}

void move_window(Window& w, int row, int col) {
    set_position(w, row, col);
    if (w.shown) repaint(*w.kit);
}

namespace {

char32_t cp(int code) { return pc::cp437_to_unicode(static_cast<std::uint8_t>(code)); }

// owner records which window painted each cell last; shadows use it to pick the attribute of
// whatever lies beneath.
struct Canvas {
    pc::Screen& s;
    std::array<const Window*, pc::kRows * pc::kCols> owner{};

    static bool inside(int r, int c) { return r >= 0 && c >= 0 && r < pc::kRows && c < pc::kCols; }
    void set(int r, int c, char32_t g, std::uint8_t a, const Window* w) {
        if (!inside(r, c)) return;
        s.at(r, c) = pc::Cell{g, a};
        owner[static_cast<std::size_t>(r * pc::kCols + c)] = w;
    }
};

// Edges run strictly between the corners, so corners and edges never overwrite each other.
void draw_box(Canvas& cv, int top, int left, int bottom, int right, std::uint8_t a, const Window* w) {
    for (int c = left + 1; c < right; ++c) {
        cv.set(top, c, cp(196), a, w);
        cv.set(bottom, c, cp(196), a, w);
    }
    for (int r = top + 1; r < bottom; ++r) {
        cv.set(r, left, cp(179), a, w);
        cv.set(r, right, cp(179), a, w);
    }
    cv.set(top, left, cp(218), a, w);
    cv.set(top, right, cp(191), a, w);
    cv.set(bottom, left, cp(192), a, w);
    cv.set(bottom, right, cp(217), a, w);
}

// The thumb spans rows in proportion to the visible part. Example: extent 100, height 10, top_row
// 45 gives first = 450 / 100 = 4 and last = (550 + 99) / 100 = 6, so rows 4 and 5.
void draw_scroll_bar(Canvas& cv, const Window& w, int col, int top, int h, std::uint8_t a) {
    if (h <= 0) return;
    const int total = std::max(w.buffer->extent_rows, 1);
    int first = 0, last = h;  // the stretch of visible rows, [first, last)
    if (total > h) {
        first = w.top_row * h / total;
        last = ((w.top_row + h) * h + total - 1) / total;
        // The clamp keeps at least one thumb cell for very long buffers.
        last = std::clamp(last, first + 1, h);
    }
    for (int r = 0; r < h; ++r) cv.set(top + r, col, cp(r >= first && r < last ? 178 : 176), a, &w);
    // The end cells are overwritten with marker glyphs when more rows lie above or below the view.
    if (w.top_row > 0) cv.set(top, col, cp(30), a, &w);
    if (w.top_row + h < w.buffer->extent_rows) cv.set(top + h - 1, col, cp(31), a, &w);
}

// Draws the visible part of the buffer, then the frame or scroll bar, then the shadow.
void draw_window(Canvas& cv, const Window& w) {
    const Pos ip = get_position(w);
    const int h = get_height(w), wd = get_width(w);
    const std::uint8_t wa = w.colours.window;
    const std::uint8_t ba = w.border_attr >= 0 ? static_cast<std::uint8_t>(w.border_attr) : wa;
    const TextBuffer& b = *w.buffer;

    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < wd; ++c) {
            const BufCell bc = buffer_cell(b, w.top_row + r, c);
            char32_t g = bc.glyph;
            std::uint8_t a = bc.attr >= 0 ? static_cast<std::uint8_t>(bc.attr) : wa;
            if (bc.field >= 0 && bc.field < static_cast<int>(b.fields.size())) {
                const Field& f = b.fields[static_cast<std::size_t>(bc.field)];
                // The current colour applies only while the window is running; otherwise every
                // field cell uses the field colour.
                a = (w.running && bc.field == w.current) ? w.colours.current : w.colours.field;
                // Entry fields show their edit text, shifted by scroll, on the field's own row;
                // cells beyond the text are blank.
                if (detail::is_entry(f) && bc.field < static_cast<int>(w.edits.size()) && w.top_row + r == f.row) {
                    const FieldEdit& e = w.edits[static_cast<std::size_t>(bc.field)];
                    const int at = e.scroll + (c - f.col);
                    g = at >= 0 && at < static_cast<int>(e.text.size()) ? e.text[static_cast<std::size_t>(at)] : U' ';
                }
            }
            cv.set(ip.row + r, ip.col + c, g, a, &w);
        }
    }
    if (framed(w)) {
        draw_box(cv, w.row, w.col, w.row + h + 1, w.col + wd + 1, ba, &w);
        if (!w.title.empty()) {
            std::u32string t = base::utf8::decode(w.title);
            // Titles wider than the interior are cut to fit; a shorter title is centred over the
            // interior.
            if (static_cast<int>(t.size()) > wd) t.resize(static_cast<std::size_t>(std::max(wd, 0)));
            const int start = ip.col + (wd - static_cast<int>(t.size())) / 2;
            for (std::size_t k = 0; k < t.size(); ++k) cv.set(w.row, start + static_cast<int>(k), t[k], ba, &w);
        }
    } else if (w.border == Border::scroll_bar) {
        draw_scroll_bar(cv, w, ip.col + wd, ip.row, h, ba);
    }
    // The shadow covers one column right of the frame, from the second row down to one row below
    // it, and that row from the second column on.
    if (w.shadow) {
        const int bottom = w.row + frame_height(w), right = w.col + frame_width(w);
        auto shade = [&](int r, int c) {
            if (!Canvas::inside(r, c)) return;
            const Window* under = cv.owner[static_cast<std::size_t>(r * pc::kCols + c)];
            // Only the attribute changes, so the glyph underneath stays readable; cells owned by
            // no window take kDefaultShadowedAttr.
            cv.s.at(r, c).attr = under ? under->shadowed_attr : kDefaultShadowedAttr;
        };
        for (int r = w.row + 1; r <= bottom; ++r) shade(r, right);
        for (int c = w.col + 1; c < right; ++c) shade(bottom, c);
    }
}

// Only the last shown running window in the list, the topmost, sets the cursor; if its current
// field is not an entry field or is out of view, the cursor stays hidden rather than falling to a
// window below.
void place_cursor(Kit& k) {
    pc::Screen& s = k.platform.screen();
    s.cursor_visible = false;
    for (auto it = k.windows.rbegin(); it != k.windows.rend(); ++it) {
        const Window& w = **it;
        if (!w.running || !w.shown) continue;
        if (w.current < 0 || w.current >= static_cast<int>(w.buffer->fields.size())) return;
        const Field& f = w.buffer->fields[static_cast<std::size_t>(w.current)];
        if (!detail::is_entry(f) || w.current >= static_cast<int>(w.edits.size())) return;
        const FieldEdit& e = w.edits[static_cast<std::size_t>(w.current)];
        const Pos ip = get_position(w);
        const int vr = f.row - w.top_row;
        // The column is clamped into the field. Example: width 5, cursor 8, scroll 4 gives offset
        // 4, the field's last cell.
        const int vc = f.col + std::clamp(e.cursor - e.scroll, 0, std::max(f.width - 1, 0));
        if (vr < 0 || vr >= get_height(w) || vc >= get_width(w)) return;
        if (!Canvas::inside(ip.row + vr, ip.col + vc)) return;
        s.cursor_row = ip.row + vr;
        s.cursor_col = ip.col + vc;
        s.cursor_visible = true;
        return;
    }
}

// Flashes three boxes inset by a third, a quarter and a fifth of the frame size, so they grow
// outward. Example: a 12-row frame gives insets of 4, 3 and 2 rows. Boxes too small to draw are
// skipped.
void opening_effect(Window& w) {
    Kit& k = *w.kit;
    pc::Screen& s = k.platform.screen();
    const int fh = frame_height(w), fw = frame_width(w);
    for (int part : {3, 4, 5}) {
        const int dr = fh / part, dc = fw / part;
        const int top = w.row + dr, bottom = w.row + fh - 1 - dr;
        const int left = w.col + dc, right = w.col + fw - 1 - dc;
        if (bottom <= top || right <= left) continue;
        // The screen is restored after each frame, so no box stays behind.
        const pc::Screen saved = s;
        Canvas cv{s};
        draw_box(cv, top, left, bottom, right, w.colours.window, &w);
        k.platform.present();
        k.platform.sleep_ms(k.opening_pause_ms);
        s.cells = saved.cells;
    }
}

}  // namespace

// Rebuilds the whole screen from a blank one, drawing shown windows in list order so later ones
// cover earlier ones.
void repaint(Kit& k) {
    pc::Screen& s = k.platform.screen();
    for (auto& c : s.cells) c = pc::Cell{U' ', 0x07};
    Canvas cv{s};
    for (const auto& w : k.windows)
        if (w->shown) draw_window(cv, *w);
    place_cursor(k);
    k.platform.present();
}

void paint(Window& w) {
    // Outside a run, field texts are reloaded from their variables, so the window shows their
    // current values.
    if (!w.running) detail::load_fields(w);
    detail::ensure_visible(w);
    // The effect plays only when a window is first shown, over a screen drawn before this window
    // appears.
    if (!w.shown && w.opening_effect) {
        repaint(*w.kit);
        opening_effect(w);
    }
    w.shown = true;
    repaint(*w.kit);
}

// Writes straight to the screen without an owner; the next repaint blanks the screen and loses it.
void put_screen_cell(Kit& k, int row, int col, char32_t glyph, std::uint8_t attr) {
    if (row < 0 || col < 0 || row >= pc::kRows || col >= pc::kCols) return;
    k.platform.screen().at(row, col) = pc::Cell{glyph, attr};
}

void put_screen_text(Kit& k, int row, int col, const std::string& utf8, std::uint8_t attr) {
    // Text runs along one row with no wrapping; characters past the right edge are dropped.
    for (char32_t g : base::utf8::decode(utf8)) put_screen_cell(k, row, col++, g, attr);
}

}  // namespace kit
