// Windows on the screen: centring, frames and titles, shadows, the scroll
// bar, stacking and closing, the opening effect and the creation seam.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit/kit_test_util.h"

using kit_test::cells;
using kit_test::cp;
using kit_test::make_window;
using kit_test::repeat;

namespace {

// Every test gets a fresh ScriptedPlatform and a Kit bound to it. p must stay declared before k,
// because members are built in declaration order and k's initialiser takes p.
struct Screen : ::testing::Test {
    pc::ScriptedPlatform p;
    kit::Kit k{p};

    // The guide's background: full screen, colours 23, shadowed attribute 8.
    kit::Window* background() {
        // The buffer holds only a position at the last screen row, so the window's content is
        // blank. Its size is then set to the whole screen, and its text attribute is 23, which is
        // the value the other tests see outside every other window.
        kit::Window* w = make_window(k, [&](kit::TextBuffer* b) { kit::menu_Printf(b, "@p[%d,0]", k.screen_rows - 1); });
        // A shadow that falls on this window takes 8, not the window's own attribute; the shadow
        // test reads 8 at (4,17) for that reason.
        kit::set_shadowed_attr(*w, 8);
        kit::set_height(*w, k.screen_rows);
        kit::set_width(*w, k.screen_cols);
        kit::set_colours(*w, 23, 23, 31);
        kit::paint(*w);
        return w;
    }
    // Reads the attribute byte of a screen cell, with row and column counted from 0.
    std::uint8_t attr(int r, int c) { return p.screen().at(r, c).attr; }
};

// The content is rows 0 to 4 with 39 columns, so the titled frame is 7 by 41. Centring on the 25
// by 80 screen uses the content size: (25-5)/2 = 10 and (80-39)/2 = 20. get_position then reports
// the interior, one cell in from the frame: {11, 21}.
TEST_F(Screen, CentredBoxOfFiveByThirtyNine) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "@p[4,0]@[39,x]"); });
    ASSERT_NE(w, nullptr);
    kit::set_border(*w, kit::Border::titled_box);
    EXPECT_EQ(kit::get_height(*w), 5);
    EXPECT_EQ(kit::get_width(*w), 39);
    kit::center_window(*w);
    EXPECT_EQ(w->row, 10);
    EXPECT_EQ(w->col, 20);
    EXPECT_EQ(kit::get_position(*w), (kit::Pos{11, 21}));
    EXPECT_EQ(kit::centred_position(k, 15, 60), (kit::Pos{5, 10}));
    EXPECT_EQ(kit::centred_position(k, 4, 41), (kit::Pos{10, 19}));  // truncating division
}

// The 2 by 10 interior at (3,5) gives a frame over rows 3 to 6 and columns 5 to 16. The second
// colour, 30, is the attribute the text starts in, and @a[48] switches to 48 from 'c' on.
TEST_F(Screen, FrameTitleAndColours) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "ab@a[%d]cd", 48); });
    kit::set_height(*w, 2);
    kit::set_width(*w, 10);
    kit::set_position(*w, 3, 5);
    kit::set_colours(*w, 7, 30, 240);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, " Quit ");
    kit::set_border_attr(*w, 62);
    kit::paint(*w);

    // the title starts (10 - 6) / 2 columns right of the first interior column
    EXPECT_EQ(cells(p, 3, 5, 12), cp(218) + repeat(cp(196), 2) + " Quit " + repeat(cp(196), 2) + cp(191));
    EXPECT_EQ(cells(p, 4, 5, 12), cp(179) + "abcd      " + cp(179));
    EXPECT_EQ(cells(p, 6, 5, 12), cp(192) + repeat(cp(196), 10) + cp(217));
    // Both the corner at column 5 and the title letter 'Q' at column 9 use the border attribute
    // 62, so the title is drawn in the frame's colour.
    EXPECT_EQ(attr(3, 5), 62);
    EXPECT_EQ(attr(3, 9), 62);
    EXPECT_EQ(attr(4, 6), 30);
    // Column 8 holds 'c', the first character after @a[48], so the mid-line attribute change
    // applies from there.
    EXPECT_EQ(attr(4, 8), 48);
    EXPECT_EQ(attr(5, 10), 30);  // the empty part: window attribute
    EXPECT_EQ(kit::get_colours(*w), (kit::Colours{7, 30, 240}));
}

