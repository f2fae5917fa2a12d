// The launcher's window stack: saving, growing, frames, titles, texts.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "launcher/windows.h"
#include "pc/scripted_platform.h"

namespace launcher {
namespace {

// Reads the raw cell of the Display's VideoMemory at a 1-based row and column, at 80 cells a row.
std::uint16_t mem(const Display& d, int row, int col) {
    return d.video.cells[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
}
// ch is the low byte, the character, and attr below is the high byte.
int ch(const Display& d, int row, int col) { return mem(d, row, col) & 0xFF; }
int attr(const Display& d, int row, int col) { return mem(d, row, col) >> 8; }

// A screen where every cell differs, so a lost or misplaced cell shows.
void fill_pattern(Display& d) {
    // The 16-bit cast wraps sums above 0xFFFF from i = 1765 on. Still, no two cells match, because
    // 37 is odd and i stays below 65536.
    for (int i = 0; i < 2000; ++i) put_cell(d.video, i, static_cast<std::uint16_t>(0x0100 + i * 37));
}

// Counts the cells that differ from a snapshot of all 2000.
int cells_changed(const Display& d, const std::array<std::uint16_t, 2000>& before) {
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i) n += d.video.cells[i] != before[i];
    return n;
}

// MAKEATTR is background times 16 plus foreground. A foreground of 16 to 31 becomes foreground -
// 16 plus the blink bit 0x80, so 20 on 1 gives 128 + 16 + 4 = 148, and 31 on 7 gives 255.
TEST(Windows, MakeattrAddsTheBlinkBitForForegroundsAbove15) {
    const std::tuple<int, int, int> cases[] = {{15, 1, 31}, {15, 0, 15}, {20, 1, 148}, {7, 0, 7}, {31, 7, 255}, {0, 3, 48}};
    for (auto [fg, bg, expected] : cases) EXPECT_EQ(MAKEATTR(fg, bg), expected) << fg << "," << bg;
}

// A right-bottom shadow adds one row and two columns to the saved area. A left-bottom one adds the
// same but starts two columns further left. Shadow::none, and the unnamed value 3, save the window
// alone.
TEST(Windows, SavedAreaCoversTheShadowOfEachMode) {
    EXPECT_EQ(saved_area(6, 20, 12, 40, Shadow::left_bottom), (Area{6, 18, 13, 42}));
    EXPECT_EQ(saved_area(6, 20, 12, 40, Shadow::right_bottom), (Area{6, 20, 13, 42}));
    EXPECT_EQ(saved_area(6, 20, 12, 40, Shadow::none), (Area{6, 20, 12, 40}));
    EXPECT_EQ(saved_area(6, 20, 12, 40, static_cast<Shadow>(3)), (Area{6, 20, 12, 40}));
}

// Opening pushes a record whose save_start marks where the window's cells sit in the shared save
// buffer. The next record then starts 2 * cells_saved + 1 further on. WREMOVE writes the area back
// and pops the record.
TEST(Windows, OpeningAndRemovingGivesBackExactlyTheSavedArea) {
    struct Case {
        Shadow shadow;
        int cells_saved;  // rows x cols of the saved area
    };
    for (const Case c : {Case{Shadow::right_bottom, 13 * 42}, Case{Shadow::left_bottom, 13 * 42}, Case{Shadow::none, 12 * 40}}) {
        pc::ScriptedPlatform p;
        Display d(p);
        fill_pattern(d);
        const auto before = d.video.cells;
        const Area a = saved_area(6, 20, 12, 40, c.shadow);
        // The arguments are the top row, left column, rows, columns, attribute, frame, shadow, and
        // whether to grow the window in steps.
        WOPEN(d, 6, 20, 12, 40, 31, Frame::single, c.shadow, true);
        EXPECT_EQ(d.windows.count, 1);
        EXPECT_EQ(d.windows.records[1].save_start, 0);
        EXPECT_EQ(d.windows.records[2].save_start, 2 * c.cells_saved + 1) << "shadow " << static_cast<int>(c.shadow);
        // the buffer holds the area as it was, row by row
        EXPECT_EQ(d.windows.save[0], before[static_cast<std::size_t>((a.row - 1) * 80 + a.col - 1)]);
        // The last saved cell is the bottom-right corner of the area.
        EXPECT_EQ(d.windows.save[static_cast<std::size_t>(c.cells_saved - 1)],
                  before[static_cast<std::size_t>((a.row + a.rows - 2) * 80 + a.col + a.cols - 2)]);
        // everything drawn lies inside the saved area
        int outside = 0;
        // WREMOVE would not undo a change outside the saved area, so no change there is allowed.
        for (int r = 1; r <= 25; ++r)
            for (int col = 1; col <= 80; ++col) {
                const bool inside = r >= a.row && r < a.row + a.rows && col >= a.col && col < a.col + a.cols;
                if (!inside) outside += mem(d, r, col) != before[static_cast<std::size_t>((r - 1) * 80 + col - 1)];
            }
        EXPECT_EQ(outside, 0) << "shadow " << static_cast<int>(c.shadow);

        WREMOVE(d);
        EXPECT_EQ(d.windows.count, 0);
        EXPECT_EQ(cells_changed(d, before), 0) << "shadow " << static_cast<int>(c.shadow);
        // The platform's screen counts from 0, so at(17, 60) is row 18 column 61, the shadow's
        // bottom-right cell, shown again with its old glyph.
        EXPECT_EQ(p.screen().at(17, 60), (pc::Cell{pc::cp437_to_unicode(before[17 * 80 + 60] & 0xFF),
                                                   static_cast<std::uint8_t>(before[17 * 80 + 60] >> 8)}));
    }
}

// The 12 by 40 window with a right-bottom shadow saves 13 * 42 = 546 cells, so the next window
// starts at 2 * 546 + 1 = 1093.
TEST(Windows, TitleWindowReservesFrom0To1093) {
    pc::ScriptedPlatform p;
    Display d(p);
    WOPEN(d, 6, 20, 12, 40, 31, Frame::single, Shadow::right_bottom, true);
    EXPECT_EQ(d.windows.records[2].save_start, 1093);
    WOPEN(d, 5, 8, 10, 65, 31, Frame::double_line, Shadow::right_bottom, true);
    // Opening a second window does not move the first window's reservation.
    EXPECT_EQ(d.windows.records[2].save_start, 1093);
    // The 10 by 65 window's saved area is 11 by 67, so its successor starts 2 * 737 + 1 cells
    // after 1093.
    EXPECT_EQ(d.windows.records[3].save_start, 1093 + 2 * 11 * 67 + 1);
    WREMOVE(d);
    WREMOVE(d);
    EXPECT_EQ(d.windows.count, 0);
    // Removing both windows in reverse order brings every cell back to the blank 0x0720 of a fresh
    // display.
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(d.video.cells[static_cast<std::size_t>(i)], 0x0720) << i;
}

// start_growth picks the step s, and grow_once widens the box t, b, l, r around the centre. The
// first box is 2 or 3 rows and 2 * s or 2 * s + 1 columns, by the parity of the target. Each step
// then adds 2 rows and 2 * s columns, each capped at the target. With 12 by 40 and s = 4 that runs
// 2x8, 4x16 up to 10x40, and then only the rows grow, to 12x40.
TEST(Windows, GrowthStepsFromTheCentre) {
    struct Case {
        int row, col, rows, cols;
        int step;
        std::vector<std::pair<int, int>> sizes;  // rows x cols of each box drawn
    };
    const Case cases[] = {
        {6, 20, 12, 40, 4, {{2, 8}, {4, 16}, {6, 24}, {8, 32}, {10, 40}, {12, 40}}},
        {4, 8, 15, 65, 4, {{3, 9}, {5, 17}, {7, 25}, {9, 33}, {11, 41}, {13, 49}, {15, 57}, {15, 65}}},
        {5, 8, 10, 65, 4, {{2, 9}, {4, 17}, {6, 25}, {8, 33}, {10, 41}, {10, 49}, {10, 57}, {10, 65}}},
        {3, 3, 3, 3, 2, {{3, 3}}},
        {1, 1, 10, 10, 2, {{2, 4}, {4, 8}, {6, 10}, {8, 10}, {10, 10}}},
    };
    for (const auto& c : cases) {
        Growth g = start_growth(c.row, c.col, c.rows, c.cols);
        EXPECT_EQ(g.s, c.step);
        std::vector<std::pair<int, int>> sizes;
        do {
            grow_once(g);
            sizes.emplace_back(g.b - g.t, g.r - g.l);
        } while (!fully_grown(g) && sizes.size() < 50);
        EXPECT_EQ(sizes, c.sizes) << c.rows << "x" << c.cols;
    }
}

// Pacing counts one wait per cell touched: reading the 13 by 42 saved area, drawing each growth
// box whole, and the shadow, which is 11 rows of two columns on the right plus 40 cells below.
TEST(Windows, OpeningTheTitleWindowAccessesEveryCellOfEveryStepOnce) {
    pc::ScriptedPlatform p;
    Display d(p);
    WOPEN(d, 6, 20, 12, 40, 31, Frame::single, Shadow::right_bottom, true);
    const long long saved = 13 * 42;
    // WBOX draws nothing under 3 rows, so the first box adds no term.
    const long long drawn = 4 * 16 + 6 * 24 + 8 * 32 + 10 * 40 + 12 * 40;  // the 2x8 step draws nothing
    const long long shadow = 11 * 2 + 40;
    EXPECT_EQ(p.paced_us, (saved + drawn + shadow) * kRetraceUs);

    pc::ScriptedPlatform at_once;
    Display d2(at_once);
    WOPEN(d2, 6, 20, 12, 40, 31, Frame::single, Shadow::right_bottom, false);
    // Without growth, only the final 12 by 40 box is drawn.
    EXPECT_EQ(at_once.paced_us, (saved + 12 * 40 + shadow) * kRetraceUs);
    EXPECT_EQ(d2.video.cells, d.video.cells) << "growing ends in the same picture";
}

// Frame codes in attribute 31 sit on the window's edges, with blanks inside. The shadow writes
// blanks in attribute 0, one row down and two columns right of the window, so it covers columns 60
// and 61 of rows 7 to 17, and row 18 from column 22 to 61.
TEST(Windows, WindowFrameInsideAndShadowOfTheTitleWindow) {
    pc::ScriptedPlatform p;
    Display d(p);
    fill_pattern(d);
    const auto before = d.video.cells;
    WOPEN(d, 6, 20, 12, 40, 31, Frame::single, Shadow::right_bottom, true);
    const std::tuple<int, int, int, int> cells[] = {
        {6, 20, 218, 31},  {6, 21, 196, 31},  {6, 59, 191, 31},  {7, 20, 179, 31},  {17, 20, 192, 31},
        {17, 58, 196, 31}, {17, 59, 217, 31}, {16, 59, 179, 31}, {7, 21, ' ', 31},  {16, 58, ' ', 31},
        {7, 60, ' ', 0},   {17, 61, ' ', 0},  {18, 22, ' ', 0},  {18, 61, ' ', 0},
    };
    for (auto [r, c, code, a] : cells) {
        EXPECT_EQ(ch(d, r, c), code) << r << "," << c;
        EXPECT_EQ(attr(d, r, c), a) << r << "," << c;
    }
    // not shadowed, though saved: the top right and the bottom left corners
    for (auto [r, c] : {std::pair{6, 60}, {6, 61}, {18, 20}, {18, 21}})
        EXPECT_EQ(mem(d, r, c), before[static_cast<std::size_t>((r - 1) * 80 + c - 1)]) << r << "," << c;
}

// The window takes rows 5 to 9 and columns 10 to 19. The left-bottom shadow falls one row down and
// two columns left: it covers columns 8 and 9 of rows 6 to 10 and row 10 up to column 17, and
// leaves row 5 and column 18 onward alone.
TEST(Windows, ShadowModeOneFallsToTheLeft) {
    pc::ScriptedPlatform p;
    Display d(p);
    WOPEN(d, 5, 10, 5, 10, 0x1F, Frame::single, Shadow::left_bottom, false);
    for (auto [r, c] : {std::pair{6, 8}, {9, 9}, {10, 8}, {10, 17}}) EXPECT_EQ(mem(d, r, c), 0x0020) << r << "," << c;
    for (auto [r, c] : {std::pair{5, 8}, {5, 9}, {10, 18}, {10, 19}, {6, 20}}) EXPECT_EQ(mem(d, r, c), 0x0720) << r << "," << c;
}

// WBOX style numbers 1 to 5 each pick a set of eight frame codes, and the inside is filled with
// blanks in the given attribute. The box at 2, 2 of 4 by 5 has its corners at columns 2 and 6 and
// rows 2 and 5.
TEST(Windows, FrameStylesAndTheBlankWindow) {
    // TL, top, TR, left, right, BL, bottom, BR
    const std::vector<std::vector<int>> styles = {
        {218, 196, 191, 179, 179, 192, 196, 217}, {201, 205, 187, 186, 186, 200, 205, 188},
        {214, 196, 183, 186, 186, 211, 196, 189}, {213, 205, 184, 179, 179, 212, 205, 190},
        {17, 205, 187, 186, 186, 200, 205, 188},
    };
    for (int style = 1; style <= 5; ++style) {
        pc::ScriptedPlatform p;
        Display d(p);
        WBOX(d, 2, 2, 4, 5, 0x1F, static_cast<Frame>(style));
        const auto& s = styles[static_cast<std::size_t>(style - 1)];
        const std::vector<int> seen = {ch(d, 2, 2), ch(d, 2, 3), ch(d, 2, 6), ch(d, 3, 2),
                                       ch(d, 3, 6), ch(d, 5, 2), ch(d, 5, 3), ch(d, 5, 6)};
        EXPECT_EQ(seen, s) << "style " << style;
        EXPECT_EQ(mem(d, 4, 5), 0x1F20);
    }
    pc::ScriptedPlatform p;
    Display d(p);
    // With Frame::none, the whole rectangle, edges included, is filled with blanks in the
    // attribute. The right-bottom shadow still falls at column 9 and row 7.
    WOPEN(d, 3, 3, 4, 6, 0x4E, Frame::none, Shadow::right_bottom, true);
    for (int r = 3; r <= 6; ++r)
        for (int c = 3; c <= 8; ++c) EXPECT_EQ(mem(d, r, c), 0x4E20) << r << "," << c;
    EXPECT_EQ(mem(d, 4, 9), 0x0020) << "the shadow is still drawn";
    EXPECT_EQ(mem(d, 7, 8), 0x0020);
}

// WBOX writes and paces nothing below 3 rows or 3 columns, zero included.
TEST(Windows, WboxNeedsThreeRowsAndThreeColumns) {
    for (auto [h, w] : {std::pair{2, 10}, {10, 2}, {1, 1}, {0, 5}}) {
        pc::ScriptedPlatform p;
        Display d(p);
        WBOX(d, 5, 5, h, w, 0x1F, Frame::single);
        EXPECT_EQ(p.paced_us, 0) << h << "x" << w;
        for (auto c : d.video.cells) ASSERT_EQ(c, 0x0720);
    }
    pc::ScriptedPlatform p;
    Display d(p);
    WBOX(d, 5, 5, 3, 3, 0x1F, Frame::single);
    const char* expected[] = {"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mem(d, 5 + r, 5 + c), 0x1F00 | static_cast<unsigned char>(expected[r][c])) << r << "," << c;
    // A 3 by 3 box touches each of its nine cells once.
    EXPECT_EQ(p.paced_us, 9 * kRetraceUs);
}

// Modes 1 to 3 write on the top frame row and modes 4 to 6 on the bottom one, at the left, centre
// and right; modes 0 and 7 write nothing. For the window at columns 8 to 72, the left title starts
// at 8 + 2 = 10, the right one ends at 70 and so starts at 67, and the centre one starts at (8 +
// 72) / 2 - 4 / 2 = 38.
TEST(Windows, TitlesOnTheFrameLines) {
    struct Case {
        int mode;
        int row, col;  // where the text starts; 0 for nothing written
    };
    // window (5, 8, 10, 65); text "[ab]"
    const Case cases[] = {{1, 5, 10}, {2, 5, 38}, {3, 5, 67}, {4, 14, 10}, {5, 14, 38}, {6, 14, 67}, {7, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        pc::ScriptedPlatform p;
        Display d(p);
        WOPEN(d, 5, 8, 10, 65, 0x1F, Frame::double_line, Shadow::none, false);
        const auto before = d.video.cells;
        WTITLE(d, static_cast<TitleMode>(c.mode), "[ab]");
        if (c.row == 0) {
            EXPECT_EQ(cells_changed(d, before), 0) << "mode " << c.mode;
            continue;
        }
        EXPECT_EQ(cells_changed(d, before), 4) << "mode " << c.mode;
        EXPECT_EQ(mem(d, c.row, c.col), 0x1F5B) << "mode " << c.mode;
        EXPECT_EQ(mem(d, c.row, c.col + 3), 0x1F5D) << "mode " << c.mode;
    }
}

// WTITLE centres on (left + right) / 2 and WCENTER on (left + right + 1) / 2, each less length /
// 2. A 40-wide window at column 20 has left + right = 79, so an 18-character text starts at 30
// under WTITLE and at 31 under WCENTER. The 65-wide window gives an even sum, and both agree.
TEST(Windows, WcenterCentresOneColumnRightOfWtitleOnEvenWidths) {
    struct Case {
        int cols;
        std::string text;
        int wcenter_col, wtitle_col;
    };
    const Case cases[] = {
        {40, "Corvex Design Disk", 31, 30},
        {40, "for the vk7140 Fast Charge IC", 26, 25},
        {65, "Corvex Design Program", 30, 30},
        {65, "[ Corvex Design Guide Main Menu ]", 24, 24},
    };
    for (const auto& c : cases) {
        pc::ScriptedPlatform p;
        Display d(p);
        const int col = c.cols == 40 ? 20 : 8;
        WOPEN(d, 6, col, 12, c.cols, 31, Frame::single, Shadow::right_bottom, false);
        // WCENTER's row counts from the window's top row, so row 2 of the window at row 6 is
        // screen row 8.
        WCENTER(d, 2, c.text);
        WTITLE(d, TitleMode::top_centre, c.text);
        EXPECT_EQ(ch(d, 8, c.wcenter_col), c.text[0]) << c.text;
        EXPECT_EQ(ch(d, 8, c.wcenter_col - 1), ' ') << c.text;
        EXPECT_EQ(ch(d, 6, c.wtitle_col), c.text[0]) << c.text;
        EXPECT_EQ(ch(d, 6, c.wtitle_col - 1), 196) << c.text;
    }
}

// WTEXT and WCENTER offsets count from the window's top-left corner. Their texts run over the
// frame and past column 80 onto the next row. Empty texts neither change a cell nor pace.
TEST(Windows, TextsAreNotClippedAndEmptyTextsWriteNothing) {
    pc::ScriptedPlatform p;
    Display d(p);
    WOPEN(d, 20, 60, 4, 10, 0x1F, Frame::single, Shadow::none, false);
    const auto before = d.video.cells;
    const long long paced = p.paced_us;
    WTEXT(d, 1, 1, "");
    WCENTER(d, 1, "");
    EXPECT_EQ(cells_changed(d, before), 0);
    EXPECT_EQ(p.paced_us, paced);
    WTEXT(d, 1, 15, "xyz");  // over the frame at column 75
    EXPECT_EQ(mem(d, 21, 75), 0x1F78);
    EXPECT_EQ(mem(d, 21, 77), 0x1F7A);
    WTEXT(d, 2, 19, "12");  // column 79, 80
    WTEXT(d, 2, 20, "34");  // column 80, then row 23 column 1
    EXPECT_EQ(mem(d, 22, 80), 0x1F33);
    EXPECT_EQ(mem(d, 23, 1), 0x1F34);
    // WCLEAR blanks the inside in the window's attribute and leaves the frame.
    WCLEAR(d);
    EXPECT_EQ(mem(d, 21, 61), 0x1F20);
    EXPECT_EQ(ch(d, 20, 60), 218);
}

// With the stack empty, WREMOVE writes "NO WINDOW TO REMOVE" at the console cursor in the screen
// colours, 14 on 1 giving 0x1E. It then moves the cursor to the next row. The 19 changed cells are
// just the message.
TEST(Windows, RemovingWithNoWindowOnlyPrintsTheMessage) {
    pc::ScriptedPlatform p;
    Display d(p);
    WOPEN(d, 6, 20, 12, 40, 31, Frame::single, Shadow::right_bottom, true);
    WREMOVE(d);
    const auto before = d.video.cells;
    move_cursor(d.console, 3, 5);
    set_colours(d.console, 14, 1);
    WREMOVE(d);
    EXPECT_EQ(d.windows.count, 0);
    EXPECT_EQ(pc::screen_row_text(p.screen(), 2).substr(4, 19), "NO WINDOW TO REMOVE");
    EXPECT_EQ(cells_changed(d, before), 19);
    EXPECT_EQ(attr(d, 3, 5), 0x1E) << "in the screen colours";
    EXPECT_EQ(d.console.row, 4);
    EXPECT_EQ(d.console.col, 1);
}

// WOPEN throws std::length_error when kMaxWindows are already open, and also when the next
// reservation would run past the save buffer. A refused window leaves count unchanged.
TEST(Windows, RefusesWindowsBeyondTheStackAndTheSaveBuffer) {
    pc::ScriptedPlatform p;
    Display d(p);
    for (int i = 0; i < kMaxWindows; ++i) WOPEN(d, 1, 1, 3, 3, 7, Frame::single, Shadow::none, false);
    EXPECT_THROW(WOPEN(d, 1, 1, 3, 3, 7, Frame::single, Shadow::none, false), std::length_error);
    EXPECT_EQ(d.windows.count, kMaxWindows);

    pc::ScriptedPlatform p2;
    Display d2(p2);
    WOPEN(d2, 1, 1, 24, 78, 7, Frame::double_line, Shadow::right_bottom, false);  // 25 x 80 saved, 4001 reserved
    EXPECT_THROW(WOPEN(d2, 1, 1, 24, 78, 7, Frame::double_line, Shadow::right_bottom, false), std::length_error);  // 8002 is past the buffer
    EXPECT_EQ(d2.windows.count, 1);
}

}  // namespace
}  // namespace launcher
