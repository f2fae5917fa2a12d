// The text-window kit of the guide: marked-up text buffers, windows with
// borders, titles and shadows, form fields, key hooks and end codes, all
// drawn into pc's cell screen.
//
// Life of a screen:
//   kit::TextBuffer* b = kit::create_buffer(k);           // nullptr: failed
//   kit::menu_Printf(b, "@p[2,2]%s  ", text);
//   kit::finish_buffer(b);
//   kit::Window* w = kit::open_window(k, b);               // nullptr: failed
//   kit::set_height(*w, 5); kit::center_window(*w);
//   kit::set_colours(*w, 7, 30, 240); kit::set_border(*w, kit::Border::titled_box);
//   kit::set_title(*w, " Quit ? ... "); kit::set_shadow(*w, true);
//   kit::paint(*w);
//   int code = kit::run(*w);
//   kit::close_window(*w);                                  // frees w and b
//
// Markup of menu_Printf (read only from the format; text produced by %s and
// %c is always shown literally):
//   %d %i %u %x %X %o %c %s %f %F %e %E %g %G %a %A %p %%  with flags, width,
//        precision (also *) and the length modifiers hh h l ll L z j t;
//        %s is UTF-8 text (padding and precision count characters);
//        %c takes a code page 437 code (248 degree sign, 196 line, ...)
//   \n        column 0 of the next row
//   @p[r,c]   write position to row r, column c of the buffer
//   @a[n]     attribute n for the plain text that follows (until the next @a;
//             before any @a the text takes the window attribute)
//   @[n,x]    n copies of the character x
//   @f[pic]   a field. A picture holding # (in the format, also through
//             @[n,#]) is an entry field and takes two arguments where @f
//             stands, before any conversion inside the picture: the address
//             of its variable and its FieldClass (pass an int / enumerator).
//             A picture without # is a button or list row and takes no
//             argument; its text is its label. Markup and conversions inside
//             the picture are applied first: "@f[@[%d,#]]" with 10 is a field
//             ten cells wide.
//   Numbers and the character in markup may come from conversions:
//   "@[%d,%c]" with 80, 196; "@a[%d]" with 48.
//   Brackets and @ that belong to no markup form are shown as they are.
//   A newline inside a %s argument still starts a new line (message texts
//   of several lines); other control codes show as their CP437 glyphs.
//   Bytes of the format: UTF-8 where they form valid UTF-8, otherwise code
//   page 437 ("@[39,\xC4]" draws 39 line characters).
//
// Fields (numbered from 0 in the order the text creates them):
//   button_field  no variable; Enter ends the run with field number + 1
//   real_field    double*: shows "%lg" of the value when the window is
//                 painted or run; when the run ends the typed text is read
//                 back. A text that is not a number is refused (bell, the
//                 cursor stays in the field, the run goes on): leaving the
//                 field with Enter/arrows/paging and ending the run are both
//                 refused while it holds such a text, except by Esc, which
//                 leaves the variable as it was.
//   text_field    char*: a character array of at least max length + 1 bytes
//                 (max length defaults to the picture length)
//   string_field  std::string*
// Editing: the cursor starts at the end of the field's text; the first
// character typed after entering a field replaces the whole text (it is
// "selected"); any editing or moving key first drops that selection. Then
// typing inserts at the cursor, Backspace deletes before it, Delete under
// it, Home/End/Left/Right move. A text longer than the field scrolls inside
// it. Real fields accept only 0-9 + - . e E.
//
// Keys of run(): a key hook sees every key first (return 1 = handled). Then
// Esc ends with 0; Enter on a button/list row ends with field + 1; Enter in
// an entry field goes to the next field, in the last field ends with
// field + 1; Up/Down (and Tab) previous/next field; PgUp/PgDn a page of the
// window's height. A window without fields returns 0 at once.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "pc/platform.h"

