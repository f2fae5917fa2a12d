/*
 * Keeps a stack of up to kMaxWindows text windows. WOPEN saves the area under a window and its
 * shadow into one shared save array, draws the frame (optionally growing it from the centre) and
 * then the shadow; WREMOVE restores the top window's area and pops it. Records are 1-based:
 * records[count] is the top window, and each open stores the next save slot's start in records[n +
 * 1], so saves pack end to end. WTITLE, WTEXT, WCENTER and WCLEAR all address the top window and
 * write in its attribute.
 */
#include "launcher/windows.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace launcher {

namespace {

constexpr int kSpace = 0x20;

struct FrameStyle {
    // Character codes for the four corners and four sides of a frame.
    int tl, top, tr, left, right, bl, bottom, br;
};

// A Frame value v from 1 to 5 selects entry v − 1; any other value gives a plain filled box.
constexpr std::array<FrameStyle, 5> kFrames{{
    {218, 196, 191, 179, 179, 192, 196, 217},  // single line
    {201, 205, 187, 186, 186, 200, 205, 188},  // double line
    {214, 196, 183, 186, 186, 211, 196, 189},  // single horizontal, double vertical
    {213, 205, 184, 179, 179, 212, 205, 190},  // double horizontal, single vertical
    {17, 205, 187, 186, 186, 200, 205, 188},   // double line, triangle top left
}};

// The view points into the caller's char, and each call overwrites it, so WBOX hands every view to
// QPRINT at once.
std::string_view one_char(int code, char& store) {
    store = static_cast<char>(code);
    return std::string_view(&store, 1);
}

const WindowRecord& top(const Display& d) {
    // With no window open this is records[0], which holds no window.
    return d.windows.records[static_cast<std::size_t>(d.windows.count)];
}

}  // namespace

Area saved_area(int row, int col, int rows, int cols, Shadow shadow) {
    if (shadow == Shadow::left_bottom) return {row, col - 2, rows + 1, cols + 2};
    // Right-bottom at 6, 20, 12 × 40 saves 6, 20, 13 × 42.
    if (shadow == Shadow::right_bottom) return {row, col, rows + 1, cols + 2};
    return {row, col, rows, cols};
}

Growth start_growth(int row, int col, int rows, int cols) {
    // Starts as an empty rectangle at the centre: for 12 rows, t and b are both row + 6; b and r
    // are exclusive edges.
    Growth g{row, col, rows, cols, row + rows / 2, row + rows - rows / 2, col + cols / 2, col + cols - cols / 2, 0};
    // Columns grow faster so the sides and the top and bottom finish together: 40 / 12 + 1 = 4
    // columns per step, capped at kMaxGrowthStep.
    g.s = std::min(cols / rows + 1, kMaxGrowthStep);
    return g;
}

void grow_once(Growth& g) {
    if (g.t > g.row) --g.t;
    if (g.b < g.row + g.rows) ++g.b;
    // Each step moves one row up and down and s columns out on each side, clamped at the window's
    // edges.
    if (g.l > g.col) g.l = std::max(g.l - g.s, g.col);
    if (g.r < g.col + g.cols) g.r = std::min(g.r + g.s, g.col + g.cols);
}

bool fully_grown(const Growth& g) {
    return g.t == g.row && g.b == g.row + g.rows && g.l == g.col && g.r == g.col + g.cols;
}

int MAKEATTR(int foreground, int background) {
    // MAKEATTR(17, 1) = 17 + 16 + 112 = 145 = 0x91, the same byte screen_attribute builds for
    // blinking foreground 17.
    return foreground + 16 * background + (foreground > 15 ? 112 : 0);
}

void WOPEN(Display& d, int row, int col, int rows, int cols, int attr, Frame frame, Shadow shadow, bool grow) {
    // Every check comes before any state changes, so a failed open leaves the stack as it was.
    if (rows < 1 || cols < 1) throw std::invalid_argument("window without rows or columns");
    auto& ws = d.windows;
    const Area a = saved_area(row, col, rows, cols, shadow);
    if (ws.count >= kMaxWindows) throw std::length_error("too many windows open");
    const int n = ws.count + 1;
    const int start = ws.records[static_cast<std::size_t>(n)].save_start;
    // Right-bottom 12 × 40 saves 13 × 42, reserving 2 × 546 + 1 = 1093 cells.
    const int next = start + 2 * a.cols * a.rows + 1;
    if (next > kSaveCells) throw std::length_error("window save buffer full");

    ws.count = n;
    ws.records[static_cast<std::size_t>(n + 1)].save_start = next;
    auto& rec = ws.records[static_cast<std::size_t>(n)];
    rec.row = row;
    rec.col = col;
    rec.rows = rows;
    rec.cols = cols;
    rec.attr = attr;
    rec.frame = frame;
    rec.shadow = shadow;
    // The area is saved before any drawing, so WREMOVE restores what lay beneath.
    QSAVE(d.video, a.row, a.col, a.rows, a.cols,
          std::span<std::uint16_t>(ws.save).subspan(static_cast<std::size_t>(start)));

    if (grow) {
        Growth g = start_growth(row, col, rows, cols);
        do {
            grow_once(g);
            // Each step draws a larger box over the last; steps 2 or fewer cells high or wide draw
            // nothing.
            WBOX(d, g.t, g.l, g.b - g.t, g.r - g.l, attr, frame);
        } while (!fully_grown(g));
    } else {
        WBOX(d, row, col, rows, cols, attr, frame);
    }

    if (shadow == Shadow::left_bottom) {
        // Shadow cells are spaces in attribute 0, black on black.
        QFILL(d.video, row + 1, col - 2, rows - 1, 2, kSpace, 0);
        QFILL(d.video, row + rows, col - 2, 1, cols, kSpace, 0);
    } else if (shadow == Shadow::right_bottom) {
        QFILL(d.video, row + 1, col + cols, rows - 1, 2, kSpace, 0);
        QFILL(d.video, row + rows, col + 2, 1, cols, kSpace, 0);
    }
}

