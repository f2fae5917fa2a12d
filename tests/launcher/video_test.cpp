// Direct screen routines and console services of the launcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/console.h"
#include "launcher/video.h"
#include "pc/scripted_platform.h"

namespace launcher {
namespace {

// Row and column from 1, as the routines count.
const pc::Cell& cell(pc::ScriptedPlatform& p, int row, int col) { return p.screen().at(row - 1, col - 1); }
// Reads the raw 16-bit cell that the routines store. Rows and columns count from 1, at 80 cells a
// row, so row 2 column 1 is index 80. The character sits in the low byte and the attribute in the
// high byte, so 'a' in attribute 0x1E reads 0x1E61.
std::uint16_t mem(const VideoMemory& v, int row, int col) { return v.cells[static_cast<std::size_t>((row - 1) * 80 + col - 1)]; }

// Counts the cells unlike from. Callers pass 0x0720, which a fresh VideoMemory holds in every
// cell, so the result is how many cells a routine touched.
int cells_differing(const VideoMemory& v, std::uint16_t from) {
    int n = 0;
    for (auto c : v.cells) n += c != from;
    return n;
}

// Each of the six routines runs once on a fresh VideoMemory per mode and must set segment from
// mode itself: mode 7 gives 0xB000, and modes 3, 2 and 0 give 0xB800.
TEST(ScreenRoutines, EveryRoutineChoosesTheSegmentOfTheVideoMode) {
    // Four cells, enough for the 2 by 2 rectangle that QSAVE and QREST copy below.
    std::vector<std::uint16_t> buffer(4);
    const std::vector<std::pair<const char*, std::function<void(VideoMemory&)>>> routines = {
        {"QPRINT", [](VideoMemory& v) { QPRINT(v, 1, 1, "x", 7); }},
        {"QPRINTC", [](VideoMemory& v) { QPRINTC(v, 1, 1, 80, "x", 7); }},
        {"QFILL", [](VideoMemory& v) { QFILL(v, 1, 1, 2, 2, 'x', 7); }},
        {"QATTR", [](VideoMemory& v) { QATTR(v, 1, 1, 2, 2, 7); }},
        {"QSAVE", [&](VideoMemory& v) { QSAVE(v, 1, 1, 2, 2, buffer); }},
        {"QREST", [&](VideoMemory& v) { QREST(v, 1, 1, 2, 2, buffer); }},
    };
    const std::pair<int, std::uint16_t> modes[] = {{7, 0xB000}, {3, 0xB800}, {2, 0xB800}, {0, 0xB800}};
    for (const auto& [name, routine] : routines)
        for (auto [mode, segment] : modes) {
            // A new platform and VideoMemory for each pair, so a segment left by an earlier
            // routine cannot pass the check.
            pc::ScriptedPlatform p;
            VideoMemory v(p);
            v.mode = mode;
            routine(v);
            EXPECT_EQ(v.segment, segment) << name << " in mode " << mode;
        }
}

TEST(ScreenRoutines, EmptyTextWritesNothingAndWaitsForNoRetrace) {
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    QPRINT(v, 5, 5, "", 0x1F);
    QPRINTC(v, 5, 1, 80, "", 0x1F);
    // With nothing to write, no retrace wait is paced and the segment stays 0, so both routines
    // return before they look at the video mode.
    EXPECT_EQ(p.paced_us, 0);
    EXPECT_EQ(v.segment, 0) << "the video mode was not even asked";
    EXPECT_EQ(cells_differing(v, 0x0720), 0);
}

// Writing goes on cell after cell with no clipping: three characters from column 79 fill columns
// 79 and 80, then row 2 column 1.
TEST(ScreenRoutines, QprintRunsPastColumn80OntoTheNextRow) {
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    QPRINT(v, 1, 79, "abc", 0x1E);
    EXPECT_EQ(mem(v, 1, 79), 0x1E61);
    EXPECT_EQ(mem(v, 1, 80), 0x1E62);
    EXPECT_EQ(mem(v, 2, 1), 0x1E63);
    // The same cell appears on the platform's screen with its glyph and attribute.
    EXPECT_EQ(cell(p, 2, 1), (pc::Cell{U'c', 0x1E}));
    EXPECT_EQ(cells_differing(v, 0x0720), 3);
    // Each written cell costs one wait of kRetraceUs, so three cells pace 3 * kRetraceUs.
    EXPECT_EQ(p.paced_us, 3 * kRetraceUs);
}

// QPRINT passes each byte through cp437_to_unicode on its way to the platform's screen, so 0xDA
// lands there as U+250C.
TEST(ScreenRoutines, WrittenCellsAreMirroredAsCp437Glyphs) {
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    QPRINT(v, 3, 4, std::string{'\xDA', '\xC4', '\x11', 'A'}, 0x1F);
    const std::uint8_t codes[] = {0xDA, 0xC4, 0x11, 'A'};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cell(p, 3, 4 + i), (pc::Cell{pc::cp437_to_unicode(codes[i]), 0x1F})) << i;
    EXPECT_EQ(cell(p, 3, 4).glyph, U'\u250C');
}

// QPRINTC starts at ((left + right) mod 256) / 2 - length / 2, with whole-number division. For
// example, 20 and 60 with 18 characters give 80 / 2 - 9 = 31, 20 and 59 give 79 / 2 - 9 = 30, and
// 200 and 100 with two characters give 44 / 2 - 1 = 21.
TEST(ScreenRoutines, QprintcCentresOnTheLowBytesOfTheBounds) {
    struct Case {
        int left, right;
        std::string text;
        int start;
    };
    const Case cases[] = {
        {20, 60, std::string(18, 'x'), 31},
        {20, 59, std::string(18, 'x'), 30},
        {8, 72, "[ Corvex Design Guide Main Menu ]", 24},
        {1, 80, "x", 40},
        {200, 100, "xx", (300 % 256) / 2 - 1},  // the sum wraps at 256
    };
    for (const auto& c : cases) {
        pc::ScriptedPlatform p;
        VideoMemory v(p);
        QPRINTC(v, 4, c.left, c.right, c.text, 0x07);
        EXPECT_EQ(mem(v, 4, c.start) & 0xFF, static_cast<unsigned char>(c.text[0])) << c.left << "," << c.right;
        // The cell before the start must still be blank, so a text placed one column early fails.
        EXPECT_EQ(mem(v, 4, c.start - 1), 0x0720) << c.left << "," << c.right;
    }
}

// QFILL and QATTR take a top-left corner, then a count of rows and of columns. QATTR swaps only
// the attribute and keeps the 'z' already there.
TEST(ScreenRoutines, QfillAndQattrCoverTheRectangleOnly) {
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    QFILL(v, 10, 10, 1, 1, 0xB1, 0x4E);
    EXPECT_EQ(mem(v, 10, 10), 0x4EB1);
    EXPECT_EQ(cells_differing(v, 0x0720), 1);
    // A single cell costs a single wait.
    EXPECT_EQ(p.paced_us, kRetraceUs);

    QFILL(v, 2, 3, 3, 4, 'z', 0x17);
    QATTR(v, 2, 3, 2, 2, 0x70);
    EXPECT_EQ(mem(v, 2, 3), 0x707A);
    EXPECT_EQ(mem(v, 3, 4), 0x707A);
    EXPECT_EQ(mem(v, 3, 5), 0x177A);
    EXPECT_EQ(mem(v, 4, 3), 0x177A);
    EXPECT_EQ(mem(v, 5, 3), 0x0720);
    EXPECT_EQ(cell(p, 2, 3), (pc::Cell{U'z', 0x70}));
    // The 13 cells are the first single cell plus the 3 by 4 block of rows 2 to 4 and columns 3 to
    // 6.
    EXPECT_EQ(cells_differing(v, 0x0720), 13);
}

// QSAVE copies a rectangle row after row into the buffer, and QREST writes it back. Rows 6 to 18
// and columns 20 to 61 make 13 * 42 = 546 cells.
TEST(ScreenRoutines, QsaveAndQrestRoundTripEveryCell) {
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    // The index times 7919, cut to 16 bits, gives neighbouring cells different values, so a
    // shifted copy shows.
    for (int i = 0; i < 2000; ++i) put_cell(v, i, static_cast<std::uint16_t>((i * 7919) & 0xFFFF));
    const auto before = v.cells;
    std::vector<std::uint16_t> buffer(546, 0);
    QSAVE(v, 6, 20, 13, 42, buffer);
    // Saving is paced like writing, with one wait per cell read.
    EXPECT_EQ(p.paced_us, 546 * kRetraceUs);
    EXPECT_EQ(buffer.front(), mem(v, 6, 20));
    EXPECT_EQ(buffer[42], mem(v, 7, 20)) << "rows follow one another without gaps";
    // The last entry is the bottom-right corner, row 18 column 61.
    EXPECT_EQ(buffer.back(), mem(v, 18, 61));

    QFILL(v, 6, 20, 13, 42, ' ', 0);
    QREST(v, 6, 20, 13, 42, buffer);
    // The restore wholly undoes the blank fill.
    EXPECT_EQ(v.cells, before);
    // The restore also reaches the platform's screen. Row 18 column 61 is index 17 * 80 + 60.
    EXPECT_EQ(cell(p, 18, 61).attr, static_cast<std::uint8_t>(before[17 * 80 + 60] >> 8));

    std::vector<std::uint16_t> small(545);
    // A buffer one cell shorter than rows times columns is refused with std::length_error.
    EXPECT_THROW(QSAVE(v, 6, 20, 13, 42, small), std::length_error);
}

// --- console services ---

TEST(Console, ClearScreenUsesTheScreenColoursAndHomesTheCursor) {
    // A Console keeps its own cursor and screen colours on top of a VideoMemory.
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    Console con(v);
    move_cursor(con, 5, 5);
    set_colours(con, 15, 3);
    // clear_screen fills all 2000 cells with a blank in the screen attribute, which is background
    // times 16 plus foreground: 3 * 16 + 15 = 0x3F, shown as 63 on the platform's screen. It then
    // homes the cursor to row 1, column 1.
    clear_screen(con);
    EXPECT_EQ(cells_differing(v, 0x3F20), 0);
    EXPECT_EQ(cell(p, 25, 80), (pc::Cell{U' ', 63}));
    EXPECT_EQ(con.row, 1);
    EXPECT_EQ(con.col, 1);
    set_colours(con, 20, 1);  // 16-31 blink
    // The foreground is 20 - 16 = 4, plus 0x80 for blink and 1 * 16 for the background: 0x80 +
    // 0x10 + 0x04 = 0x94.
    EXPECT_EQ(screen_attribute(con), 0x94);
    // Foregrounds run from 0 to 31, rows from 1 to 25 and columns from 1. Anything outside throws
    // std::invalid_argument.
    EXPECT_THROW(set_colours(con, 32, 0), std::invalid_argument);
    EXPECT_THROW(move_cursor(con, 26, 1), std::invalid_argument);
    EXPECT_THROW(move_cursor(con, 1, 0), std::invalid_argument);
}

// print moves to column 1 of the next line only when the text would pass column 80 yet fits within
// 80 cells. From column 72, ten characters would end at 81, so they start on row 4. Eighty-five
// characters fit no line, so they start at column 41 and wrap, 40 on row 3 and 45 on row 4,
// leaving the cursor at 4, 46.
TEST(Console, PrintStartsATextOnTheNextLineWhenItFitsThere) {
    struct Case {
        int col;
        int length;
        int first_row, first_col;  // where the text starts
        int cursor_row, cursor_col;  // after it, no newline
    };
    const Case cases[] = {
        {1, 10, 3, 1, 3, 11},
        {71, 10, 3, 71, 3, 81},  // exactly fits
        {72, 10, 4, 1, 4, 11},   // moves to the next line
        {41, 80, 4, 1, 4, 81},   // a whole line
        {41, 85, 3, 41, 4, 46},  // longer than a line: wraps where it is
    };
    // A text that ends at column 80 leaves the cursor at column 81, not wrapped.
    for (const auto& c : cases) {
        pc::ScriptedPlatform p;
        VideoMemory v(p);
        Console con(v);
        clear_screen(con);
        move_cursor(con, 3, c.col);
        print(con, std::string(static_cast<std::size_t>(c.length), 'x'), false);
        EXPECT_EQ(mem(v, c.first_row, c.first_col), 0x0778) << c.col << "+" << c.length;
        EXPECT_EQ(con.row, c.cursor_row) << c.col << "+" << c.length;
        EXPECT_EQ(con.col, c.cursor_col) << c.col << "+" << c.length;
        // Moving to the next line writes no spaces, so exactly length cells change.
        EXPECT_EQ(cells_differing(v, 0x0720), c.length);
    }
}

// With newline set, print leaves the cursor at column 1 of the next row. At row 25 the screen
// scrolls up a row instead, and the cursor stays on row 25.
TEST(Console, PrintWithNewlineGoesToTheNextRowAndScrollsAtTheBottom) {
    pc::ScriptedPlatform p;
    VideoMemory v(p);
    Console con(v);
    clear_screen(con);
    move_cursor(con, 22, 10);
    print(con, "Press any key to continue.....", true);
    // screen_row_text and the platform cursor count rows from 0, so index 21 is row 22, and column
    // 10 begins at offset 9.
    EXPECT_EQ(pc::screen_row_text(p.screen(), 21).substr(9, 30), "Press any key to continue.....");
    EXPECT_EQ(con.row, 23);
    EXPECT_EQ(con.col, 1);
    EXPECT_EQ(p.screen().cursor_row, 22);

    move_cursor(con, 25, 1);
    print(con, "bottom", true);
    EXPECT_EQ(con.row, 25);
    // "bottom" was printed on row 25, and the scroll moved it to row 24, index 23, just as the
    // earlier line went from row 22 to index 20.
    EXPECT_EQ(pc::screen_row_text(p.screen(), 23).substr(0, 6), "bottom");
    EXPECT_EQ(pc::screen_row_text(p.screen(), 20).substr(9, 5), "Press");
}

// key_text gives a plain key as its one low-byte character, and an extended key as two characters:
// a NUL, then a letter.
TEST(Console, KeysBecomeOneOrTwoCharacterTexts) {
    const std::pair<std::uint16_t, std::string> cases[] = {
        {0x1E61, "a"}, {0x1E41, "A"}, {pc::key::Esc, "\x1B"}, {pc::key::Enter, "\r"},
        {pc::key::F7, std::string("\0A", 2)}, {pc::key::F8, std::string("\0B", 2)}, {pc::key::Up, std::string("\0H", 2)},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(key_text(code), text) << std::hex << code;

    pc::ScriptedPlatform p;
    p.add_key(0x1E61);
    VideoMemory v(p);
    Console con(v);
    // key_waiting only looks, so the key stays for poll_key. poll_key removes it and returns an
    // empty string once nothing is left.
    EXPECT_TRUE(key_waiting(con));
    EXPECT_TRUE(key_waiting(con)) << "the key stays";
    EXPECT_EQ(poll_key(con), "a");
    EXPECT_FALSE(key_waiting(con));
    EXPECT_EQ(poll_key(con), "");
}

// Only a to z change. The neighbours '{', '`' and '@' stay as they are, and an embedded NUL does
// not cut the string short.
TEST(Console, UpperCaseChangesOnlyAToZ) {
    EXPECT_EQ(upper_case("abq ABQ yz{`@ 1"), "ABQ ABQ YZ{`@ 1");
    EXPECT_EQ(upper_case(std::string("\0a", 2)), std::string("\0A", 2));
}

// wait_seconds is checked by the change in pc::ticks_since_midnight across the call: two seconds
// make 36 ticks, 0.02 seconds none, and 0.03 seconds one.
TEST(Console, WaitCountsTimerTicksAndSleeps) {
    struct Case {
        double start;  // seconds since midnight
        double seconds;
        long ticks;
    };
    // The second case starts half a second before midnight, so the tick count wraps during the
    // wait.
    const Case cases[] = {{12 * 3600.0, 2, 36}, {86400.0 - 0.5, 2, 36}, {100.0, 0.02, 0}, {100.0, 0.03, 1}};
    for (const auto& c : cases) {
        pc::ScriptedPlatform p;
        p.clock = c.start;
        VideoMemory v(p);
        Console con(v);
        const auto before = pc::ticks_since_midnight(p.clock);
        wait_seconds(con, c.seconds);
        const auto after = pc::ticks_since_midnight(p.clock);
        // On a wrap, the day's last count plus one is added to the count after, before subtracting
        // the count before.
        const long changes = after >= before ? static_cast<long>(after - before)
                                             : static_cast<long>(after + pc::ticks_since_midnight(86400.0) + 1 - before);
        EXPECT_EQ(changes, c.ticks) << c.start << " + " << c.seconds;
        // The time the platform records as slept stays within the counted ticks plus one, in
        // seconds.
        EXPECT_LE(p.slept_seconds, (c.ticks + 1) / pc::kTicksPerSecond);
    }
}

}  // namespace
}  // namespace launcher
