// The launcher's window layer: a stack of framed windows with drop shadows
// that grow from their centre and give back the screen beneath them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "launcher/console.h"
#include "launcher/video.h"

namespace launcher {

// Frame styles of WOPEN and WBOX; any other value draws a blank box.
enum class Frame : int {
    none = 0,
    single = 1,
    double_line = 2,
    single_top_double_sides = 3,
    double_top_single_sides = 4,
    double_with_triangle = 5,  // double line, a left-pointing triangle top left
};

// Drop shadow of WOPEN; any other value casts none.
enum class Shadow : int { none = 0, left_bottom = 1, right_bottom = 2 };

// Where WTITLE writes; any other value writes nothing.
enum class TitleMode : int {
    top_left = 1,
    top_centre = 2,
    top_right = 3,
    bottom_left = 4,
    bottom_centre = 5,
    bottom_right = 6,
};

struct WindowRecord {
    int row = 0;
    int col = 0;
    int rows = 0;
    int cols = 0;
    int attr = 0;
    Frame frame = Frame::none;
    Shadow shadow = Shadow::none;
    int save_start = 0;
};

// Window records 1-29: entry 0 is never a window, and opening the last one
// writes save_start into entry 30.
constexpr int kMaxWindows = 29;
// Cells of the save buffer: each window reserves twice its area plus one.
constexpr int kSaveCells = 8001;
// The growth widens by cols/rows + 1 a step, never by more than this.
constexpr int kMaxGrowthStep = 4;

struct WindowStack {
    // Entry 0 is never a window; opening window n writes save_start of n + 1.
    std::array<WindowRecord, kMaxWindows + 2> records{};
    int count = 0;
    std::array<std::uint16_t, kSaveCells> save{};
};

// Video memory, console and window stack of one run.
struct Display {
    explicit Display(pc::Platform& p) : video(p), console(video) {}
    VideoMemory video;
    Console console;
    WindowStack windows;
};

struct Area {
    int row, col, rows, cols;
    bool operator==(const Area&) const = default;
};

// The area a window saves: the window and its shadow.
Area saved_area(int row, int col, int rows, int cols, Shadow shadow);

// The box growing from the centre: t, l and b, r one past the last row/column.
struct Growth {
    int row, col, rows, cols;
    int t, b, l, r, s;
};
Growth start_growth(int row, int col, int rows, int cols);
void grow_once(Growth& g);
bool fully_grown(const Growth& g);

int MAKEATTR(int foreground, int background);

// std::length_error when the stack or the save buffer is full, and
// std::invalid_argument for a window without rows or columns.
// grow: the window grows from its centre; otherwise it is drawn at once.
void WOPEN(Display& d, int row, int col, int rows, int cols, int attr, Frame frame, Shadow shadow, bool grow);
void WBOX(Display& d, int row, int col, int rows, int cols, int attr, Frame frame);
void WREMOVE(Display& d);
void WTITLE(Display& d, TitleMode mode, std::string_view text);
void WTEXT(Display& d, int row_offset, int col_offset, std::string_view text);
void WCENTER(Display& d, int row_offset, std::string_view text);
void WCLEAR(Display& d);

}  // namespace launcher
