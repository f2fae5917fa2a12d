// The background and its bars.
#include <gtest/gtest.h>

#include "shell/bars.h"
#include "shell_test_util.h"

using namespace shell_test;

namespace {

// Counts the cells of one screen row, across all pc::kCols columns, whose single-cell UTF-8 text
// equals glyph exactly; the tests pass cp(179) to count a bar's separators.
int count_glyph(const pc::Screen& s, int row, const std::string& glyph) {
    int n = 0;
    for (int c = 0; c < pc::kCols; ++c)
        if (cells(s, row, c, 1) == glyph) ++n;
    return n;
}

// Samples nine cells, at the top, middle and bottom rows and the left, middle and right columns,
// so a background that is smaller or in the wrong colour shows up at a corner or the centre.
TEST(ShellBars, BackgroundFillsTheScreenInItsColour) {
    Fixture f;
    ASSERT_NE(f.g.background, nullptr);
    EXPECT_EQ(kit::get_height(*f.g.background), 25);
    EXPECT_EQ(kit::get_width(*f.g.background), 80);
    for (int r : {0, 12, 24})
        for (int c : {0, 40, 79}) EXPECT_EQ(f.screen().at(r, c).attr, 23) << r << "," << c;
}

TEST(ShellBars, TitleIsCentredWithoutSeparators) {
    // Each expected column is (80 - (text length + 3)) / 2 with integer division. For example, 26
    // + 3 = 29 gives 51 / 2 = 25, 30 + 3 = 33 gives 23, and 34 + 3 = 37 gives 21.
    struct Case {
        const guide::Bar* bar;
        int column;
        std::string text;
    };
    // total = key + description (one space) + 3
    for (const Case& c : {Case{&guide::bars::corvex_title, 25, "Corvex Configuration Guide"},
                          Case{&guide::bars::guide_title, 23, "Thermistor Configuration Guide"},
                          Case{&guide::bars::coefficient_title, 21, "Thermistor Coeffecient Calculation"}}) {
        Fixture f;
        guide::draw_title_bar(f.g, *c.bar);
        const pc::Screen& s = f.screen();
        EXPECT_EQ(cells(s, 0, c.column, static_cast<int>(c.text.size())), c.text) << c.text;
        // Everything left of the title must be blank, so the bar pads with spaces and does not
        // start its text at column 0.
        EXPECT_EQ(cells(s, 0, 0, c.column), std::string(static_cast<std::size_t>(c.column), ' '));
        EXPECT_EQ(count_glyph(s, 0, cp(179)), 0);
        // The bar's colour 113 covers all 80 cells, the padding as well as the text.
        for (int col = 0; col < pc::kCols; ++col) ASSERT_EQ(s.at(0, col).attr, 113) << col;
    }
}

// The bar is 33 cells long: a separator, "ESC quit", a separator, the 22-character description and
// a closing separator. The test checks the colour of each kind of cell: the key and the space
// after it, the description, the separators, and the padding beyond the text.
TEST(ShellBars, KeyHelpBarReadsFromColumnZeroWithSeparators) {
    Fixture f;
    guide::draw_key_bar(f.g, guide::bars::any_key);
    const pc::Screen& s = f.screen();
    const std::string bar = cp(179) + "ESC quit" + cp(179) + "Any other key continue" + cp(179);
    // After the 33 drawn cells, the remaining 47 cells of row 24 are spaces.
    EXPECT_EQ(row_text(s, 24), bar + std::string(80 - 33, ' '));
    EXPECT_EQ(s.at(24, 0).attr, 0x3B);   // separator: the bar's background, light cyan
    EXPECT_EQ(s.at(24, 1).attr, 63);     // "ESC"
    EXPECT_EQ(s.at(24, 4).attr, 63);     // the space after the key
    EXPECT_EQ(s.at(24, 5).attr, 48);     // "quit"
    EXPECT_EQ(s.at(24, 32).attr, 0x3B);  // the closing separator
    EXPECT_EQ(s.at(24, 79).attr, 48);
}

// A bar with n entries has n + 1 separators, one opening the bar and one after each entry, as the
// any_key layout on row 24 shows.
TEST(ShellBars, EveryKeyHelpRunHasOneSeparatorMoreThanEntries) {
    struct Case {
        const guide::Bar* bar;
        int count;
    };
    using namespace guide::bars;
    for (const Case& c : {Case{&any_key, 2}, Case{&buttons, 2}, Case{&file_chooser, 4}, Case{&introduction, 3},
                          Case{&new_thermistor, 4}, Case{&thermistor_list, 5}, Case{&parameters, 5},
                          Case{&results, 5}, Case{&plot, 1}, Case{&tolerance, 4}}) {
        Fixture f;
        guide::draw_key_bar(f.g, *c.bar);
        EXPECT_EQ(count_glyph(f.screen(), 24, cp(179)), c.count + 1) << c.count;
    }
}

TEST(ShellBars, ArrowsAreDrawnAsTheirGlyphs) {
    Fixture f;
    guide::draw_key_bar(f.g, guide::bars::buttons);
    // The four arrows form a single key of one entry, drawn as Unicode arrow glyphs.
    EXPECT_EQ(cells(f.screen(), 24, 0, 24), cp(179) + "↑→↓← move" + cp(179) + "Enter choose" + cp(179));
    // Drawing a second bar replaces the first. The first 19 cells are a separator, "ESC quit" (8),
    // a separator and "PgUp last" (9).
    guide::draw_key_bar(f.g, guide::bars::parameters);
    EXPECT_EQ(cells(f.screen(), 24, 0, 19), cp(179) + "ESC quit" + cp(179) + "PgUp last");
    EXPECT_TRUE(row_text(f.screen(), 24).find("↑↓ move up/down") != std::string::npos);
}

// A full bar is drawn first, so the blank bar has to overwrite it with spaces in the background
// colour 23 and not just leave it in place.
TEST(ShellBars, BlankBarLeavesTheBottomLineInTheBackgroundColour) {
    Fixture f;
    guide::draw_key_bar(f.g, guide::bars::thermistor_list);
    guide::draw_blank_key_bar(f.g);
    const pc::Screen& s = f.screen();
    EXPECT_EQ(row_text(s, 24), std::string(80, ' '));
    for (int c = 0; c < pc::kCols; ++c) ASSERT_EQ(s.at(24, c).attr, 23) << c;
}

TEST(ShellBars, BarsStayWhenTheOtherLineIsRedrawn) {
    Fixture f;
    guide::draw_title_bar(f.g, guide::bars::corvex_title);
    guide::draw_key_bar(f.g, guide::bars::any_key);
    guide::draw_title_bar(f.g, guide::bars::guide_title);
    EXPECT_TRUE(row_text(f.screen(), 24).find("Any other key continue") != std::string::npos);
    EXPECT_TRUE(row_text(f.screen(), 0).find("Thermistor Configuration Guide") != std::string::npos);
    // Redrawing the title row must fully replace the old title, while row 24 keeps the key bar
    // drawn before it.
    EXPECT_EQ(row_text(f.screen(), 0).find("Corvex"), std::string::npos);
    // Text written into the background later is not in the bar's colour.
    EXPECT_EQ(f.g.background->buffer->attr, 23);
}

TEST(ShellBars, SelectedThermistorTitleShowsItsDescription) {
    Fixture f;
    // Each cp(196) glyph takes one cell, so "Acme", the two glyphs and "NTC-10K" make a 13-cell
    // description.
    f.g.selected_thermistor = "Acme" + cp(196) + cp(196) + "NTC-10K";
    guide::draw_title_bar(f.g, guide::bars::selected_title(f.g.selected_thermistor));
    // 21 + 13 + 3 = 37 -> column 21
    EXPECT_EQ(cells(f.screen(), 0, 21, 35), "Thermistor Selected:  Acme" + cp(196) + cp(196) + "NTC-10K");
}

// Guide is built without open_background, so a fail_*_at of 1 makes the very first buffer or
// window fail. A buffer failure gives the "menu" message and closes the display. A window failure
// gives the "sed" message and leaves the display open.
TEST(ShellBars, BackgroundFailures) {
    struct Case {
        bool buffer;
        std::string message;
        bool display_closed;
    };
    for (const Case& c : {Case{true, "Error -- unable to open backgroud menu\n", true},
                          Case{false, "Error -- unable to open backgroud sed\n", false}}) {
        pc::ScriptedPlatform p;
        guide::Guide g(p);
        (c.buffer ? g.kit.fail_buffer_at : g.kit.fail_window_at) = 1;
        try {
            guide::open_background(g);
            // This line is reached only if open_background returns normally instead of throwing
            // ProgramExit.
            ADD_FAILURE() << "no exit for " << c.message;
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, c.message);
            EXPECT_FALSE(e.to_stderr);
            EXPECT_EQ(g.kit.closed, c.display_closed);
            // Whichever step fails, no text buffer may be left behind.
            EXPECT_TRUE(g.kit.loose_buffers.empty());
        }
    }
}

}  // namespace
