// The plot behind F4 on the result screen: its window, curves, levels,
// thresholds, legend and bar, and the way back to the result screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/utf8.h"
#include "core/design/network_model.h"
#include "design/plot_screen.h"
#include "result_fixture.h"
#include "sequence_fixture.h"

namespace {

using result_test::cells;
using result_test::cp;

// The worked example evaluated, with the entries the sequence keeps.
struct Plotted : result_test::Example {
    explicit Plotted(const std::string& keys) : Example(keys) {
        tempnet::DesignRecord d;
        result_test::classic_thermistor(d);
        g.design = tempnet::run_design(d);
        g.record = g.design.record;
    }
};

// Screen rows and columns of the plot's cells.
constexpr int kTop = 2, kBottom = 17, kLeft = 7, kRight = 77;

}  // namespace

TEST(PlotScreen, WindowBarLegendAndAxes) {
    Plotted f("x");
    guide::show_plot(f.g);
    EXPECT_EQ(f.p.keys_left(), 0u);
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    EXPECT_TRUE(shell_test::frame_at(s, 1, 0, 22, 78));
    EXPECT_EQ(cells(s, 1, 23, 32), " TS Voltage against Temperature ");
    EXPECT_EQ(s.at(1, 0).attr, 62);
    EXPECT_EQ(cells(s, 24, 0, 31), cp(179) + "Any key return to the results" + cp(179));
    EXPECT_EQ(s.at(24, 1).attr, 63);
    struct Text {
        int row, col;
        std::string text;
    };
    for (const Text& t : {Text{20, 1, cp(223) + cp(220) + " charging " + cp(7) + " not charging  " + cp(205) +
                                          " LTF 2.000V  " + cp(196) + " cut-off 1.352V  " + cp(250) + " prohibit 1.433V"},
                          Text{21, 1, cp(179) + " L 10.5" + cp(248) + "C P 49.3" + cp(248) + "C T 50.1" + cp(248) +
                                          "C  : entered 10.0" + cp(248) + "C 50.0" + cp(248) + "C  " + cp(205) +
                                          " charge window"},
                          Text{19, 76, cp(248) + "C"}, Text{18, 6, cp(192)}}) {
        const int n = static_cast<int>(base::utf8::decode(t.text).size());
        EXPECT_EQ(cells(s, t.row, t.col, n), t.text) << t.row;
    }
    // The window closes when the key is read.
    EXPECT_FALSE(result_test::shows(f.screen(), "TS Voltage against Temperature"));
}

TEST(PlotScreen, CurvesLevelsAndThresholdsInTheirCellsAndGlyphs) {
    Plotted f("Enter");
    guide::show_plot(f.g);
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    const std::string halves[] = {cp(223), cp(220), cp(219)};
    // Every column holds the charging curve once; it falls from left to right.
    int last_row = 0;
    for (int c = kLeft; c <= kRight; ++c) {
        int found = -1;
        for (int r = kTop; r <= kBottom && found < 0; ++r)
            for (const std::string& h : halves)
                if (cells(s, r, c, 1) == h) found = r;
        ASSERT_GE(found, 0) << c;
        EXPECT_GE(found, last_row) << c;
        last_row = found;
        EXPECT_EQ(s.at(found, c).attr & 0x0F, 14) << c;  // yellow
    }
    // The not-charging curve lies above it at the cold end, in bullets.
    EXPECT_EQ(cells(s, 3, kLeft, 3), cp(7) + cp(7) + cp(7));
    EXPECT_EQ(s.at(3, kLeft).attr, 0x1C);
    // Each level its own character and colour on its own row.
    std::set<int> level_rows;
    for (const auto& [glyph, fg] : {std::pair{205, 10}, std::pair{196, 11}, std::pair{250, 13}}) {
        int row = -1;
        for (int r = kTop; r <= kBottom; ++r)
            if (cells(s, r, kRight - 12, 1) == cp(glyph) || cells(s, r, kRight - 2, 1) == cp(glyph)) row = r;
        ASSERT_GE(row, 0) << glyph;
        EXPECT_EQ(s.at(row, kRight - 2).attr & 0x0F, fg) << glyph;
        level_rows.insert(row);
    }
    EXPECT_EQ(level_rows.size(), 3u);
    // Thresholds: L, P and T on top of their lines; the charge window green between L and T.
    const std::string top = cells(s, kTop, kLeft, kRight - kLeft + 1);
    const auto l = base::utf8::decode(top).find(U'L'), t = base::utf8::decode(top).find(U'T');
    ASSERT_NE(l, std::u32string::npos);
    ASSERT_NE(t, std::u32string::npos);
    EXPECT_EQ(cells(s, kTop, kLeft + static_cast<int>(t) - 1, 1), "P");  // prohibit a column left of TCO, moved right
    EXPECT_EQ(cells(s, kBottom, kLeft + static_cast<int>(l), 1), cp(179));
    EXPECT_EQ(s.at(kBottom, kLeft + static_cast<int>(l) + 5).attr >> 4, 2);
    EXPECT_EQ(s.at(kBottom, kLeft + static_cast<int>(t) + 5).attr >> 4, 1);
    EXPECT_EQ(cells(s, 18, kLeft + static_cast<int>(l) + 5, 1), cp(205));  // the axis under the window
}

TEST(PlotScreen, WindowsThatCannotBeCreatedEndTheGuide) {
    for (bool buffer : {true, false}) {
        Plotted f("x");
        if (buffer) f.fail_next_buffer();
        else f.fail_next_window();
        try {
            guide::show_plot(f.g);
            ADD_FAILURE() << "no exit";
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, buffer ? "Error -- unable to open plot menu\n" : "Error -- unable to open plot sed\n");
        }
    }
}

namespace {
class PlotFromResults : public seq_test::GuideFolder {};
}  // namespace

TEST_F(PlotFromResults, F4ShowsThePlotAndAnyKeyReturnsToTheResults) {
    using namespace seq_test;
    for (const char* key : {"Esc", "F2", "Enter", "a"}) {
        const std::string keys = kToResults + "F4 " + key + " ";
        GuideRun r(keys + kQuitUnsaved);
        ASSERT_FALSE(r.fatal) << r.fatal->message;
        EXPECT_TRUE(r.ended()) << key;
        EXPECT_TRUE(shows(r.after(kToResults + "F4 "), "TS Voltage against Temperature")) << key;
        const pc::Screen& back = r.after(keys);
        EXPECT_TRUE(shows(back, " Result Value ")) << key;
        EXPECT_FALSE(shows(back, "TS Voltage against Temperature")) << key;
        EXPECT_NE(row(back, 24).find("F4 plot"), std::string::npos) << key;
    }
}
