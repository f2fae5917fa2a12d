// The result screen with the worked example's evaluation.
#include <gtest/gtest.h>

#include <limits>

#include "base/utf8.h"
#include "design/result_screen.h"
#include "result_fixture.h"

namespace {

using namespace result_test;

TEST(ResultScreen, WorkedExampleFigures) {
    // The second argument fills the record with the evaluated example, so every figure below has a
    // value.
    Example f("Esc", true);
    EXPECT_EQ(guide::show_results(f.g), pc::key::Esc);
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    EXPECT_TRUE(shell_test::frame_at(s, 5, 10, 20, 71));
    EXPECT_EQ(cells(s, 5, 34, 14), " Result Value ");
    // The window's interior starts at row 6, column 11.
    const std::string line4 = cp(196) + cp(196) + cp(196) + cp(196);
    struct Figure { int row; int col; std::string text; };
    for (const Figure& c : {Figure{7, 17, "Low temperature threshold"},
                            Figure{7, 49, line4 + "   10" + cp(248) + "C"},
                            Figure{8, 49, line4 + "   49" + cp(248) + "C"},
                            Figure{9, 49, line4 + "   50" + cp(248) + "C"},
                            Figure{10, 17, "Minimum dT/dt rate at 30.0" + cp(248) + "C"},
                            Figure{10, 49, line4 + "   0.75" + cp(248) + "C/minute"},
                            Figure{11, 49, line4 + "   0.99" + cp(248) + "C/minute"},
                            Figure{12, 49, line4 + "   1.35 Volts"},
                            Figure{18, 61, "562000" + cp(234)},
                            Figure{19, 61, "187000" + cp(234)},
                            Figure{18, 24, "the battery   " + cp(27)},
                            Figure{19, 24, "the bat input " + cp(27)}}) {
        // The text is UTF-8 but cells counts screen cells, so the width is the number of decoded
        // code points, not bytes.
        const int n = static_cast<int>(base::utf8::decode(c.text).size());
        EXPECT_EQ(cells(s, c.row, c.col, n), c.text) << c.row << "," << c.col;
    }
    EXPECT_EQ(s.at(7, 57).attr, 48);  // the value
    EXPECT_EQ(s.at(7, 58).attr, 49);  // its unit
    EXPECT_EQ(s.at(6, 11).attr, 63);  // "RT2"
    EXPECT_EQ(s.at(5, 10).attr, 62);  // border
    EXPECT_EQ(cells(s, 24, 0, 74), cp(179) + "ESC quit" + cp(179) + "F2 save result" + cp(179) +
                                       "F3 tolerance" + cp(179) + "F4 plot" + cp(179) +
                                       "Enter return to last screen" + cp(179));
    // The window is closed when the screen returns.
    EXPECT_FALSE(shows(f.screen(), "Result Value"));
}

TEST(ResultScreen, OnlyEscF2F3F4AndEnterEndIt) {
    struct Case { const char* keys; std::uint16_t key; };
    // Each script holds keys the screen ignores, then one that ends it; that last key is the one
    // returned.
    for (const Case& c : {Case{"F10 PgUp a Up Tab Left Esc", pc::key::Esc}, Case{"PgDn Backspace 2 F2", pc::key::F2},
                          Case{"F1 Del Enter", pc::key::Enter}, Case{"F5 F3", pc::key::F3},
                          Case{"F9 F4", pc::key::F4}}) {
        Example f(c.keys, true);
        EXPECT_EQ(guide::show_results(f.g), c.key) << c.keys;
        // None left shows the screen read every ignored key and stopped at the ending one.
        EXPECT_EQ(f.p.keys_left(), 0u) << c.keys;
    }
}

TEST(ResultScreen, WindowsThatCannotBeCreatedEndTheGuide) {
    // true arms a failed buffer, false a failed window, each on a fresh fixture.
    for (bool buffer : {true, false}) {
        Example f("Esc", true);
        if (buffer) f.fail_next_buffer();
        else f.fail_next_window();
        try {
            guide::show_results(f.g);
            // Reached only if show_results returned instead of exiting.
            ADD_FAILURE() << "no exit";
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, buffer ? "Error -- unable to open result menu\n" : "Error -- unable to open result sed\n");
        }
    }
}

}  // namespace

TEST(ResultScreen, FiguresTooWideForTheirColumnStayInsideTheWindow) {
    Example f("Esc", true);
    f.g.record.ltf = 1e30;
    f.g.record.dTdt_min_rate = -1234567.0;
    f.g.record.dTdt_typ_rate = std::numeric_limits<double>::quiet_NaN();
    f.g.record.rb1 = 1e14;
    guide::show_results(f.g);
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    // The frame keeps its place and size, rows 5 to 20 and columns 10 to 71, whatever the figures
    // hold.
    EXPECT_TRUE(shell_test::frame_at(s, 5, 10, 20, 71));
    const std::string line4 = cp(196) + cp(196) + cp(196) + cp(196);
    // Oversized, negative and NaN figures fall back to a short form: 1e30 as "1e+30", -1234567 as
    // "-1.2e+06" with two significant digits, NaN as "nan", 1e14 as "1e+14"; each unit follows at
    // once.
    EXPECT_EQ(cells(s, 7, 49, 12), line4 + " 1e+30" + cp(248) + "C");
    EXPECT_EQ(cells(s, 10, 49, 22), line4 + " -1.2e+06" + cp(248) + "C/minute");
    EXPECT_EQ(cells(s, 11, 49, 20), line4 + "    nan" + cp(248) + "C/minute");
    EXPECT_EQ(cells(s, 18, 61, 6), "1e+14" + cp(234));
    // Every row still ends at the right frame.
    for (int r = 6; r <= 19; ++r) EXPECT_EQ(cells(s, r, 71, 1), cp(179)) << r;
}