// The interior is 6 columns wide ("123456"), so the 12-character title keeps only its first 6
// characters, " Welco", between the corners.
TEST_F(Screen, TitleLongerThanTheInteriorIsCut) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "123456"); });
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, " Welcome To ");
    kit::paint(*w);
    EXPECT_EQ(cells(p, 0, 0, 8), cp(218) + " Welco" + cp(191));
}

// With no border attribute set, the frame cells take the window attribute. (2,2) is the
// bottom-right corner of the 3 by 3 frame around the single character.
TEST_F(Screen, PlainBoxWithoutBorderAttributeTakesTheWindowAttribute) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "x"); });
    kit::set_border(*w, kit::Border::box);
    kit::set_colours(*w, 23, 23, 23);
    kit::paint(*w);
    EXPECT_EQ(cells(p, 0, 0, 3), cp(218) + cp(196) + cp(191));
    EXPECT_EQ(attr(0, 0), 23);
    EXPECT_EQ(attr(2, 2), 23);
}

// The boxed window's shadow lies one row down and one column right of its frame. Each shadow cell
// takes the shadowed attribute of whichever window lies under it: 8 on the background, 0x11 on the
// middle window at rows 5 and 6, columns 10 to 19.
TEST_F(Screen, ShadowTakesTheShadowedAttributeOfWhatLiesUnder) {
    kit::Window* bg = background();
    kit::Window* mid = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "MMMMMMMMMM\nMMMMMMMMMM"); });
    kit::set_position(*mid, 5, 10);
    kit::set_colours(*mid, 49, 49, 49);
    kit::set_shadowed_attr(*mid, 0x11);
    kit::paint(*mid);
    kit::Window* box = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "abc"); });
    kit::set_border(*box, kit::Border::box);
    kit::set_position(*box, 3, 12);  // frame rows 3-5, columns 12-16
    kit::set_colours(*box, 62, 62, 62);
    kit::set_shadow(*box, true);
    kit::paint(*box);

    // right column (17) rows 4-6, bottom row 6 columns 13-17
    EXPECT_EQ(attr(3, 17), 23);         // beside the top line: no shadow
    EXPECT_EQ(attr(4, 17), 8);          // on the background
    EXPECT_EQ(attr(5, 17), 0x11);       // on the middle window
    EXPECT_EQ(cells(p, 5, 17, 1), "M");  // glyphs stay
    EXPECT_EQ(attr(6, 13), 0x11);
    EXPECT_EQ(attr(6, 17), 0x11);
    // Column 12 is under the frame's left edge but not under its shadow, so the middle window
    // keeps its own attribute 49 there.
    EXPECT_EQ(attr(6, 12), 49);  // the shadow starts one cell right
    // Row 7 lies below the shadow row and keeps the background's attribute 23.
    EXPECT_EQ(attr(7, 14), 23);

    // Closing the box gives each shadow cell back the attribute of the window under it: 23 on the
    // background and 49 on the middle window.
    kit::close_window(*box);
    EXPECT_EQ(attr(4, 17), 23);
    EXPECT_EQ(attr(6, 13), 49);
    (void)bg;
}

