// The design sequence's state table, walked with key scripts through the
// whole guide: each row's key and the screen that follows it.
#include "base/utf8.h"
#include "sequence_fixture.h"

using namespace seq_test;

namespace {

// Each test runs in a folder of its own holding the library copy, so changes to coeffcnt.dat stay
// inside it.
class Sequence : public GuideFolder {};

// Each text picks out one screen through shows(), so it must match the program's wording character
// for character.
const std::string kListTitle = " Available Thermistors ";
const std::string kIntroduction = "This Thermistor Configuration Guide aids you";
const std::string kNewForm = "Thermistor Coeffecient Calculation";
const std::string kParameters = "Vcc voltage in volts ?";
const std::string kResistors = "The threshold configuration divider will";
const std::string kRtForm = "Actual value that will be used for RT2";
const std::string kResults = " Result Value ";
const std::string kQuitQuestion = "Do you really want to quit ?";
const std::string kUnsavedQuestion = "You have not saved result from calculation,";

// A row of the state table: from the guide's start, `keys` lead to a screen
// that must show `shows` (and not `hides`); `rest` ends the guide from there.
struct Row {
    const char* name;
    std::string keys;
    std::string shows;
    std::string rest;
    // Left empty, nothing is checked as absent; an empty shows text matches any screen, so rows
    // with both texts and rest empty only check that the run ends.
    std::string hides = "";
};

// keys and rest run as one script; a fatal exit stops this row's checks, exhausted means the guide
// wanted keys past the script, and ended needs exit code 0 with every key read. The screen checked
// is the one at the key after keys.
void walk(const Row& row) {
    GuideRun r(row.keys + row.rest);
    ASSERT_FALSE(r.fatal) << row.name << ": " << r.fatal->message;
    EXPECT_FALSE(r.exhausted) << row.name;
    EXPECT_TRUE(r.ended()) << row.name;
    const pc::Screen& s = r.after(row.keys);
    EXPECT_TRUE(shows(s, row.shows)) << row.name << "\n" << text(s);
    if (!row.hides.empty()) {
        EXPECT_FALSE(shows(s, row.hides)) << row.name << "\n" << text(s);
    }
}

TEST_F(Sequence, EveryRowOfTheStateTable) {
    // Prefixes of one path: Enter on the list picks the first thermistor, F10 accepts the
    // parameters, Enter leaves the resistor screen and F10 accepts the RT form.
    const std::string params = kToList + "Enter ";
    const std::string resistors = params + "F10 ";
    const std::string rt = resistors + "Enter ";
    const std::string results = rt + "F10 ";
    // Rows that reach the results finish with the three-button quit keys, since unsaved results
    // bring that box; rows with no rest end the guide through their own Quit.
    const Row rows[] = {
        {"list, Esc, Continue", kToList + "Esc Enter ", kListTitle, kQuit},
        {"list, Esc, Quit", kToList + "Esc Right Enter", "", ""},
        {"list, F10", kToList + "F10 ", kNewForm, "PgUp " + kQuit},
        {"list, PgUp", kToList + "PgUp ", kIntroduction, kQuit},
        {"list, row 2", kToList + "Down Enter ", "Thermistor Selected:  Murata" + glyph(196) + glyph(196) + "NCP15XH103",
         kQuit},
        {"new thermistor, Esc, Continue", kToList + "F10 Esc Enter ", kListTitle, kQuit, kNewForm},
        {"new thermistor, Esc, Quit", kToList + "F10 Esc Right Enter", "", ""},
        {"new thermistor, PgUp", kToList + "F10 PgUp ", kListTitle, kQuit},
        {"parameters, Esc, Continue", params + "Esc Enter ", kParameters, kQuit},
        {"parameters, Esc, Quit", params + "Esc Right Enter", "", ""},
        {"parameters, PgUp", params + "PgUp ", kListTitle, kQuit},
        {"parameters, F10", resistors, kResistors, kQuit},
        {"parameters, Enter in the last field", params + "Enter Enter Enter Enter Enter Enter Enter Enter ", kResistors,
         kQuit},
        {"resistors, Esc, Continue", resistors + "Esc Enter ", kRtForm, kQuit},
        {"resistors, Esc, Quit", resistors + "Esc Right Enter", "", ""},
        {"resistors, any key", rt, kRtForm, kQuit},
        {"RT form, Esc, Continue", rt + "Esc Enter ", kRtForm, kQuit},
        {"RT form, Esc, Quit", rt + "Esc Right Enter", "", ""},
        {"RT form, PgUp", rt + "PgUp ", kParameters, kQuit, kResistors},
        {"RT form, F10", results, kResults, kQuitUnsaved},
        {"RT form, Enter in the last field", rt + "Enter Enter ", kResults, kQuitUnsaved},
        {"results, Esc with unsaved results", results + "Esc ", kUnsavedQuestion, "Right Right Enter"},
        {"results, Esc, Continue", results + "Esc Enter ", kResults, kQuitUnsaved},
        {"results, Esc, Quit without saving", results + "Esc Right Right Enter", "", ""},
        {"results, Enter", results + "Enter ", kResistors, kQuit, kResults},
        {"results, other keys ignored", results + "a F10 PgUp Down ", kResults, kQuitUnsaved},
        {"results, F2", results + "F2 ", "Enter or Choose a File Name", "Esc Enter " + kQuitUnsaved},
    };
    // Each row is a separate whole run of the guide.
    for (const Row& row : rows) walk(row);
}

TEST_F(Sequence, QuitEndsWithTheFarewell) {
    GuideRun r(kToResults + kQuitUnsaved);
    EXPECT_TRUE(r.ended());
    // The farewell stays for its 2 seconds with the title bar alone.
    bool farewell = false;
    // Any sleep screen with the title in row 0 and nothing but spaces and line ends in row 24
    // counts as the farewell.
    for (const pc::Screen& s : r.p.screens_at_sleeps)
        farewell = farewell || (row(s, 0).find("Corvex Configuration Guide") != std::string::npos &&
                                row(s, 24).find_first_not_of(" \n") == std::string::npos);
    EXPECT_TRUE(farewell);
}

TEST_F(Sequence, CalculationShowsItsWaitBox) {
    GuideRun r(kToList + "Enter F10 " + kQuit);
    EXPECT_TRUE(r.ended());
    // Counts sleep screens showing the calculation's text; each must also show the WAIT title, and
    // at least one must exist.
    int waits = 0;
    for (const pc::Screen& s : r.p.screens_at_sleeps) {
        const std::string t = text(s);
        const std::size_t at = t.find("  Calclating resistor value, please wait ...");
        if (at == std::string::npos) continue;
        ++waits;
        EXPECT_TRUE(shows(s, " WAIT ... "));
    }
    EXPECT_GT(waits, 0);
}

TEST_F(Sequence, ChoosingAThermistorResetsTheEightParameters) {
    // Change every field, go back to the list and choose again.
    const std::string edits = "\"6\" Enter \"0\" Enter \"-5\" Enter \"45\" Enter \"20\" Enter \"2\" Enter \"1.6\" Enter ";
    // Seven fields are edited, Up returns to the seventh, PgUp goes back to the list and Enter
    // picks the first thermistor again.
    const std::string keys = kToList + "Enter " + edits + "Up PgUp Enter ";
    GuideRun r(keys + kQuit);
    EXPECT_TRUE(r.ended());
    // The screen at the PgUp key, while the edits still stand.
    const pc::Screen& before = r.after(kToList + "Enter " + edits + "Up");
    EXPECT_EQ(cells(before, 4, 26, 7), "6      ");
    EXPECT_EQ(cells(before, 18, 29, 10), "1.6       ");
    // After choosing again every field shows its default, such as 5 for the first field and 1.8
    // for the seventh instead of the typed 1.6.
    const pc::Screen& s = r.after(keys);
    EXPECT_EQ(cells(s, 4, 26, 7), "5      ");
    EXPECT_EQ(cells(s, 6, 51, 10), "0.235     ");
    EXPECT_EQ(cells(s, 9, 50, 10), "10        ");
    EXPECT_EQ(cells(s, 12, 52, 10), "50        ");
    EXPECT_EQ(cells(s, 15, 23, 10), "30        ");
    EXPECT_EQ(cells(s, 15, 69, 10), "1         ");
    EXPECT_EQ(cells(s, 18, 29, 10), "1.8       ");
    EXPECT_EQ(cells(s, 21, 43, 10), "4         ");
}

TEST_F(Sequence, TheSelectedDescriptionIsCutTo39Characters) {
    // Replaces the folder's copy with a one-entry library whose description runs past 39
    // characters.
    write_file("coeffcnt.dat", "0.001129148|0.000234125|8.76741e-08|Northwind Thermal Components|NTC-10K-B3950-XL\n");
    const std::string keys = kToList + "Enter ";
    GuideRun r(keys + kQuit);
    const std::string whole = "Northwind Thermal Components" + glyph(196) + glyph(196) + "NTC-10K-B3950-XL";
    const std::string cut = "Northwind Thermal Components" + glyph(196) + glyph(196) + "NTC-10K-B";  // 39
    const std::string title = row(r.after(keys), 0);
    // The title holds the first 39 code points followed by a space, and never the whole
    // description.
    EXPECT_NE(title.find("Thermistor Selected:  " + cut + " "), std::string::npos) << title;
    EXPECT_EQ(title.find(whole), std::string::npos);
}

}  // namespace

