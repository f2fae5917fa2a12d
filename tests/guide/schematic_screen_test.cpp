// The schematic behind F8 on the result screen: its window and bar, the
// as-built values and pin voltages in their places, the parts' own glyphs,
// the pins' order when TCO is the upper pin, and the way back.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "core/design/design_pipeline.h"
#include "core/text/number_format.h"
#include "design/schematic_screen.h"
#include "result_fixture.h"
#include "sequence_fixture.h"

namespace {

using result_test::cells;
using result_test::cp;

// A design evaluated as the sequence leaves it.
struct Drawn : result_test::Example {
    explicit Drawn(const std::string& keys, double vmcv = 1.8, double rate = 1.0) : Example(keys) {
        tempnet::DesignRecord d;
        result_test::classic_thermistor(d);
        d.vmcv = vmcv;
        d.dTdt_typ_rate = rate;
        const tempnet::DesignResult r = tempnet::run_design(d);
        g.record = r.record;
        g.design = r;
    }
};

bool has(const pc::Screen& s, const std::string& text) { return result_test::shows(s, text); }

}  // namespace

TEST(SchematicScreen, WindowBarValuesAndPins) {
    Drawn f("x");
    guide::show_schematic(f.g);
    EXPECT_EQ(f.p.keys_left(), 0u);
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    EXPECT_TRUE(shell_test::frame_at(s, 1, 0, 22, 78));
    EXPECT_EQ(cells(s, 1, 30, 19), " Network Schematic ");
    EXPECT_EQ(s.at(1, 0).attr, 62);
    EXPECT_EQ(cells(s, 24, 0, 31), cp(179) + "Any key return to the results" + cp(179));
    // The worked example as built: E96 divider, RT1/RT2 as the RT form rounds them.
    const std::string ohm = cp(234);
    for (const std::string& text : {std::string("R1"), "63.4k" + ohm, "8.87k" + ohm, "26.7k" + ohm, "4.53k" + ohm, "3.57k" + ohm,
                                    "562k" + ohm, "187k" + ohm, std::string("MCV pin"), std::string("1.797V"),
                                    std::string("TCO pin"), std::string("1.349V"), std::string("LTF 2.000V"),
                                    std::string("prohibit 1.430V"), std::string("cut-off 1.349V"),
                                    std::string("SNS pin 0.235V charging"), std::string("at 7.20V"),
                                    std::string("5.000V"), std::string("B 3976K"), std::string("4 cells")})
        EXPECT_TRUE(has(s, text)) << text;
    // MCV above TCO on the divider; R1's body right of the pins' column in yellow.
    struct Cell {
        int row, col;
        std::string text;
        int attr;
    };
    for (const Cell& c : {Cell{8, 1, "MCV pin", 0x1A}, Cell{8, 9, cp(9), 0x1A}, Cell{13, 1, "TCO pin", 0x1A},
                          Cell{5, 9, cp(219), 0x1E}, Cell{5, 11, "R1", 0x1B}, Cell{14, 35, cp(177), 0x1E},
                          Cell{3, 9, cp(194), 0x1F}, Cell{20, 9, cp(193), 0x1F}}) {
        const int n = static_cast<int>(base::utf8::decode(c.text).size());
        EXPECT_EQ(cells(s, c.row, c.col, n), c.text) << c.row << "," << c.col;
        EXPECT_EQ(s.at(c.row, c.col).attr, c.attr) << c.row << "," << c.col;
    }
    EXPECT_FALSE(result_test::shows(f.screen(), "Network Schematic"));
}

TEST(SchematicScreen, TcoAboveMcvSwapsThePins) {
    // A maximum cell voltage below the cut-off voltage puts TCO between R1 and R2.
    Drawn f("x", 1.5, 2.0);
    ASSERT_EQ(f.g.record.upper_pin, "TCO");
    guide::show_schematic(f.g);
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    // The pins' voltages of the E96 divider.
    const tempnet::ChipLevels levels = f.g.design.as_built.levels;
    EXPECT_EQ(cells(s, 8, 1, 7), "TCO pin");
    EXPECT_EQ(cells(s, 9, 1, 6), tempnet::format_fixed(levels.tcov, 3) + "V");
    EXPECT_EQ(cells(s, 13, 1, 7), "MCV pin");
    EXPECT_EQ(cells(s, 14, 1, 6), tempnet::format_fixed(levels.mcv, 3) + "V");
    EXPECT_GT(levels.tcov, levels.mcv);
}

TEST(SchematicScreen, WindowsThatCannotBeCreatedEndTheGuide) {
    for (bool buffer : {true, false}) {
        Drawn f("x");
        if (buffer) f.fail_next_buffer();
        else f.fail_next_window();
        try {
            guide::show_schematic(f.g);
            ADD_FAILURE() << "no exit";
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, buffer ? "Error -- unable to open schematic menu\n" : "Error -- unable to open schematic sed\n");
        }
    }
}

namespace {
class SchematicFromResults : public seq_test::GuideFolder {};
}  // namespace

TEST_F(SchematicFromResults, F8ShowsTheSchematicAndAnyKeyReturnsToTheResults) {
    using namespace seq_test;
    for (const char* key : {"Esc", "F8", "Enter", "a"}) {
        const std::string keys = kToResults + "F8 " + key + " ";
        GuideRun r(keys + kQuitUnsaved);
        ASSERT_FALSE(r.fatal) << r.fatal->message;
        EXPECT_TRUE(r.ended()) << key;
        EXPECT_TRUE(shows(r.after(kToResults + "F8 "), "Network Schematic")) << key;
        const pc::Screen& back = r.after(keys);
        EXPECT_TRUE(shows(back, " Result Value ")) << key;
        EXPECT_FALSE(shows(back, "Network Schematic")) << key;
    }
}
