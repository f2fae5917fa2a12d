// The background and its bars.
#include <gtest/gtest.h>

#include "shell/bars.h"
#include "shell_test_util.h"

using namespace shell_test;

namespace {

int count_glyph(const pc::Screen& s, int row, const std::string& glyph) {
    int n = 0;
    for (int c = 0; c < pc::kCols; ++c)
        if (cells(s, row, c, 1) == glyph) ++n;
    return n;
}

TEST(ShellBars, BackgroundFillsTheScreenInItsColour) {
    Fixture f;
    ASSERT_NE(f.g.background, nullptr);
    EXPECT_EQ(kit::get_height(*f.g.background), 25);
    EXPECT_EQ(kit::get_width(*f.g.background), 80);
    for (int r : {0, 12, 24})
        for (int c : {0, 40, 79}) EXPECT_EQ(f.screen().at(r, c).attr, 23) << r << "," << c;
}

TEST(ShellBars, TitleIsCentredWithoutSeparators) {
    struct Case {
        int entry;
        int column;
        std::string text;
    };
    // total = key + description (one space) + 3
    for (const Case& c : {Case{0, 25, "Corvex Configuration Guide"}, Case{1, 23, "Thermistor Configuration Guide"},
                          Case{2, 21, "Thermistor Coeffecient Calculation"}}) {
        Fixture f;
        guide::draw_title_bar(f.g, {c.entry, 1});
        const pc::Screen& s = f.screen();
        EXPECT_EQ(cells(s, 0, c.column, static_cast<int>(c.text.size())), c.text) << c.entry;
        EXPECT_EQ(cells(s, 0, 0, c.column), std::string(static_cast<std::size_t>(c.column), ' '));
        EXPECT_EQ(count_glyph(s, 0, cp(179)), 0);
        for (int col = 0; col < pc::kCols; ++col) ASSERT_EQ(s.at(0, col).attr, 113) << col;
    }
}

TEST(ShellBars, KeyHelpBarReadsFromColumnZeroWithSeparators) {
    Fixture f;
    guide::draw_key_bar(f.g, guide::bars::any_key);
    const pc::Screen& s = f.screen();
    const std::string bar = cp(179) + "ESC quit" + cp(179) + "Any other key continue" + cp(179);
    EXPECT_EQ(row_text(s, 24), bar + std::string(80 - 33, ' '));
    EXPECT_EQ(s.at(24, 0).attr, 0x3B);   // separator: the bar's background, light cyan
    EXPECT_EQ(s.at(24, 1).attr, 63);     // "ESC"
    EXPECT_EQ(s.at(24, 4).attr, 63);     // the space after the key
    EXPECT_EQ(s.at(24, 5).attr, 48);     // "quit"
    EXPECT_EQ(s.at(24, 32).attr, 0x3B);  // the closing separator
    EXPECT_EQ(s.at(24, 79).attr, 48);
}

TEST(ShellBars, EveryKeyHelpRunHasOneSeparatorMoreThanEntries) {
    struct Case {
        int first, count;
    };
    for (const Case& c : {Case{4, 2}, Case{6, 2}, Case{8, 4}, Case{12, 3}, Case{15, 3}, Case{18, 4},
                          Case{22, 5}, Case{27, 5}}) {
        Fixture f;
        guide::draw_key_bar(f.g, {c.first, c.count});
        EXPECT_EQ(count_glyph(f.screen(), 24, cp(179)), c.count + 1) << c.first;
    }
}

TEST(ShellBars, ArrowsAreDrawnAsTheirGlyphs) {
    Fixture f;
    guide::draw_key_bar(f.g, guide::bars::buttons);
    EXPECT_EQ(cells(f.screen(), 24, 0, 24), cp(179) + "↑→↓← move" + cp(179) + "Enter choose" + cp(179));
    guide::draw_key_bar(f.g, guide::bars::parameters);
    EXPECT_EQ(cells(f.screen(), 24, 0, 19), cp(179) + "ESC quit" + cp(179) + "PgUp last");
    EXPECT_TRUE(row_text(f.screen(), 24).find("↑↓ move up/down") != std::string::npos);
}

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
    EXPECT_EQ(row_text(f.screen(), 0).find("Corvex"), std::string::npos);
    // Text written into the background later is not in the bar's colour.
    EXPECT_EQ(f.g.background->buffer->attr, 23);
}

TEST(ShellBars, SelectedThermistorTitleShowsItsDescription) {
    Fixture f;
    f.g.bars[3].description = "Acme" + cp(196) + cp(196) + "NTC-10K";
    guide::draw_title_bar(f.g, guide::bars::selected_title);
    // 21 + 13 + 3 = 37 -> column 21
    EXPECT_EQ(cells(f.screen(), 0, 21, 35), "Thermistor Selected:  Acme" + cp(196) + cp(196) + "NTC-10K");
}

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
            ADD_FAILURE() << "no exit for " << c.message;
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, c.message);
            EXPECT_FALSE(e.to_stderr);
            EXPECT_EQ(g.kit.closed, c.display_closed);
            EXPECT_TRUE(g.kit.loose_buffers.empty());
        }
    }
}

}  // namespace