// The snapshot is taken before c opens, so the final comparison covers c's frame, text and shadow
// cells together.
TEST_F(Screen, ClosingShowsWhatLayUnderAndStackingFollowsOpening) {
    background();
    kit::Window* a = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "AAAA\nAAAA"); });
    kit::set_position(*a, 2, 2);
    kit::paint(*a);
    const std::string before = pc::screen_text(p.screen());
    const std::string before_attrs = pc::screen_attrs(p.screen());

    // c's box puts its text "CC" at row 4, column 4, over a's 'A's.
    kit::Window* c = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "CC"); });
    kit::set_position(*c, 3, 3);
    kit::set_border(*c, kit::Border::box);
    kit::set_shadow(*c, true);
    kit::paint(*c);
    EXPECT_EQ(cells(p, 4, 4, 2), "CC");
    // repainting the lower window keeps the upper one on top
    kit::paint(*a);
    EXPECT_EQ(cells(p, 4, 4, 2), "CC");

    kit::close_window(*c);
    // Text and attributes must both match, so the shadow cells have to be given back as well as
    // the glyphs.
    EXPECT_EQ(pc::screen_text(p.screen()), before);
    EXPECT_EQ(pc::screen_attrs(p.screen()), before_attrs);
}

// Each field reads "row N" padded by %-2d to 6 characters, so the bar is the column right after
// the text: 10 + 6 = 16. That makes the frame 7 wide. Ten fields in a height of 4 means the first
// view shows fields 1 to 4.
TEST_F(Screen, ScrollBarMarksTheVisibleStretchAndTheEnds) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) {
        for (int i = 1; i <= 10; ++i) kit::menu_Printf(b, "@f[row %-2d]\n", i);
    });
    kit::set_height(*w, 4);
    kit::set_border(*w, kit::Border::scroll_bar);
    kit::set_border_attr(*w, 19);
    kit::set_position(*w, 2, 10);
    kit::paint(*w);
    auto bar = [&] {
        std::string s;
        for (int r = 2; r < 6; ++r) s += cells(p, r, 16, 1);
        return s;
    };
    // At the top of the list only the bottom bar cell carries the continue-down mark. The first
    // two cells mark the visible stretch.
    EXPECT_EQ(bar(), cp(178) + cp(178) + cp(176) + cp(31));
    EXPECT_EQ(attr(2, 16), 19);
    EXPECT_EQ(kit::get_position(*w), (kit::Pos{2, 10}));
    EXPECT_EQ(kit::frame_width(*w), 7);

    // Field index 9 is the tenth, "row 10". Bringing it into view scrolls to the last page:
    // top_row = 10 - 4 = 6, and the field shows on the window's last row, 2 + 3 = 5.
    kit::go_to_field(*w, 9);
    EXPECT_EQ(w->top_row, 6);
    EXPECT_EQ(cells(p, 5, 10, 6), "row 10");
    // On the last page the ends swap: a continue-up mark appears at the top, and the visible
    // stretch fills the bottom two cells.
    EXPECT_EQ(bar(), cp(30) + cp(176) + cp(178) + cp(178));

    kit::go_to_field(*w, 4);  // the middle: both ends continue
    const std::string mid = bar();
    EXPECT_EQ(mid.substr(0, cp(30).size()), cp(30));
    EXPECT_EQ(mid.substr(mid.size() - cp(31).size()), cp(31));
}

// Both fields fit in the 4 rows, so every bar cell checked shows the visible-stretch glyph and no
// end mark. The bar sits at column 1, right after the one-character text.
TEST_F(Screen, ShortListFillsTheBarWithoutArrows) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "@f[a]\n@f[b]\n"); });
    kit::set_height(*w, 4);
    kit::set_border(*w, kit::Border::scroll_bar);
    kit::paint(*w);
    EXPECT_EQ(cells(p, 0, 1, 1) + cells(p, 3, 1, 1), cp(178) + cp(178));
}

// The content runs from row 1 to row 5 but the window is 5 rows high. The first field, "Continue"
// on content row 5, is brought into view, so interior row 0 shows content row 1 and interior row 4
// shows row 5.
TEST_F(Screen, TextTallerThanTheWindowShowsThePartWithTheCurrentField) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) {
        kit::menu_Printf(b, "@p[1,4]You have not saved result from calculation,  ");
        kit::menu_Printf(b, "@p[2,4]      do you really want to quit ?  ");
        kit::menu_Printf(b, "@p[5,8]@f[Continue]");
        kit::menu_Printf(b, "@p[5,20]@f[Save and Quit]");
        kit::menu_Printf(b, "@p[5,37]@f[Quit]\n");
    });
    kit::set_height(*w, 5);
    kit::center_window(*w);
    kit::set_border(*w, kit::Border::titled_box);
    kit::paint(*w);
    const kit::Pos ip = kit::get_position(*w);
    EXPECT_EQ(cells(p, ip.row, ip.col + 4, 10), "You have n");
    EXPECT_EQ(cells(p, ip.row + 4, ip.col + 8, 8), "Continue");
}

