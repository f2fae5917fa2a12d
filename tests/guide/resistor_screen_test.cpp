// The resistor screen and the RT form with the worked example's design.
#include <gtest/gtest.h>

#include <vector>

#include "design/resistor_screen.h"
#include "result_fixture.h"

namespace {

using namespace result_test;

// Records the row of the resistor window's frame (corner at column 4) each
// time the screen is presented, so the move can be followed step by step.
struct TrackingPlatform : pc::ScriptedPlatform {
    using pc::ScriptedPlatform::ScriptedPlatform;
    // Each presented screen is searched from row 0 down for the first row whose cells at columns 4
    // and 76 hold both tested glyphs; that row is kept only when it differs from the last one
    // kept, so presents that leave the window in place add nothing.
    void present() override {
        pc::ScriptedPlatform::present();
        for (int r = 0; r < pc::kRows; ++r) {
            if (cells(screen(), r, 4, 1) == cp(218) && cells(screen(), r, 76, 1) == cp(191)) {
                if (frame_rows.empty() || frame_rows.back() != r) frame_rows.push_back(r);
                break;
            }
        }
    }
    // Distinct top rows of the frame, in the order they were seen.
    std::vector<int> frame_rows;
};

TEST(ResistorScreen, StandsCentredThenMovesUpOneRowPerStepToRowTwo) {
    TrackingPlatform p("a");
    guide::Guide g(p);
    guide::open_background(g);
    worked_example(g.record);
    kit::Window* w = nullptr;

    // The result is compared with the platform's code for the scripted key "a"; the created window
    // comes back through the reference w.
    EXPECT_EQ(guide::show_resistors(g, w), 0x1E61);
    ASSERT_NE(w, nullptr);
    // Index 0 is the screen when the first key was read, so it shows the window before it moves.
    const pc::Screen& at_key = p.screens_at_keys.at(0);
    EXPECT_TRUE(shell_test::frame_at(at_key, 6, 4, 19, 76));
    EXPECT_EQ(cells(at_key, 6, 32, 17), " Resistors Value ");
    EXPECT_EQ(at_key.at(8, 5).attr, 49);
    EXPECT_EQ(at_key.at(6, 4).attr, 62);
    // One row below and one column right of the frame's lower right corner at (19, 76).
    EXPECT_EQ(at_key.at(20, 77).attr, 8);  // shadow
    EXPECT_EQ(cells(at_key, 24, 0, 33), cp(179) + "ESC quit" + cp(179) + "Any other key continue" + cp(179));

    // Five distinct rows from 6 to 2: four moves of exactly one row each.
    EXPECT_EQ(p.frame_rows, (std::vector<int>{6, 5, 4, 3, 2}));
    EXPECT_TRUE(shell_test::frame_at(p.screen(), 2, 4, 15, 76));
    // The position is the interior's corner, one row and column inside the frame at (2, 4); the
    // height counts interior rows, so frame rows 2 to 15 give 15 - 2 - 1 = 12.
    EXPECT_EQ(kit::get_position(*w), (kit::Pos{3, 5}));
    EXPECT_EQ(kit::get_height(*w), 12);
}

TEST(ResistorScreen, WorkedExampleColumns) {
    Example f("Enter");
    kit::Window* w = nullptr;
    guide::show_resistors(f.g, w);
    const pc::Screen& s = f.screen();
    // Text row, calculated column (screen column 50), 1% column (65); the
    // window's interior starts at row 3, column 5.
    struct Row { int row; const char* calculated; const char* closest; };
    // Whole values are right-aligned in six cells and fractional ones printed with six decimals;
    // each width adds three cells for the "(", unit glyph and ")" after the value, so " 64000"
    // checks 6 + 3 = 9 cells.
    for (const Row& r : {Row{7, " 64000", " 63400"}, Row{8, "  8953", "  8870"}, Row{9, " 27047", " 26700"},
                         Row{10, "3550.229488", "  3570"}, Row{11, "4524.131714", "  4530"}}) {
        const std::string calc = r.calculated;
        EXPECT_EQ(cells(s, 3 + r.row, 50, static_cast<int>(calc.size()) + 3), calc + "(" + cp(234) + ")") << r.row;
        EXPECT_EQ(cells(s, 3 + r.row, 65, 9), std::string(r.closest) + "(" + cp(234) + ")") << r.row;
        EXPECT_EQ(s.at(3 + r.row, 65).attr, 48);
    }
    // The seven-glyph connector drawn between two connection names on rows 10 to 12.
    const std::string wire = cp(27) + cp(196) + cp(196) + cp(196) + cp(196) + cp(196) + cp(26);
    // In the worked example the chain from Vcc runs MCV pin, then TCO pin, then Vss.
    EXPECT_EQ(cells(s, 10, 15, 19), "Vcc " + wire + " MCV pin");
    EXPECT_EQ(cells(s, 11, 15, 23), "MCV pin " + wire + " TCO pin");
    EXPECT_EQ(cells(s, 12, 15, 19), "TCO pin " + wire + " Vss");
    EXPECT_TRUE(shows(s, "Calculated   Closest 1%"));
}

TEST(ResistorScreen, TcoAsUpperPinSwapsTheConnections) {
    Example f("Enter");
    tempnet::DesignRecord d;
    result_test::classic_thermistor(d);
    d.vmcv = 1.5;
    tempnet::DesignResult r = tempnet::designed_network(tempnet::thermistor_of(d), tempnet::entries_of(d));
    // Setting the cut-off level to 1.6 V and designing the network again with it puts TCO's level
    // above the 1.5 V MCV level, so TCO becomes the upper pin.
    r.cutoff.search.tcov = 1.6;
    r.network = tempnet::design_network(d.C, r.entries, 1.6);
    f.g.record = tempnet::network_record(r);
    kit::Window* w = nullptr;
    guide::show_resistors(f.g, w);
    const std::string wire = cp(27) + cp(196) + cp(196) + cp(196) + cp(196) + cp(196) + cp(26);
    EXPECT_EQ(cells(f.screen(), 10, 15, 19), "Vcc " + wire + " TCO pin");
    EXPECT_EQ(cells(f.screen(), 11, 15, 23), "TCO pin " + wire + " MCV pin");
    EXPECT_EQ(cells(f.screen(), 12, 15, 19), "MCV pin " + wire + " Vss");
}

TEST(ResistorScreen, ValueOutsideTheE96RangeShowsMinusOne) {
    Example f("Enter");
    f.g.record.rt2 = -12.5;
    kit::Window* w = nullptr;
    guide::show_resistors(f.g, w);
    // RT2 is the fifth value, on screen row 3 + 10 = 13; the negative value keeps six decimals
    // while the closest column shows -1 right-aligned in six cells.
    EXPECT_EQ(cells(f.screen(), 13, 50, 10), "-12.500000");
    EXPECT_EQ(cells(f.screen(), 13, 65, 6), "    -1");
}

// The RT form below the moved resistor window, as the sequence opens it.
struct RtForm : Example {
    // The leading Enter is the key the resistor screen reads; the form opens three rows below the
    // window's last interior row, 3 + 12 + 3 = 18 for the moved window.
    explicit RtForm(const std::string& keys) : Example("Enter " + keys) {
        guide::show_resistors(g, resistors);
        form = guide::open_rt_form(g, kit::get_position(*resistors).row + kit::get_height(*resistors) + 3);
    }
    kit::Window* resistors = nullptr;
    kit::Window* form = nullptr;
};

TEST(RtForm, FrameAtRowEighteenCentredWithTheRoundedValues) {
    RtForm f("F10");
    EXPECT_EQ(guide::run_rt_form(f.g, *f.form), guide::FormEnd::accept_all);
    // Index 1 is the form's first key; index 0 was the resistor screen's Enter.
    const pc::Screen& s = f.p.screens_at_keys.at(1);
    EXPECT_TRUE(shell_test::frame_at(s, 18, 14, 23, 67));
    EXPECT_EQ(cells(s, 18, 31, 19), " Alter RT2 and RT1 ");
    EXPECT_EQ(s.at(18, 14).attr, 62);
    EXPECT_EQ(cells(s, 20, 15, 52), "Actual value that will be used for RT2 in " + cp(234) + " 3570    ");
    EXPECT_EQ(cells(s, 22, 15, 52), "Actual value that will be used for RT1 in " + cp(234) + " 4530    ");
    EXPECT_EQ(s.at(20, 59).attr, 112);  // RT2 is the current field
    EXPECT_EQ(s.at(22, 59).attr, 113);
    EXPECT_TRUE(shows(s, "Enter accept one"));
    EXPECT_TRUE(shows(s, "F10 accept all"));
    EXPECT_DOUBLE_EQ(f.g.record.rt2, 3570);
    EXPECT_DOUBLE_EQ(f.g.record.rt1, 4530);
}

TEST(RtForm, TypedValuePassesUnchangedAndIsRoundedWhenTheFormRunsAgain) {
    RtForm f("Down \"4600\" F10 Esc");
    EXPECT_EQ(guide::run_rt_form(f.g, *f.form), guide::FormEnd::accept_all);
    EXPECT_DOUBLE_EQ(f.g.record.rt1, 4600);
    EXPECT_DOUBLE_EQ(f.g.record.rt2, 3570);

    // Run again, the form fills itself from the record, so the typed 4600 is shown rounded to 4640
    // and that value is stored though Esc ends the run.
    EXPECT_EQ(guide::run_rt_form(f.g, *f.form), guide::FormEnd::quit);
    EXPECT_EQ(cells(f.p.screens_at_keys.back(), 22, 59, 8), "4640    ");
    EXPECT_DOUBLE_EQ(f.g.record.rt1, 4640);
}

TEST(RtForm, EndCodes) {
    using guide::FormEnd;
    struct Case { const char* keys; FormEnd code; };
    // "Enter Enter" passes both fields, so Enter in the last field ends the form; PgUp goes back
    // from either field.
    for (const Case& c : {Case{"F10", FormEnd::accept_all}, Case{"PgUp", FormEnd::back}, Case{"Esc", FormEnd::quit},
                          Case{"Enter Enter", FormEnd::accept_last}, Case{"Down PgUp", FormEnd::back}}) {
        RtForm f(c.keys);
        EXPECT_EQ(guide::run_rt_form(f.g, *f.form), c.code) << c.keys;
        // No keys left shows the form stopped at its ending key instead of reading further.
        EXPECT_EQ(f.p.keys_left(), 0u) << c.keys;
    }
}

TEST(ResistorScreens, WindowsThatCannotBeCreatedEndTheGuide) {
    struct Case { bool rt_form; bool buffer; const char* message; };
    // A failed buffer gives the "menu" message and a failed window the "sed" message, for each of
    // the two screens.
    for (const Case& c : {Case{false, true, "Error -- unable to open resistor menu\n"},
                          Case{false, false, "Error -- unable to open resistor sed\n"},
                          Case{true, true, "Error -- unable to open RTs menu\n"},
                          Case{true, false, "Error -- unable to open RTs sed\n"}}) {
        Example f("Enter");
        kit::Window* w = nullptr;
        // For the RT form's cases the resistor screen is shown before the failure is armed, so
        // only open_rt_form meets it.
        if (c.rt_form) guide::show_resistors(f.g, w);
        if (c.buffer) f.fail_next_buffer();
        else f.fail_next_window();
        try {
            if (c.rt_form) guide::open_rt_form(f.g, 18);
            else guide::show_resistors(f.g, w);
            // Reached only if the call returned instead of throwing ProgramExit.
            ADD_FAILURE() << "no exit: " << c.message;
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, c.message);
            EXPECT_FALSE(e.to_stderr);
        }
    }
}

}  // namespace

TEST(ResistorScreen, ValuesTooWideForTheirColumnStayInsideTheWindow) {
    Example f("Enter");
    f.g.record.rt2 = 1e14;  // what the calculation gives after RT2 of 1e30 was typed
    f.g.record.r1 = -1.5e12;
    kit::Window* w = nullptr;
    guide::show_resistors(f.g, w);
    const pc::Screen& s = f.screen();
    // 1e14 is drawn in short exponent form, "1e+14", not with six decimals, and R1's -1.5e12 as
    // "-1.5e+12" on row 10.
    EXPECT_EQ(cells(s, 13, 50, 8), "1e+14(" + cp(234) + ")");
    EXPECT_EQ(cells(s, 10, 50, 11), "-1.5e+12(" + cp(234) + ")");
    EXPECT_EQ(cells(s, 13, 65, 6), "    -1");
    // Rows 3 to 14 are the window's twelve interior rows; the frame glyph still at column 76 on
    // each shows no wide value ran over it.
    for (int r = 3; r <= 14; ++r) EXPECT_EQ(cells(s, r, 76, 1), cp(179)) << r;
}
