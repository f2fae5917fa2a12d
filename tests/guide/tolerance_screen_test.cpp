// The tolerance screen behind F3: its form, F10's figures, F5's pair taken
// as RT1/RT2 and evaluated, and the entries it refuses.
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "core/text/number_format.h"
#include "core/analysis/self_heating.h"
#include "core/analysis/tolerance.h"
#include "design/tolerance_screen.h"
#include "result_fixture.h"

namespace {

using namespace result_test;
using shell_test::row_text;

// The Murata NCP15XH103 (row 2 of the shipped library) with the defaults:
// its best E96 pair is not the nearest one.
tempnet::DesignRecord murata() {
    // Each call builds a fresh record. That lets a test rerun run_design(murata()) and get the
    // same design the fixture ran, so screen figures can be compared with the core's.
    tempnet::DesignRecord d;
    d.C = {0.000862744, 0.00025609, 1.72524e-07};
    d.maker_name = "Murata";
    d.part_name = "NCP15XH103";
    tempnet::load_parameter_defaults(d);
    return d;
}

// The guide as the sequence leaves it on the result screen.
struct Screen : shell_test::Fixture {
    // Fixture gets the scripted keys. The design runs and its record is copied into g.record
    // before any test calls show_tolerance, so g.record is the starting point that Esc must leave
    // untouched and F5 must replace.
    explicit Screen(const std::string& keys) : Fixture(keys) {
        g.design = tempnet::run_design(murata());
        g.record = g.design.record;
    }
    // The screen as it was when the n-th key was read.
    const pc::Screen& at_key(std::size_t n) { return p.screens_at_keys.at(n); }
};

// The cells at row, col as wide as `text` (in characters).
std::string under(const pc::Screen& s, int row, int col, const std::string& text) {
    // The width is counted in decoded characters, not bytes. kPlusMinus, kDegree and kOhm take
    // more than one byte in UTF-8 but fill one cell each, so "2.96" + kDegree + "C" is 6 cells.
    return cells(s, row, col, static_cast<int>(base::utf8::decode(text).size()));
}

// A figure right-aligned in the table's 9 columns.
std::string column(double x, int precision) {
    // format_fixed(3.5, 2) gives "3.50", so 5 blanks lead it to fill the 9 columns. Figures are
    // expected to format to at most 9 characters.
    const std::string t = tempnet::format_fixed(x, precision);
    return std::string(9 - t.size(), ' ') + t;
}

// From the first field, Resistors, six Downs pass R25, Vcc, B25/85, the levels and the yield
// window to reach the Monte Carlo boards field. There "2000" replaces the default 100000, which
// the worst-case heading then shows.
const std::string kBoards = "Down Down Down Down Down Down \"2000\" ";
const std::string kPlusMinus = cp(241), kDegree = cp(248), kOhm = cp(234);

// Esc is the only key, so at_key(0) is the form exactly as first painted, and show_tolerance
// reports false because no pair was taken.
TEST(ToleranceScreen, FormWithItsDefaultsAndKeyBar) {
    Screen f("Esc");
    const tempnet::DesignRecord before = f.g.record;
    EXPECT_FALSE(guide::show_tolerance(f.g));
    const pc::Screen& s = f.at_key(0);
    // row and col are screen cells. Each text carries the field's trailing blanks, so the empty
    // cells of the field's width are checked as well.
    struct Place {
        int row, col;
        std::string text;
    } places[] = {
        {2, 3, "Tolerances in percent, each from 0 to below 50:"},
        {3, 5, "Resistors ? 1      "},
        {3, 29, "Thermistor R25 ? 1      "},
        {3, 56, "Vcc ? 0      "},
        {4, 5, "B25/85 (3431 K) ? 1      "},
        {4, 38, "LTF and cut-off levels ? 0      "},
        {6, 3, "Yield window " + kPlusMinus + kDegree + "C ? 2      "},
        {6, 38, "Monte Carlo boards ? 100000    "},
        {7, 3, "[F10 computes the corners, the boards and the best RT1/RT2 pair]"},
        {10, 3, "Press F10 to compute."},
    };
    for (const Place& p : places) {
        // Counting characters matters for the yield window line, whose ± and ° take several bytes
        // each.
        const int n = static_cast<int>(base::utf8::decode(p.text).size());
        EXPECT_EQ(cells(s, p.row, p.col, n), p.text) << p.row << "," << p.col;
    }
    // Column 17 is 5 plus the 12 characters of "Resistors ? ", the first cell of the Resistors
    // field. Column 46 is 29 plus the 17 characters of "Thermistor R25 ? ".
    EXPECT_EQ(s.at(3, 17).attr, 112);  // the current field
    EXPECT_EQ(s.at(3, 46).attr, 48);   // the other fields
    EXPECT_EQ(s.at(2, 3).attr, 31);
    EXPECT_EQ(s.at(7, 3).attr, 23);    // hint
    // The 68 cells are 18 for the ESC part, 1 separator, 2 arrows, 5 for " move", 1, 11 for "F10
    // compute", 1, 27 for the F5 text, 1 separator and a final blank.
    EXPECT_EQ(cells(s, 24, 0, 68), cp(179) + "ESC result screen" + cp(179) + cp(24) + cp(25) + " move" + cp(179) +
                                       "F10 compute" + cp(179) + "F5 use best pair as RT1/RT2" + cp(179) + " ");
    EXPECT_EQ(s.at(24, 1).attr, 63);
    // Esc leaves the design as it was and the screen closed.
    EXPECT_EQ(f.g.record.rt1, before.rt1);
    EXPECT_EQ(f.g.record.ltf, before.ltf);
    // f.screen() is the screen after show_tolerance returned, so the form's text being gone means
    // its window was closed.
    EXPECT_FALSE(shows(f.screen(), "Tolerances in percent"));
}

TEST(ToleranceScreen, F10ShowsWorstCaseYieldAndBestPair) {
    Screen f(kBoards + "F10 Esc");
    EXPECT_FALSE(guide::show_tolerance(f.g));
    // The last key read is Esc, so this is the screen F10 left behind.
    const pc::Screen& s = f.at_key(f.p.screens_at_keys.size() - 1);
    EXPECT_EQ(cells(s, 9, 29, 39), "Worst case (512 corners)  2000 boards  ");
    EXPECT_EQ(cells(s, 10, 29, 44), "     min      max   0.135%      50%  99.865%");
    // The same analysis through the core.
    const tempnet::ToleranceBase base =
        tempnet::tolerance_base(tempnet::run_design(murata(), {f.g.record.rt1, f.g.record.rt2}));
    const tempnet::WorstCase w = tempnet::worst_case(base, tempnet::variable_tolerances({}));
    EXPECT_EQ(cells(s, 11, 3, 25), "Low temperature threshold");
    // figures[0] belongs to the LTF row: its min and max fill the first two 9-wide columns from
    // column 28.
    EXPECT_EQ(cells(s, 11, 28, 18), column(w.figures[0].min, 2) + column(w.figures[0].max, 2));
    // The unit starts at 28 + 5 × 9 = 73, just past the five figure columns. For the voltage row
    // its blank falls at 73 and the "V" at 74.
    EXPECT_EQ(cells(s, 11, 73, 3), " " + kDegree + "C");
    EXPECT_EQ(cells(s, 17, 3, 20), "Maximum cell voltage");
    EXPECT_EQ(cells(s, 17, 74, 1), "V");
    EXPECT_EQ(s.at(11, 36).attr, 30);  // a figure
    EXPECT_EQ(s.at(9, 29).attr, 19);   // the headings
    // Only the wording is checked. The yield and confidence figures themselves are not compared.
    EXPECT_NE(row_text(s, 19).find("Yield: "), std::string::npos);
    // The ±2 is the form's default yield window of 2 °C.
    EXPECT_NE(row_text(s, 19).find("% of the boards have LTF 10" + kPlusMinus + "2" + kDegree + "C and TCO 50" +
                                   kPlusMinus + "2" + kDegree + "C"),
              std::string::npos)
        << row_text(s, 19);
    EXPECT_NE(row_text(s, 20).find("(95 % confidence: "), std::string::npos);
    // The best pair has the smaller error, 2.96 against 3.53, though the nearest pair, 5490/4640,
    // is what the design holds.
    EXPECT_EQ(under(s, 21, 3, "Best E96 pair      RT1 5230" + kOhm + "     RT2 4320" + kOhm +
                                       "     worst LTF/TCO error 2.96" + kDegree + "C"),
              "Best E96 pair      RT1 5230" + kOhm + "     RT2 4320" + kOhm + "     worst LTF/TCO error 2.96" + kDegree + "C");
    EXPECT_EQ(under(s, 22, 3, "Nearest pair       RT1 5490" + kOhm + "     RT2 4640" + kOhm +
                                       "     worst LTF/TCO error 3.53" + kDegree + "C"),
              "Nearest pair       RT1 5490" + kOhm + "     RT2 4640" + kOhm + "     worst LTF/TCO error 3.53" + kDegree + "C");
    // The hint names the pair the record holds now, which here is the nearest pair.
    EXPECT_NE(row_text(s, 23).find("[F5 takes the best pair as RT1/RT2; RT1 5490" + kOhm + ", RT2 4640" + kOhm + " now]"),
              std::string::npos);
}

TEST(ToleranceScreen, F5TakesTheBestPairAndEvaluates) {
    // There is no Esc: F5 itself closes the screen, and keys_left of 0 shows no key was left
    // unread.
    Screen f(kBoards + "F10 F5");
    EXPECT_TRUE(guide::show_tolerance(f.g));
    EXPECT_EQ(f.p.keys_left(), 0u);
    EXPECT_EQ(f.g.record.rt1, 5230);
    EXPECT_EQ(f.g.record.rt2, 4320);
    // As if the pair had been typed on the RT form.
    const tempnet::DesignRecord typed = tempnet::run_design(murata(), {5230, 4320}).record;
    // Computed outputs are compared, not just rt1 and rt2, so F5 must re-evaluate the design
    // rather than only store the pair.
    EXPECT_EQ(f.g.record.ltf, typed.ltf);
    EXPECT_EQ(f.g.record.tco, typed.tco);
    EXPECT_EQ(f.g.record.t_prohibit, typed.t_prohibit);
    EXPECT_EQ(f.g.record.dTdt_typ_rate, typed.dTdt_typ_rate);
    EXPECT_FALSE(shows(f.screen(), "Tolerances in percent"));
}

TEST(ToleranceScreen, EntriesReachTheAnalysis) {
    // Every tolerance 0: one corner, and the figures are the design's own.
    Screen f("\"0\" Down \"0\" Down Down \"0\" Down Down \"1\" Down \"500\" F10 Esc");
    EXPECT_FALSE(guide::show_tolerance(f.g));
    const pc::Screen& s = f.at_key(f.p.screens_at_keys.size() - 1);
    EXPECT_EQ(cells(s, 9, 29, 37), "Worst case (1 corners)    500 boards ");
    const tempnet::AsBuilt a = tempnet::run_design(murata()).as_built;
    // With no spread the LTF minimum is the as-built LTF itself.
    EXPECT_EQ(cells(s, 11, 28, 9), column(a.figures.ltf, 2));
    // All five columns of the voltage row (min, max and the three percentiles) hold the as-built
    // maximum at 4 decimals.
    EXPECT_EQ(cells(s, 17, 28, 45), column(a.figures.max_cell_voltage, 4) + column(a.figures.max_cell_voltage, 4) +
                                        column(a.figures.max_cell_voltage, 4) + column(a.figures.max_cell_voltage, 4) +
                                        column(a.figures.max_cell_voltage, 4));
    EXPECT_NE(row_text(s, 19).find("LTF 10" + kPlusMinus + "1" + kDegree + "C"), std::string::npos);
}

TEST(ToleranceScreen, RefusedEntriesAndF5BeforeF10GetAWarning) {
    // Each script leaves a refused entry, or presses F5 first. The appended Enter dismisses the
    // warning and Esc closes the form, so size() - 2 is the screen as Enter was read.
    struct Case {
        std::string keys;
        std::string warning;
    } cases[] = {
        {"\"50\" F10", "The tolerance of resistors must be from 0 to below 50 %"},
        {"Down Down Down \"-1\" F10", "The tolerance of B25/85 must be from 0 to below 50 %"},
        {"Down Down Down Down Down \"-2\" F10", "The yield window must be 0 or more degrees"},
        {"Down Down Down Down Down Down \"1.5\" F10", "The number of boards must be a whole number"},
        {"Down Down Down Down Down Down \"0\" F10", "The number of boards must be a whole number"},
        {"F5", "Press F10 first: there is no best pair to take yet"},
    };
    for (const Case& c : cases) {
        Screen f(c.keys + " Enter Esc");
        EXPECT_FALSE(guide::show_tolerance(f.g)) << c.keys;
        const pc::Screen& s = f.at_key(f.p.screens_at_keys.size() - 2);  // the warning's key
        EXPECT_TRUE(shows(s, c.warning)) << c.keys << "\n" << pc::screen_text(s);
        EXPECT_TRUE(shows(s, " WARNING ... ")) << c.keys;
        // Exactly one bell per refused case: the warning rings once and dismissing it does not.
        EXPECT_EQ(f.p.bells, 1) << c.keys;
        // The form stays, with what was typed.
        EXPECT_TRUE(shows(f.at_key(f.p.screens_at_keys.size() - 1), "Tolerances in percent")) << c.keys;
    }
}

TEST(ToleranceScreen, WindowThatCannotBeCreatedEndsTheGuide) {
    Screen f("Esc");
    // The next buffer creation fails, and show_tolerance must end the program by throwing
    // ProgramExit. Returning normally is recorded as a failure.
    f.fail_next_buffer();
    try {
        guide::show_tolerance(f.g);
        ADD_FAILURE() << "no exit";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.message, "Error -- unable to open tolerance menu\n");
    }
}

}  // namespace