// Three pauses of kOpeningPauseMs each, and at least one present per box plus the final picture.
// "Hello" at content (3,20) lands at the interior origin (5,11) plus that offset, which is (8,31).
TEST_F(Screen, OpeningEffectDrawsThreeBoxesAndLeavesOnlyTheWindow) {
    background();
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "@a[%d]@p[3,20]Hello", 47); });
    kit::set_height(*w, 15);
    kit::set_width(*w, 60);
    kit::set_position(*w, 4, 10);
    kit::set_colours(*w, 33, 33, 33);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_opening_effect(*w, true);
    const int presents = p.presents;
    kit::paint(*w);
    EXPECT_NEAR(p.slept_seconds, 3 * kit::kOpeningPauseMs / 1000.0, 1e-9);
    EXPECT_GE(p.presents - presents, 4);
    EXPECT_EQ(cells(p, 8, 31, 5), "Hello");
    // Row 12 lies inside the window's blank content, so any line left there from a box would show.
    EXPECT_EQ(cells(p, 12, 11, 3), "   ");  // no box line left inside
    // The repeat must not sleep again, so the effect runs only on a window's first paint.
    kit::paint(*w);                          // only the first paint opens
    EXPECT_NEAR(p.slept_seconds, 3 * kit::kOpeningPauseMs / 1000.0, 1e-9);
}

// The screen as it stands at each pause of the opening effect.
struct PausePlatform : pc::ScriptedPlatform {
    // A copy of the screen is taken at each pause. It is taken before the base sleep runs, so it
    // is the picture shown during that pause.
    std::vector<pc::Screen> at_pauses;
    void sleep_ms(int ms) override {
        at_pauses.push_back(screen());
        pc::ScriptedPlatform::sleep_ms(ms);
    }
};

// With no background, every cell outside the drawn box stays blank. The frame here is 17 rows by
// 62 columns over rows 4 to 20 and columns 10 to 71.
TEST(OpeningEffect, BoxesGrowFromTheCentreInTheWindowAttribute) {
    PausePlatform p;
    kit::Kit k{p};
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "@p[3,20]Hello"); });
    kit::set_height(*w, 15);
    kit::set_width(*w, 60);
    kit::set_position(*w, 4, 10);  // frame 17 x 62
    kit::set_colours(*w, 33, 33, 33);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_opening_effect(*w, true);
    kit::paint(*w);
    // The effect has one pause per box.
    ASSERT_EQ(p.at_pauses.size(), 3u);
    struct Box {
        int top, left, bottom, right;
    };
    // insets of a third, a quarter and a fifth of the frame's height and width
    const Box boxes[] = {{4 + 5, 10 + 20, 4 + 16 - 5, 10 + 61 - 20},
                         {4 + 4, 10 + 15, 4 + 16 - 4, 10 + 61 - 15},
                         {4 + 3, 10 + 12, 4 + 16 - 3, 10 + 61 - 12}};
    for (std::size_t n = 0; n < 3; ++n) {
        const pc::Screen& s = p.at_pauses[n];
        const Box& b = boxes[n];
        auto glyph = [&](int r, int c) { return kit_test::u8(s.at(r, c).glyph); };
        EXPECT_EQ(glyph(b.top, b.left), cp(218)) << n;
        EXPECT_EQ(glyph(b.top, b.right), cp(191)) << n;
        EXPECT_EQ(glyph(b.bottom, b.left), cp(192)) << n;
        EXPECT_EQ(glyph(b.bottom, b.right), cp(217)) << n;
        EXPECT_EQ(s.at(b.top, b.left).attr, 33) << n;
        EXPECT_EQ(s.at(b.bottom, b.right).attr, 33) << n;
        // the earlier, smaller box is gone
        if (n > 0) {
            // Each box is erased before the next one is drawn, so the previous box's top-left
            // corner is blank again.
            EXPECT_EQ(glyph(boxes[n - 1].top, boxes[n - 1].left), " ") << n;
        }
        // the window itself is not shown yet
        EXPECT_EQ(glyph(4, 10), " ") << n;
    }
}

