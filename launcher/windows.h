// The launcher's window layer: a stack of framed windows with drop shadows
// that grow from their centre and give back the screen beneath them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "launcher/console.h"
#include "launcher/video.h"

namespace launcher {

struct WindowRecord {
    int row = 0;
    int col = 0;
    int rows = 0;
    int cols = 0;
    int attr = 0;
    int frame = 0;   // 1-5 frame styles, anything else: no frame
    int shadow = 0;  // 1 left and bottom, 2 right and bottom, else none
    int save_start = 0;
};

constexpr int kMaxWindows = 29;
constexpr int kSaveCells = 8001;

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
Area saved_area(int row, int col, int rows, int cols, int shadow);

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
void WOPEN(Display& d, int row, int col, int rows, int cols, int attr, int frame, int shadow, int grow);
void WBOX(Display& d, int row, int col, int rows, int cols, int attr, int frame);
void WREMOVE(Display& d);
void WTITLE(Display& d, int mode, std::string_view text);
void WTEXT(Display& d, int row_offset, int col_offset, std::string_view text);
void WCENTER(Display& d, int row_offset, std::string_view text);
void WCLEAR(Display& d);

}  // namespace launcher
