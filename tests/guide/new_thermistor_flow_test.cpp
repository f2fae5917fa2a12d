// The new-thermistor form and its flow: the fit of a data file, its display,
// saving to the library, and the conditions the user can correct.
#include "sequence_fixture.h"
#include "core/text/number_format.h"
#include "core/fit/thermistor_fit.h"
#include "core/library/thermistor_library.h"
#include "core/model/thermistor_model.h"

using namespace seq_test;

namespace {

// Every test here runs the guide in a folder that holds a copy of the shipped Semitec data file
// and starts from the library as the fixture leaves it. `GuideFolder::SetUp` runs first so that
// the folder exists before the copy.
class NewThermistor : public GuideFolder {
protected:
    void SetUp() override {
        GuideFolder::SetUp();
        fs::copy_file(source_path("data/thermistors/semitec_103at.tsv"), dir_ / "103at.tsv");
        library_ = read_file("coeffcnt.dat");
    }
    // The library's text before any key, which each test compares `coeffcnt.dat` against to show
    // that nothing, or exactly one line, was added.
    std::string library_;
};

// F10 on the thermistor list opens the new-thermistor form, so every script here starts from this
// prefix.
const std::string kForm = kToList + "F10 ";
const std::string kListTitle = " Available Thermistors ";
const std::string kSaveQuestion = "Do you want to save this thermistor";
// Down to the 19th row of the list and choose it.
const std::string kChooseRow19 = "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Enter ";

// PgUp leaves the form for the list unread, so `kQuit` can end the run from there.
TEST_F(NewThermistor, FormAsShown) {
    GuideRun r(kForm + "PgUp " + kQuit);
    EXPECT_TRUE(r.ended());
    const pc::Screen& s = r.after(kForm);
    EXPECT_EQ(cells(s, 2, 3, 35), "Thermistor manufacturer ? XYZ Corp.");
    EXPECT_EQ(s.at(2, 3).attr, 31);
    EXPECT_EQ(s.at(2, 29).attr, 112);  // the current field
    EXPECT_EQ(s.at(2, 68).attr, 112);  // 40 columns wide
    EXPECT_EQ(s.at(2, 69).attr, 31);
    EXPECT_EQ(cells(s, 4, 3, 17), "Part Number ? 123");
    // Part Number is not the current field, so its entry shows in 48 rather than the current
    // field's 112.
    EXPECT_EQ(s.at(4, 17).attr, 48);
    EXPECT_EQ(cells(s, 6, 3, 17), "Data file name ? ");
    EXPECT_EQ(cells(s, 7, 3, 52), "[File must have one temperature/resistance per line]");
    EXPECT_EQ(s.at(7, 3).attr, 23);
    EXPECT_EQ(cells(s, 8, 3, 10), "[With temp");
    EXPECT_NE(row(s, 0).find("Thermistor Coeffecient Calculation"), std::string::npos);
    EXPECT_EQ(s.at(0, 0).attr, 113);
    const std::string keys = glyph(179) + "ESC quit" + glyph(179) + "PgUp last screen" + glyph(179) + glyph(24) +
                             glyph(25) + " move" + glyph(179) + "Enter select" + glyph(179) + " ";
    EXPECT_EQ(row(s, 24).substr(0, keys.size()), keys);
}

// The expected figures come from the core fit of the same file, formatted by the same `format_lg`.
// The test checks that the guide shows that fit, not fixed numbers.
TEST_F(NewThermistor, FitShowsTheCoefficientsAndYesAppendsTheThermistor) {
    const tempnet::FitResult fit = tempnet::fit_thermistor("103at.tsv");
    ASSERT_TRUE(fit.ok);
    // Enter in the last field and F10 both start the calculation.
    for (const char* end : {"Enter", "F10"}) {
        // The first pass's Y appends a line, so the library is reset each pass. Without this, the
        // second pass would meet two added lines and row 19 would still be the first one.
        write_file("coeffcnt.dat", library_);
        const std::string fitted = kForm + "\"Semitec\" Enter \"103AT\" Enter \"103at.tsv\" " + end + " ";
        // Enter closes the coefficient box (any key does), then Y answers the save question.
        const std::string keys = fitted + "Enter Y ";
        GuideRun r(keys + kChooseRow19 + kQuit);
        ASSERT_FALSE(r.fatal) << r.fatal->message;
        EXPECT_TRUE(r.ended()) << end;
        const pc::Screen& info = r.after(fitted);
        EXPECT_TRUE(shows(info, "   Calculated Coeffecients")) << text(info);
        EXPECT_TRUE(shows(info, "      C[0] = " + tempnet::format_lg(fit.C0)));
        EXPECT_TRUE(shows(info, "      C[1] = " + tempnet::format_lg(fit.C1)));
        EXPECT_TRUE(shows(info, "      C[2] = " + tempnet::format_lg(fit.C2)));
        EXPECT_TRUE(shows(info, "   STD Res = " + tempnet::format_lg(fit.std_res)));
        EXPECT_TRUE(shows(info, " Press any key to continue..."));
        EXPECT_TRUE(shows(r.after(fitted + "Enter"), kSaveQuestion));
        // The one new line is at the very end, in the exact form `library_line` builds.
        EXPECT_EQ(read_file("coeffcnt.dat"),
                  library_ + tempnet::library_line(fit.C0, fit.C1, fit.C2, "Semitec", "103AT"));
        // The list that follows has it as its last row.
        EXPECT_TRUE(shows(r.after(keys), kListTitle));
        EXPECT_NE(row(r.after(keys + kChooseRow19), 0).find("Selected:  Semitec" + glyph(196) + glyph(196) + "103AT"),
                  std::string::npos);
        EXPECT_GE(r.p.bells, 1);
        // `screens_at_sleeps` holds the screen at each sleep, so the wait message must have been
        // on screen while the calculation paused.
        bool waited = false;
        for (const pc::Screen& s : r.p.screens_at_sleeps)
            waited = waited || shows(s, "  Calclating coefficient values, please wait ...");
        EXPECT_TRUE(waited);
    }
}

TEST_F(NewThermistor, AnyAnswerButYesLeavesTheLibraryAsItWas) {
    // Only Y saves. Lower-case n, a bare Enter and Esc all go back to the list with the library
    // untouched.
    for (const char* answer : {"N", "n", "Enter", "Esc"}) {
        // The two bare Enters keep the form's default maker and part, XYZ Corp. and 123.
        const std::string keys = kForm + "Enter Enter \"103at.tsv\" Enter Enter " + answer + " ";
        GuideRun r(keys + kQuit);
        EXPECT_TRUE(r.ended()) << answer;
        EXPECT_EQ(read_file("coeffcnt.dat"), library_) << answer;
        EXPECT_TRUE(shows(r.after(keys), kListTitle)) << answer;
    }
}

// Conditions the user can correct: a warning box, nothing saved, the
// program goes on.
TEST_F(NewThermistor, RefusalsAreShownAndNothingIsSaved) {
    // Three data lines is the least a fit takes, so this file has one too few.
    write_file("two.tsv", "25\t10000\n50\t3600\n");
    // Four identical points, so the resistances give the fit nothing to solve.
    write_file("flat.tsv", "25\t10000\n25\t10000\n25\t10000\n25\t10000\n");
    write_file("suffix.tsv", "25 10k\n50 3.588k\n0 32.65x\n");
    // Resistance that rises with temperature is refused as a PTC.
    write_file("ptc.tsv", "0 800\n25 1000\n50 1300\n100 2200\n");
    // Every temperature is above 200, which the guide takes for kelvin.
    write_file("kelvin.tsv", "273 32650\n298 10000\n323 3588\n");
    struct Case {
        const char* name;
        std::string entries;  // from the form's first field to its end
        std::string warning;
        std::string after;    // what the key after the warning meets
    } cases[] = {
        {"missing data file", "Enter Enter \"missing.tsv\" Enter ", "Can not open file missing.tsv", "Data file name ? "},
        {"two data lines", "Enter Enter \"two.tsv\" Enter ", "Only 2 data lines found: at least 3 are needed", kListTitle},
        {"singular data", "Enter Enter \"flat.tsv\" Enter ", "The resistances do not vary enough", kListTitle},
        {"an unreadable suffix", "Enter Enter \"suffix.tsv\" Enter ",
         "Line 3: cannot read \"32.65x\" as ohms (write 10000, 10k, 4k7 or 1.2M)", kListTitle},
        {"a PTC", "Enter Enter \"ptc.tsv\" Enter ", "Resistance rises with temperature: a PTC? The model is for NTCs", kListTitle},
        {"kelvin", "Enter Enter \"kelvin.tsv\" Enter ", "All temperatures above 200: kelvin? Give degrees C, then ohms", kListTitle},
        {"bar in the maker", "\"A|B\" Enter Enter \"103at.tsv\" Enter ", "must not hold the character |",
         "Thermistor manufacturer ? A|B"},
        {"bar in the part", "Enter \"1|2\" Enter \"103at.tsv\" Enter ", "must not hold the character |",
         "Part Number ? 1|2"},
    };
    for (const Case& c : cases) {
        const std::string keys = kForm + c.entries;
        // After the warning: Esc, Continue leads to the list from either place.
        GuideRun r(keys + "Enter Esc " + (c.after == kListTitle ? "Right Enter" : "Enter " + kQuit));
        ASSERT_FALSE(r.fatal) << c.name << ": " << r.fatal->message;
        EXPECT_TRUE(r.ended()) << c.name;
        const pc::Screen& warning = r.after(keys);
        EXPECT_TRUE(shows(warning, " WARNING ... ")) << c.name << "\n" << text(warning);
        EXPECT_TRUE(shows(warning, c.warning)) << c.name << "\n" << text(warning);
        // A missing file or a `|` in a name sends the key back to the form with the entry still
        // typed. The other refusals go on to the list.
        EXPECT_TRUE(shows(r.after(keys + "Enter"), c.after)) << c.name << "\n" << text(r.after(keys + "Enter"));
        EXPECT_GE(r.p.bells, 1) << c.name;  // the warning's bell
        EXPECT_EQ(read_file("coeffcnt.dat"), library_) << c.name;
        // No screen of the run ever asks to save, not only the last one.
        for (const pc::Screen& s : r.p.screens_at_keys) EXPECT_FALSE(shows(s, kSaveQuestion)) << c.name;
    }
}

// A spreadsheet's export: a header, semicolons, kilo-ohms with their unit.
TEST_F(NewThermistor, ATableInKiloOhmsFitsAsInOhms) {
    // Two tables of the same curve: one in plain ohms with tabs, one with a header, semicolons and
    // kilo-ohms carrying a unit after each value.
    std::string ohms = "T;R\n", kilo = "Temperature;Resistance\n";
    for (const double t : {-20.0, 0.0, 25.0, 50.0, 85.0}) {
        // Five points from the same coefficients as the worked example, from -20 to 85 °C.
        const double r = tempnet::thermistor_res({1.129148e-3, 2.34125e-4, 8.76741e-8}, t);
        ohms += tempnet::format_g(t, 6) + "\t" + tempnet::format_g(r, 9) + "\n";
        kilo += tempnet::format_g(t, 6) + ";" + tempnet::format_g(r / 1000, 9) + " k\xCE\xA9\n";
    }
    write_file("ohms.tsv", ohms);
    write_file("kilo.csv", kilo);
    // The plain-ohms file's fit is the expectation. The kilo file matches it only if each value is
    // read as kilo-ohms, that is, multiplied by 1000.
    const tempnet::FitResult fit = tempnet::fit_thermistor("ohms.tsv");
    ASSERT_TRUE(fit.ok) << fit.reason;
    const std::string fitted = kForm + "Enter Enter \"kilo.csv\" Enter ";
    // Enter closes the coefficients, N declines the save, and Esc then Right Enter leave from the
    // list.
    GuideRun r(fitted + "Enter N Esc Right Enter");
    ASSERT_FALSE(r.fatal) << r.fatal->message;
    const pc::Screen& info = r.after(fitted);
    EXPECT_TRUE(shows(info, "      C[0] = " + tempnet::format_lg(fit.C0))) << text(info);
    EXPECT_TRUE(shows(info, "      C[2] = " + tempnet::format_lg(fit.C2))) << text(info);
    EXPECT_EQ(read_file("coeffcnt.dat"), library_);
}

// PgUp from the data file field opens no file. A read of `missing.tsv` would have warned with a
// bell, so zero bells shows it was skipped.
TEST_F(NewThermistor, PgUpReadsNoFileAndReopeningKeepsTheDataFileName) {
    const std::string typed = kForm + "\"Foo\" Enter \"Bar\" Enter \"missing.tsv\" ";
    GuideRun r(typed + "PgUp F10 PgUp " + kQuit);
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(r.p.bells, 0);
    EXPECT_TRUE(shows(r.after(typed + "PgUp"), kListTitle));
    const pc::Screen& again = r.after(typed + "PgUp F10");
    // On reopening, maker and part are back to their defaults while the data file name is kept.
    EXPECT_EQ(cells(again, 2, 29, 9), "XYZ Corp.");
    EXPECT_EQ(cells(again, 4, 17, 4), "123 ");
    EXPECT_EQ(cells(again, 6, 20, 11), "missing.tsv");
}

// The path is longer than its field, so it scrolls as typed. The whole path must still reach the
// fit, shown by the saved line naming `Long` and `Path`.
TEST_F(NewThermistor, ALongDataFileNameScrollsInItsField) {
    fs::create_directories("a folder with a rather long name/and another level");
    const std::string path = "a folder with a rather long name/and another level/103at.tsv";
    fs::copy_file("103at.tsv", path);
    const std::string keys = kForm + "\"Long\" Enter \"Path\" Enter \"" + path + "\" Enter ";
    GuideRun r(keys + "Enter Y " + kQuit);
    EXPECT_TRUE(r.ended());
    EXPECT_TRUE(shows(r.after(keys), "Calculated Coeffecients"));
    EXPECT_NE(read_file("coeffcnt.dat").find("|Long|Path\n"), std::string::npos);
}

}  // namespace
