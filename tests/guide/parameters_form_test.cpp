// The parameters form: its figures, its keys and the check of its entries.
#include "base/utf8.h"
#include "sequence_fixture.h"

using namespace seq_test;

namespace {

// The fixture is GuideFolder unchanged, so every test here gets the same working folder and set-up
// that fixture gives.
class Parameters : public GuideFolder {};

// Every test starts from this key string; keys are separated by spaces, and the trailing space
// lets more keys be appended directly.
const std::string kForm = kToList + "Enter ";
// This line identifies the screen reached once every entry passes the check, so tests look for it
// instead of comparing that whole screen.
const std::string kResistors = "The threshold configuration divider will";

TEST_F(Parameters, FormAsShown) {
    // kQuit is appended so the run can end, and ended() confirms it did; a run that stalls waiting
    // for keys would fail there.
    GuideRun r(kForm + kQuit);
    EXPECT_TRUE(r.ended());
    // after(kForm) is the screen as it stood once the keys of kForm had been read, that is, the
    // form before any key acts on it.
    const pc::Screen& s = r.after(kForm);
    EXPECT_NE(row(s, 0).find("Thermistor Selected:  Generic" + glyph(196) + glyph(196) + "10K3 classic 10k"),
              std::string::npos);
    EXPECT_EQ(s.at(0, 0).attr, 113);
    struct Place {
        int row, col;
        std::string text;
    } places[] = {
        {4, 3, "Vcc voltage in volts ? 5      "},
        {6, 3, "Average voltage at the SNS pin while changing ? 0.235     "},
        {7, 3, "[0.235V for switch-mode or 0V for current gating application]"},
        {9, 3, "Low temperature fault (LTF) threshold in " + glyph(248) + "C ?  10        "},
        {10, 3, "[This value must be between -10 to 10]"},
        {12, 3, "High temperature cut-off (TCO) threshold in " + glyph(248) + "C ? 50        "},
        {13, 3, "[This value must be between 40. to 60.]"},
        {15, 3, "Temperature in " + glyph(248) + "C ? 30         Desired sensitivity in " + glyph(248) +
                    "C/minute ? 1         "},
        {16, 3, "[Temperature range 0 - 50 " + glyph(248) + "C Sensitivity range 0.5 - 5 " + glyph(248) + "C/minute]"},
        {18, 3, "Max cell voltage (VMCV) ? 1.8       "},
        {19, 3, "[This value must be between 1.5 to 2.0]"},
        {21, 3, "Number of cells per battery ? [2 to 12] 4         "},
        {22, 3, "[This value must be between 2.0 to 12.0]"},
    };
    // Each place is compared cell by cell over exactly the text's width.
    for (const Place& p : places) {
        // The width counts decoded code points, not bytes, because a glyph takes one cell but may
        // take several bytes in UTF-8; a byte count would run past the end of the text.
        const int n = static_cast<int>(base::utf8::decode(p.text).size());
        EXPECT_EQ(cells(s, p.row, p.col, n), p.text);
    }
    // The first field's edges are probed: column 26 and column 32 are its first and last cells,
    // and columns 3 and 33 lie outside it.
    EXPECT_EQ(s.at(4, 3).attr, 31);
    EXPECT_EQ(s.at(4, 26).attr, 112);   // vcc, current, 7 wide
    EXPECT_EQ(s.at(4, 32).attr, 112);
    EXPECT_EQ(s.at(4, 33).attr, 31);
    // The SNS field spans columns 51 to 60 and is not current, so it carries a different attribute
    // from the vcc field.
    EXPECT_EQ(s.at(6, 51).attr, 48);    // vsns, 10 wide
    EXPECT_EQ(s.at(6, 60).attr, 48);
    EXPECT_EQ(s.at(7, 3).attr, 23);     // hints
    EXPECT_EQ(s.at(15, 69).attr, 48);
    // Two opposite corners are sampled to show the form's colour reaching from row 2 to the
    // bottom-right cell.
    EXPECT_EQ(s.at(2, 0).attr, 31);     // the form from row 1 to row 23
    EXPECT_EQ(s.at(23, 79).attr, 31);
    // The key bar is compared as a prefix of row 24, so anything after the last separator and
    // space is not checked.
    const std::string keys = glyph(179) + "ESC quit" + glyph(179) + "PgUp last screen" + glyph(179) + glyph(24) +
                             glyph(25) + " move up/down" + glyph(179) + "Enter accept one" + glyph(179) +
                             "F10 accept all" + glyph(179) + " ";
    // substr(0, keys.size()) counts bytes on both sides, which is consistent because both come
    // from the same glyph encoding.
    EXPECT_EQ(row(s, 24).substr(0, keys.size()), keys);
}

// One entry changed, then F10: the check's first failure, or the
// calculation when all pass.
TEST_F(Parameters, CheckOfTheEntries) {
    // Each case changes one field, presses F10, and expects either the check's message or the
    // calculation screen.
    struct Case {
        // This is the number of Down presses from the first field; for example, 2 lands on the LTF
        // field.
        int field;  // 0 vcc .. 7 cells
        const char* value;
        std::string message;  // empty: passes
        // This is the number of Enter presses needed to dismiss the cut-off voltage boxes; they
        // are sent before anything else because that box appears before the check.
        int tcov_warnings = 0;  // the cut-off voltage search's box comes first
        // Only passing cases use this count, to dismiss the finding boxes before the calculation
        // screen can show.
        int finding_boxes = 0;  // a design without a workable network is explained next
    } cases[] = {
        {2, "-10", ""},
        {2, "10", ""},
        {2, "10.5", "  Low temperature fault (LTF) threshold should be >= -10 and <= 10"},
        {2, "-10.5", "  Low temperature fault (LTF) threshold should be >= -10 and <= 10"},
        {3, "40", ""},
        {3, "60", ""},
        {3, "39.9", "  High temperature cut-off (TCO) threshold should be >= 40 and <= 60"},
        {4, "51", " Temperature for sensitivity should be >= 0 and <= 50"},
        {5, "5.5", " Sensitivity in degrees C/minute should be >= 0.5 and <= 5"},
        {6, "2.1", "  Max cell voltage (VMCV) should be >= 1.5 and <= 2.0"},
        {7, "12.5", "  Number of cells per battery should be >= 2 and <=12"},
        {7, "2.5", ""},
        {0, "0", "", 1, 1},
        {1, "-1", ""},
    };
    for (const Case& c : cases) {
        std::string keys = kForm;
        for (int k = 0; k < c.field; ++k) keys += "Down ";
        // The quoted value is typed into the field. For example, field 3 with "39.9" gives kForm +
        // "Down Down Down \"39.9\" F10 ".
        keys += std::string("\"") + c.value + "\" F10 ";
        for (int k = 0; k < c.tcov_warnings; ++k) keys += "Enter ";
        // In a passing case no warning box follows, so the next keys dismiss the finding boxes and
        // kQuit ends the run from the calculation screen.
        if (c.message.empty()) {
            for (int k = 0; k < c.finding_boxes; ++k) keys += "Enter ";
            GuideRun r(keys + kQuit);
            EXPECT_TRUE(r.ended()) << c.value;
            EXPECT_TRUE(shows(r.after(keys), kResistors)) << c.value << "\n" << text(r.after(keys));
            // Every box rings once. The case {0, "0", "", 1, 1} therefore expects 2 bells: one
            // cut-off box and one finding box.
            EXPECT_EQ(r.p.bells, c.tcov_warnings + c.finding_boxes) << c.value;
            continue;
        }
        // In a failing case, one extra Enter dismisses the check's warning and returns to the
        // form, from which kQuit ends the run.
        GuideRun r(keys + "Enter " + kQuit);
        EXPECT_TRUE(r.ended()) << c.value;
        const pc::Screen& warning = r.after(keys);
        // The two trailing spaces pin the message's end, so a longer message that merely starts
        // the same way would not match.
        EXPECT_TRUE(shows(warning, c.message + "  ")) << c.value << "\n" << text(warning);
        EXPECT_TRUE(shows(warning, " WARNING ... "));
        // The check's own box adds one bell to those of any cut-off boxes.
        EXPECT_EQ(r.p.bells, c.tcov_warnings + 1) << c.value;
        // The same form again, the entry as typed.
        const pc::Screen& again = r.after(keys + "Enter");
        // Spaces on both sides make the typed value match as a whole entry, not as part of a
        // longer number.
        EXPECT_TRUE(shows(again, std::string(" ") + c.value + " ")) << c.value << "\n" << text(again);
        EXPECT_FALSE(shows(again, " WARNING ... "));
    }
}

TEST_F(Parameters, OnlyTheFirstFailureIsShown) {
    // This string puts 20 into LTF (field 2) and 20 into cells (field 7, after five more Downs),
    // so both entries are out of range.
    const std::string both = kForm + "Down Down \"20\" Down Down Down Down Down \"20\" F10 ";
    // Enter closes the box with the cursor still on cells. Five Ups from field 7 reach field 2,
    // which is set back to 5 so only the cells entry still fails.
    const std::string fixed = both + "Enter Up Up Up Up Up \"5\" F10 ";
    GuideRun r(fixed + "Enter " + kQuit);
    EXPECT_TRUE(r.ended());
    // LTF is checked before cells, so only its message appears while both are wrong.
    EXPECT_TRUE(shows(r.after(both), "Low temperature fault (LTF) threshold should be"));
    EXPECT_FALSE(shows(r.after(both), "Number of cells per battery should"));
    EXPECT_TRUE(shows(r.after(fixed), "  Number of cells per battery should be >= 2 and <=12"));
}

TEST_F(Parameters, TheCutOffVoltageWarningComesBeforeTheCheck) {
    // 0.4 C/minute: the search ends below 1.0 V, and the check then refuses it.
    const std::string keys = kForm + "Down Down Down Down Down \"0.4\" F10 ";
    GuideRun r(keys + "Enter Enter " + kQuit);
    EXPECT_TRUE(r.ended());
    const pc::Screen& first = r.after(keys);
    EXPECT_TRUE(shows(first, "  Temperature Cutoff voltage range 1.0-2.0")) << text(first);
    EXPECT_TRUE(shows(first, " Calculated Tcov = "));
    EXPECT_TRUE(shows(first, ", using 1.0"));
    EXPECT_TRUE(shows(r.after(keys + "Enter"), " Sensitivity in degrees C/minute should be >= 0.5 and <= 5"));
    // Two bells: one for the cut-off voltage box and one for the check's refusal.
    EXPECT_EQ(r.p.bells, 2);
    // After both boxes are dismissed, the form is back for correction.
    EXPECT_TRUE(shows(r.after(keys + "Enter Enter"), "Vcc voltage in volts ?"));
}

TEST_F(Parameters, EnterMovesAndAcceptsOnlyInTheLastField) {
    // Seven Enters step from field 0 to field 7, the last field, without accepting the form.
    const std::string seven = kForm + "Enter Enter Enter Enter Enter Enter Enter ";
    GuideRun r(seven + "Enter " + kQuit);
    EXPECT_TRUE(r.ended());
    EXPECT_TRUE(shows(r.after(seven), "Vcc voltage in volts ?"));
    EXPECT_EQ(r.after(seven).at(21, 43).attr, 112);  // cells is current
    // The eighth Enter, pressed in the last field, accepts the form as F10 would.
    EXPECT_TRUE(shows(r.after(seven + "Enter"), kResistors));
}

TEST_F(Parameters, EscAndContinueKeepTheEntries) {
    // 7.5 goes into vcc and 0 into the SNS field; Esc leaves the form and Enter comes back to it.
    const std::string keys = kForm + "\"7.5\" Down \"0\" Esc Enter ";
    GuideRun r(keys + kQuit);
    EXPECT_TRUE(r.ended());
    const pc::Screen& s = r.after(keys);
    // The entries are left-aligned and padded to their field widths: 7 cells for vcc and 10 for
    // SNS.
    EXPECT_EQ(cells(s, 4, 26, 7), "7.5    ");
    EXPECT_EQ(cells(s, 6, 51, 10), "0         ");
}

}  // namespace