namespace kit {

enum FieldClass : int {
    button_field = 0,
    real_field = 1,
    text_field = 2,
    string_field = 3,
};

enum class Border {
    none,        // interior at the window's position
    box,         // single-line frame (218 196 191 179 217 192)
    titled_box,  // single-line frame with the title centred in its top line
    scroll_bar,  // no frame; one column right of the interior: 176, 178, 30, 31
};

// Shadowed attribute of windows for which none is set: dark grey on black.
constexpr std::uint8_t kDefaultShadowedAttr = 8;
// Pause of each box of the opening effect.
constexpr int kOpeningPauseMs = 60;

struct Kit;
struct Window;

// Called with the window and each key before the kit handles it; returns 1
// when it has handled the key, 0 to let the kit handle it. May call
// end_run, go_to_field, set_field_text, ...
using KeyHook = std::function<int(Window&, std::uint16_t)>;

struct Pos {
    int row = 0;
    int col = 0;
    bool operator==(const Pos&) const = default;
};

struct Colours {
    std::uint8_t field = 7;     // fields that are not current
    std::uint8_t window = 7;    // plain text, empty part, border by default
    std::uint8_t current = 0x70;  // the current field while the window runs
    bool operator==(const Colours&) const = default;
};

// ---- text buffers ---------------------------------------------------------

struct BufCell {
    char32_t glyph = U' ';
    int attr = -1;    // -1: the window attribute
    int field = -1;   // field number or -1
    bool operator==(const BufCell&) const = default;
};

struct Field {
    int row = 0;
    int col = 0;
    int width = 0;                // picture length in cells
    FieldClass cls = button_field;
    void* var = nullptr;          // double*, char* or std::string*
    int max_length = 0;           // longest text accepted; 0: the width
    std::u32string label;         // the picture as written (a button's label)
};

struct TextBuffer {
    std::vector<std::vector<BufCell>> rows;
    int cur_row = 0;      // write position
    int cur_col = 0;
    int attr = -1;        // attribute of plain text, -1: the window attribute
    int extent_rows = 0;  // rows holding text (an @p target counts too)
    int extent_cols = 0;  // columns holding text
    std::vector<Field> fields;
    bool finished = false;
};

// ---- windows --------------------------------------------------------------

// Edit state of an entry field while (and between) runs.
struct FieldEdit {
    std::u32string text;
    int cursor = 0;
    int scroll = 0;       // first text position shown in the field
    bool fresh = false;   // the next typed character replaces the text
};

struct Window {
    Kit* kit = nullptr;
    std::unique_ptr<TextBuffer> buffer;  // owned: closing discards it
    int height = -1;     // interior rows, -1: the text's extent
    int width = -1;      // interior columns, -1: the text's extent
    int row = 0;         // frame's top-left corner
    int col = 0;
    Colours colours;
    Border border = Border::none;
    std::string title;   // UTF-8
    int border_attr = -1;  // -1: the window attribute
    bool shadow = false;
    std::uint8_t shadowed_attr = kDefaultShadowedAttr;
    bool opening_effect = false;
    KeyHook hook;
    bool shown = false;    // painted at least once
    bool running = false;
    bool ending = false;
    int end_code = 0;
    int current = 0;       // current field
    int top_row = 0;       // first buffer row shown (scrolling)
    std::vector<FieldEdit> edits;
};

// The display: created once per run (initialises the screen: blank, attribute
// 7, cursor hidden). Holds the open windows in their stacking order.
struct Kit {
    explicit Kit(pc::Platform& p);

    pc::Platform& platform;
    int screen_rows = pc::kRows;
    int screen_cols = pc::kCols;
    std::vector<std::unique_ptr<Window>> windows;        // bottom first
    std::vector<std::unique_ptr<TextBuffer>> loose_buffers;  // not yet in a window
    bool closed = false;

    // Test seam: the Nth creation (counted from 1 over the kit's life) of a
    // text buffer / window fails and returns nullptr; 0 = never.
    int fail_buffer_at = 0;
    int fail_window_at = 0;
    int buffers_created = 0;  // creations attempted so far
    int windows_created = 0;