TEST(ToleranceScreen, DissipationMovesTheWorstCaseThresholds) {
    // The last field, after the boards: the thermistor's dissipation constant, 0 (none) by default.
    Screen plain(kBoards + "F10 Esc");
    guide::show_tolerance(plain.g);
    // The one extra Down after kBoards reaches the field after the boards, where "2" gives 2
    // mW/°C.
    Screen heated(kBoards + "Down \"2\" F10 Esc");
    guide::show_tolerance(heated.g);
    const pc::Screen& before = plain.at_key(plain.p.screens_at_keys.size() - 1);
    const pc::Screen& after = heated.at_key(heated.p.screens_at_keys.size() - 1);
    EXPECT_EQ(under(plain.at_key(0), 5, 3, "Thermistor dissipation constant mW/" + kDegree + "C (0: no self-heating) ? 0"),
              "Thermistor dissipation constant mW/" + kDegree + "C (0: no self-heating) ? 0");
    EXPECT_FALSE(shows(before, "Self-heating"));
    // The shifts of the as-built network at 2 mW per degree C, in the worst case's columns.
    const tempnet::DesignResult r = tempnet::run_design(murata());
    // The shifts are taken from the as-built values and levels, the same network the worst case
    // starts from.
    const tempnet::SelfHeating h = tempnet::self_heating(r.as_built.values, r.as_built.levels, 2.0);
    const std::string line = "Self-heating at 2 mW/" + kDegree + "C moves LTF " + tempnet::format_fixed(h.ltf.shift, 2) +
                             ", prohibit " + tempnet::format_fixed(h.prohibit.shift, 2) + ", TCO " +
                             tempnet::format_fixed(h.tco.shift, 2) + " " + kDegree + "C";
    EXPECT_EQ(under(after, 18, 3, line), line);
    const auto figure = [](const pc::Screen& s, int row, int col) { return std::stod(cells(s, row, col, 9)); };
    // Both screen figures are rounded to 2 decimals, each off by at most 0.005, so their
    // difference can miss the shift by up to 0.01. The 0.011 allows for that.
    EXPECT_NEAR(figure(after, 11, 28) - figure(before, 11, 28), h.ltf.shift, 0.011);    // LTF min
    // Row 13 holds TCO, and column 37 = 28 + 9 is its max column.
    EXPECT_NEAR(figure(after, 13, 37) - figure(before, 13, 37), h.tco.shift, 0.011);    // TCO max
    // Columns 46 to 72 are the three percentile columns, which must not move with the dissipation
    // constant.
    EXPECT_EQ(cells(after, 11, 46, 27), cells(before, 11, 46, 27));                     // the Monte Carlo stays

    // Enter dismisses the warning and Esc closes the form, so size() - 2 is the screen showing the
    // warning.
    Screen refused(kBoards + "Down \"-1\" F10 Enter Esc");
    guide::show_tolerance(refused.g);
    EXPECT_TRUE(shows(refused.at_key(refused.p.screens_at_keys.size() - 2),
                      "The dissipation constant must be 0 (none) or more mW per degree"));
}