void WBOX(Display& d, int row, int col, int rows, int cols, int attr, Frame frame) {
    // A box without an interior draws nothing.
    if (rows <= 2 || cols <= 2) return;
    auto& v = d.video;
    const int style = static_cast<int>(frame);
    if (style < 1 || style > static_cast<int>(kFrames.size())) {
        QFILL(v, row, col, rows, cols, kSpace, attr);
        return;
    }
    const FrameStyle& f = kFrames[static_cast<std::size_t>(style - 1)];
    char c = 0;
    QPRINT(v, row, col, one_char(f.tl, c), attr);
    QFILL(v, row, col + 1, 1, cols - 2, f.top, attr);
    QPRINT(v, row, col + cols - 1, one_char(f.tr, c), attr);
    QFILL(v, row + 1, col, rows - 2, 1, f.left, attr);
    QFILL(v, row + 1, col + cols - 1, rows - 2, 1, f.right, attr);
    QPRINT(v, row + rows - 1, col, one_char(f.bl, c), attr);
    QFILL(v, row + rows - 1, col + 1, 1, cols - 2, f.bottom, attr);
    QPRINT(v, row + rows - 1, col + cols - 1, one_char(f.br, c), attr);
    // The interior is filled with spaces last, inside the border.
    QFILL(v, row + 1, col + 1, rows - 2, cols - 2, kSpace, attr);
}

void WREMOVE(Display& d) {
    auto& ws = d.windows;
    if (ws.count == 0) {
        // With no window open, a message is printed on the console instead and nothing is removed.
        print(d.console, "NO WINDOW TO REMOVE", true);
        return;
    }
    const WindowRecord& rec = top(d);
    // The area is rebuilt from the record exactly as WOPEN computed it, so the restore matches the
    // save.
    const Area a = saved_area(rec.row, rec.col, rec.rows, rec.cols, rec.shadow);
    QREST(d.video, a.row, a.col, a.rows, a.cols,
          std::span<const std::uint16_t>(ws.save).subspan(static_cast<std::size_t>(rec.save_start)));
    // The next open reuses this window's save_start, because records[count + 1] keeps it.
    --ws.count;
}

void WTITLE(Display& d, TitleMode mode, std::string_view text) {
    const WindowRecord& w = top(d);
    const int len = static_cast<int>(text.size());
    const int top_row = w.row;
    const int bottom_row = w.row + w.rows - 1;
    switch (mode) {
        case TitleMode::top_left: QPRINT(d.video, top_row, w.col + 2, text, w.attr); break;
        case TitleMode::top_centre: QPRINTC(d.video, top_row, w.col, w.col + w.cols - 1, text, w.attr); break;
        // Leaves two columns before the right edge, mirroring the left modes' col + 2.
        case TitleMode::top_right: QPRINT(d.video, top_row, w.col + w.cols - len - 2, text, w.attr); break;
        case TitleMode::bottom_left: QPRINT(d.video, bottom_row, w.col + 2, text, w.attr); break;
        case TitleMode::bottom_centre: QPRINTC(d.video, bottom_row, w.col, w.col + w.cols - 1, text, w.attr); break;
        case TitleMode::bottom_right: QPRINT(d.video, bottom_row, w.col + w.cols - len - 2, text, w.attr); break;
        default: break;
    }
}

void WTEXT(Display& d, int row_offset, int col_offset, std::string_view text) {
    const WindowRecord& w = top(d);
    // Offsets count from the frame's top-left corner, so offset 0 is the frame row.
    QPRINT(d.video, w.row + row_offset, w.col + col_offset, text, w.attr);
}

void WCENTER(Display& d, int row_offset, std::string_view text) {
    const WindowRecord& w = top(d);
    // Centres between w.col and w.col + w.cols: for column 20, 40 columns wide, and an
    // 18-character text, (80 / 2) − 9 = 31.
    QPRINTC(d.video, w.row + row_offset, w.col, w.col + w.cols, text, w.attr);
}

void WCLEAR(Display& d) {
    const WindowRecord& w = top(d);
    // Only the interior is blanked; the frame stays.
    QFILL(d.video, w.row + 1, w.col + 1, w.rows - 2, w.cols - 2, kSpace, w.attr);
}

}  // namespace launcher