    int opening_pause_ms = kOpeningPauseMs;
};

// Display height and width in cells.
int display_rows(const Kit& k);
int display_cols(const Kit& k);
// Gives the screen back: hides the cursor and marks the kit closed.
void close_display(Kit& k);

// Text buffers. create_buffer returns nullptr when the seam says so.
TextBuffer* create_buffer(Kit& k);
// The conversions' and fields' C-style arguments; menu_Printf checks their types first.
void menu_Printf_unchecked(TextBuffer* b, const char* format, ...);

// What menu_Printf passes on: numbers (%d, %c, %f ... and field classes), C
// strings (%s), and the variables fields write to (double*, char*, std::string*).
template <typename T>
inline constexpr bool printf_argument = std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                                        std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
                                        std::is_same_v<T, double*> || std::is_same_v<T, std::string*>;

template <typename... Args>
void menu_Printf(TextBuffer* b, const char* format, Args... args) {
    static_assert((printf_argument<Args> && ...),
                  "menu_Printf takes numbers, C strings and double*, char* or std::string* field variables");
    menu_Printf_unchecked(b, format, args...);
}
void finish_buffer(TextBuffer* b);
// Frees a buffer that was never given to a window.
void discard_buffer(Kit& k, TextBuffer* b);
// The cell at row r, column c (a blank cell outside the text).
BufCell buffer_cell(const TextBuffer& b, int r, int c);

// Opens a window over a buffer (the window takes it over), on top of all
// open windows, at row 0, column 0, not yet shown. nullptr when the seam
// says so; the buffer then stays with the caller.
Window* open_window(Kit& k, TextBuffer* b);
// Closes the window and its buffer; what lay under it shows again.
void close_window(Window& w);

// Settings.
void set_height(Window& w, int rows);     // interior rows
void set_width(Window& w, int cols);      // interior columns
void set_position(Window& w, int row, int col);  // frame's top-left
void set_colours(Window& w, std::uint8_t field, std::uint8_t window, std::uint8_t current);
void set_border(Window& w, Border b);
void set_title(Window& w, const std::string& utf8_title);
void set_border_attr(Window& w, std::uint8_t attr);
void set_shadow(Window& w, bool on);
void set_shadowed_attr(Window& w, std::uint8_t attr);
void set_opening_effect(Window& w, bool on);
void set_key_hook(Window& w, KeyHook hook);

// Queries.
Pos get_position(const Window& w);  // interior's top-left on the screen
int get_height(const Window& w);    // interior rows (set, or the text's)
int get_width(const Window& w);     // interior columns
Colours get_colours(const Window& w);
// The frame's outer size (interior plus border; no shadow).
int frame_height(const Window& w);
int frame_width(const Window& w);

// Centring: frame corner at ((rows - h) / 2, (cols - w) / 2) with the
// interior size h x w.
Pos centred_position(const Kit& k, int interior_height, int interior_width);
void center_window(Window& w);
// set_position and, when shown, repaint (windows moved step by step).
void move_window(Window& w, int row, int col);

// Paint: the window, its border and shadow are on the screen (the opening
// effect runs before the first paint when set). Entry fields show their
// variables unless the window is running.
void paint(Window& w);
// Runs the window until it ends; returns the end code. The run starts in
// the current field: 0 for a new window, where the last run left it for a
// window run again (go_to_field before run to choose).
int run(Window& w);
int current_field(const Window& w);
void go_to_field(Window& w, int field);
// Sets the end code and asks the running window to end.
void end_run(Window& w, int code);

// Fields of a window.
int field_count(const Window& w);
// The text being edited in an entry field (a button's label), UTF-8.
std::string field_text(const Window& w, int field);
// Replaces an entry field's text (shown at once; written back when the run
// ends).
void set_field_text(Window& w, int field, const std::string& utf8);
// Longest text an entry field accepts (it may be longer than the field: the
// text then scrolls inside it).
void set_field_max_length(Window& w, int field, int max_length);

// Drawing. repaint composes all shown windows onto the screen and presents
// it. put_screen_text writes straight onto the screen (UTF-8 text, one
// attribute); such cells last until the next repaint.
void repaint(Kit& k);
void put_screen_text(Kit& k, int row, int col, const std::string& utf8, std::uint8_t attr);
void put_screen_cell(Kit& k, int row, int col, char32_t glyph, std::uint8_t attr);
// Text of a buffer row, for tests and hooks (UTF-8, trailing blanks kept up
// to the extent).
std::string buffer_row_text(const TextBuffer& b, int row);

}  // namespace kit