// A design without a workable network is explained before the resistor
// screen, in the warning boxes' colours; the user then goes on as before.
TEST_F(Sequence, FindingsBoxBeforeTheResistorScreen) {
    // Vcc of 1.5 V lies below the MCV pin's 1.8 V: R1 comes out below 0.
    const std::string keys = kToList + "Enter \"1.5\" F10 ";
    // The first Enter dismisses the findings box, the second leaves the resistor screen.
    GuideRun r(keys + "Enter Enter " + kQuit);
    ASSERT_FALSE(r.fatal) << r.fatal->message;
    EXPECT_TRUE(r.ended());
    const pc::Screen& box = r.after(keys);
    EXPECT_TRUE(shows(box, " WARNING ... ")) << text(box);
    EXPECT_TRUE(shows(box, "With Vcc 1.5 V the divider for the MCV pin (1.8 V)")) << text(box);
    EXPECT_TRUE(shows(box, "gives a workable network")) << text(box);
    EXPECT_TRUE(shows(box, "Press any key to continue..."));
    EXPECT_FALSE(shows(box, kResistors));
    int warning_row = -1;
    // The last row holding the box title wins; col is the title's screen column, found by decoding
    // the text before " WARNING" into code points.
    for (int i = 0; i < pc::kRows; ++i)
        if (row(box, i).find(" WARNING ... ") != std::string::npos) warning_row = i;
    ASSERT_GE(warning_row, 0);
    const int col = static_cast<int>(base::utf8::decode(row(box, warning_row).substr(0, row(box, warning_row).find(" WARNING"))).size());
    EXPECT_EQ(box.at(warning_row, col).attr, 52);      // border
    // The box's text starts two rows below the title row and three columns in.
    EXPECT_EQ(box.at(warning_row + 2, col + 3).attr, 52);  // text
    // Exactly one bell rings with the box.
    EXPECT_EQ(r.p.bells, 1);
    // Then the resistor screen, as ever.
    EXPECT_TRUE(shows(r.after(keys + "Enter "), kResistors));
}