// move_window repaints at the new place and clears the old one. With no window underneath, row 6
// goes back to blank.
TEST_F(Screen, MovingAWindowRepaintsIt) {
    kit::Window* w = make_window(k, [](kit::TextBuffer* b) { kit::menu_Printf(b, "xy"); });
    kit::set_position(*w, 6, 4);
    kit::paint(*w);
    kit::move_window(*w, 5, 4);
    EXPECT_EQ(cells(p, 5, 4, 2), "xy");
    EXPECT_EQ(cells(p, 6, 4, 2), "  ");
}

// The text is added after what background() already wrote. Row 24 is first filled with 80 spaces
// in attribute 48, then overwritten at column 0 with one character in 59 followed by "ESC quit" in
// 48.
TEST_F(Screen, BarsWrittenIntoAnOpenWindowsBuffer) {
    kit::Window* bg = background();
    kit::TextBuffer* b = bg->buffer.get();
    kit::menu_Printf(b, "@p[%d,0]@a[%d]", 24, 48);
    kit::menu_Printf(b, "@[%d,%c]", 80, ' ');
    kit::menu_Printf(b, "@p[%d,0]@a[%d]%c@a[%d]ESC quit", 24, 59, 179, 48);
    kit::paint(*bg);
    EXPECT_EQ(cells(p, 24, 0, 9), cp(179) + "ESC quit");
    EXPECT_EQ(attr(24, 0), 59);
    EXPECT_EQ(attr(24, 1), 48);
    EXPECT_EQ(attr(24, 79), 48);
    // The row above keeps the window attribute, so the added attributes reach only row 24.
    EXPECT_EQ(attr(23, 0), 23);
}

// fail_buffer_at and fail_window_at count creations from 1. The second create_buffer fails and the
// count goes on past it, so the third succeeds. The first open_window fails.
TEST(CreationSeam, TheChosenCreationFailsAndTheOthersSucceed) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    k.fail_buffer_at = 2;
    k.fail_window_at = 1;
    kit::TextBuffer* b1 = kit::create_buffer(k);
    EXPECT_NE(b1, nullptr);
    EXPECT_EQ(kit::create_buffer(k), nullptr);
    kit::TextBuffer* b3 = kit::create_buffer(k);
    ASSERT_NE(b3, nullptr);
    // The failed open leaves b1 among the loose buffers, so b1 and b3 make the count of 2.
    EXPECT_EQ(kit::open_window(k, b1), nullptr);  // the buffer stays with the caller
    EXPECT_EQ(k.loose_buffers.size(), 2u);
    kit::discard_buffer(k, b1);
    EXPECT_EQ(k.loose_buffers.size(), 1u);
    // A successful open takes the buffer out of loose_buffers. Closing the window then leaves
    // k.windows empty.
    kit::Window* w = kit::open_window(k, b3);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(k.loose_buffers.empty());
    kit::close_window(*w);
    EXPECT_TRUE(k.windows.empty());
}

// The scripted screen is 25 rows by 80 columns. Closing the display marks the Kit closed and hides
// the cursor.
TEST(Display, SizeAndClose) {
    pc::ScriptedPlatform p;
    kit::Kit k{p};
    EXPECT_EQ(kit::display_rows(k), 25);
    EXPECT_EQ(kit::display_cols(k), 80);
    kit::close_display(k);
    EXPECT_TRUE(k.closed);
    EXPECT_FALSE(p.screen().cursor_visible);
}

}  // namespace
