// The thermistor list: its windows, rows, scrolling, keys and library errors.
#include "thermistor/list_screen.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include "sequence_fixture.h"
#include "shell/bars.h"

using namespace seq_test;

namespace {

class ListScreen : public GuideFolder {
protected:
    // Runs the list alone over the background; the screen at its first key
    // is kept in `shown`.
    int choose(const std::string& keys) {
        p = std::make_unique<pc::ScriptedPlatform>(keys);
        g = std::make_unique<guide::Guide>(*p);
        guide::open_background(*g);
        const int code = guide::choose_thermistor(*g);
        if (!p->screens_at_keys.empty()) shown = p->screens_at_keys.front();
        return code;
    }
    std::unique_ptr<pc::ScriptedPlatform> p;
    std::unique_ptr<guide::Guide> g;
    pc::Screen shown;
};

// The title window's frame: 6 rows inside, 42 columns, centred; the list
// 3 rows below and 1 column right of the title's interior.
constexpr int kTop = 9, kLeft = 19, kBottom = 16, kRight = 62, kListRow = 13, kListCol = 21;

TEST_F(ListScreen, TitleWindowAndRowsAsShown) {
    EXPECT_EQ(choose("Esc"), 0);
    EXPECT_EQ(cells(shown, kTop, kLeft, 1), glyph(218));
    EXPECT_EQ(cells(shown, kTop, kRight, 1), glyph(191));
    EXPECT_EQ(cells(shown, kBottom, kLeft, 1), glyph(192));
    EXPECT_EQ(cells(shown, kBottom, kRight, 1), glyph(217));
    EXPECT_EQ(cells(shown, kTop, 29, 23), " Available Thermistors ");
    EXPECT_EQ(cells(shown, 10, 20, 24), "Manufacturer   Part Name");
    EXPECT_EQ(shown.at(10, 20).attr, 63);
    EXPECT_EQ(shown.at(kTop, kLeft).attr, 62);
    // The title window's shadow.
    EXPECT_EQ(shown.at(kBottom + 1, kLeft + 1).attr, 8);
    EXPECT_EQ(cells(shown, kListRow, kListCol, 40), "Generic        10K3 classic 10k         ");
    EXPECT_EQ(shown.at(kListRow, kListCol).attr, 112);  // the current row
    EXPECT_EQ(cells(shown, kListRow + 1, kListCol, 40), "Murata         NCP15XH103               ");
    EXPECT_EQ(shown.at(kListRow + 1, kListCol).attr, 7);
    // The scroll bar along the right edge, list continuing below.
    EXPECT_EQ(cells(shown, kListRow + 3, kListCol + 40, 1), glyph(31));
    EXPECT_EQ(shown.at(kListRow + 3, kListCol + 40).attr, 19);
    // Bars.
    EXPECT_NE(row(shown, 0).find("Thermistor Configuration Guide"), std::string::npos);
    const std::string keys = glyph(179) + "ESC quit" + glyph(179) + "PgUp last screen" + glyph(179) + glyph(24) +
                             glyph(25) + " move" + glyph(179) + "F10 add thermistor" + glyph(179) + "Enter select" +
                             glyph(179) + "F3 R25, B" + glyph(179) + " ";
    EXPECT_EQ(row(shown, 24).substr(0, keys.size()), keys);
    EXPECT_EQ(shown.at(24, 1).attr, 63);
    EXPECT_EQ(shown.at(24, 5).attr, 48);
}

TEST_F(ListScreen, TheFourRowListScrolls) {
    EXPECT_EQ(choose("Down Down Down Down Enter"), 5);
    const pc::Screen& last = p->screens_at_keys.back();
    EXPECT_EQ(cells(last, kListRow, kListCol, 25), "Murata         NCP15XH103");
    EXPECT_EQ(cells(last, kListRow + 3, kListCol, 25), "Murata         NCP03WF104");
    EXPECT_EQ(last.at(kListRow + 3, kListCol).attr, 112);
    EXPECT_EQ(cells(last, kListRow, kListCol + 40, 1), glyph(30));  // more above
}

TEST_F(ListScreen, KeysEndTheList) {
    struct Case {
        const char* keys;
        int code;
    } cases[] = {
        {"Esc", 0},
        {"F10", 0x4400},
        {"PgUp", 0x4900},
        {"Down F10", 0x4400},
        {"PgDn Enter", 1},  // PgDn does not page the list
        {"PgDn PgDn Down Enter", 2},
        {"Down Down Up Enter", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose(c.keys), c.code) << c.keys;
        EXPECT_EQ(p->keys_left(), 0u) << c.keys;
        EXPECT_EQ(g->library.size(), 18u);
    }
}

// F3 tells a 10k part from a 100k one: the highlighted part's R25 and B25/85
// in a box; any key closes it and the list goes on where it was.
TEST_F(ListScreen, F3ShowsTheHighlightedPartsR25AndBeta) {
    struct Case {
        const char* keys;
        const char* name;
        double r25, beta;  // the data sheet's figures
    } cases[] = {
        {"Down F3 \"x\" Enter", "Murata NCP15XH103", 10000, 3435},
        {"Down Down Down Down F3 \"x\" Enter", "Murata NCP03WF104", 100000, 4311},
    };
    for (const Case& c : cases) {
        const int down = static_cast<int>(std::string(c.keys).find("F3") / 5);
        EXPECT_EQ(choose(c.keys), down + 1) << c.keys;
        const pc::Screen& box = p->screens_at_keys.at(static_cast<std::size_t>(down + 1));
        std::string all;
        for (int r = 0; r < 25; ++r) all += row(box, r) + "\n";
        EXPECT_NE(all.find(c.name), std::string::npos) << all;
        const std::size_t r25_at = all.find("R25    = "), beta_at = all.find("B25/85 = ");
        ASSERT_NE(r25_at, std::string::npos) << all;
        ASSERT_NE(beta_at, std::string::npos) << all;
        EXPECT_NEAR(std::stod(all.substr(r25_at + 9, 12)), c.r25, c.r25 * 0.01) << c.name;
        EXPECT_NEAR(std::stod(all.substr(beta_at + 9, 8)), c.beta, 20) << c.name;
        // The box gone, the list is as it was before F3.
        const pc::Screen& after = p->screens_at_keys.at(static_cast<std::size_t>(down + 2));
        const pc::Screen& before = p->screens_at_keys.at(static_cast<std::size_t>(down));
        for (int r = 0; r < 25; ++r) EXPECT_EQ(row(after, r), row(before, r)) << c.name << " row " << r;
    }
}

TEST_F(ListScreen, TitleIsSixRowsHighWhateverTheNumberOfThermistors) {
    for (const char* lib : {"1|2|3|A|B\n", "1|2|3|A|B\n1|2|3|C|D\n\n1|2|3|E|F\n"}) {
        write_file("coeffcnt.dat", lib);
        EXPECT_EQ(choose("Enter"), 1);
        EXPECT_EQ(cells(shown, kTop, kLeft, 1), glyph(218)) << lib;
        EXPECT_EQ(cells(shown, kBottom, kLeft, 1), glyph(192)) << lib;
        EXPECT_EQ(cells(shown, kListRow, kListCol, 16), "A              B");
    }
}

TEST_F(ListScreen, NamesAreShownAsTheyAre) {
    write_file("coeffcnt.dat", "1|2|3|@a[20]Odd [x]|%s 50%\n");
    EXPECT_EQ(choose("Enter"), 1);
    EXPECT_EQ(cells(shown, kListRow, kListCol, 21), "@a[20]Odd [x]  %s 50%");
}

TEST_F(ListScreen, ControlCharactersInNamesShowAsQuestionMarks) {
    write_file("coeffcnt.dat", "1|2|3|Esc\x1b[2J|C1\xc2\x9b" "1m \xc3\x9c\x7f\n");
    EXPECT_EQ(choose("Enter"), 1);
    EXPECT_EQ(cells(shown, kListRow, kListCol, 23), "Esc?[2J        C1?1m \xc3\x9c?");
    EXPECT_EQ(g->library[0].maker_name, "Esc\x1b[2J");  // the names themselves are kept
}

TEST_F(ListScreen, RowsWiderThanTheScreenAreCutToFitIt) {
    const std::string maker(49, 'M'), part(40, 'P');
    write_file("coeffcnt.dat", "1|2|3|Generic|10K3\n1|2|3|" + maker + "|" + part + "\n");
    EXPECT_EQ(choose("Down Enter"), 2);
    // A 75-column list: the title window's frame from column 1 to 79.
    EXPECT_EQ(cells(shown, kTop, 1, 1), glyph(218));
    EXPECT_EQ(cells(shown, kTop, 79, 1), glyph(191));
    EXPECT_EQ(cells(shown, kTop + 1, 2, 24), "Manufacturer   Part Name");
    EXPECT_EQ(cells(shown, kListRow, 3, 19), "Generic        10K3");
    const pc::Screen& last = p->screens_at_keys.back();
    EXPECT_EQ(cells(last, kListRow + 1, 3, 75), maker + part.substr(0, 26));
    EXPECT_EQ(last.at(kListRow + 1, 77).attr, 112);
    EXPECT_EQ(last.at(kListRow + 1, 78).attr, 19);  // the scroll bar
    // A row that fits is not cut: names of 15 and 25 columns and more.
    write_file("coeffcnt.dat", "1|2|3|" + std::string(20, 'M') + "|" + std::string(30, 'P') + "\n");
    EXPECT_EQ(choose("Enter"), 1);
    EXPECT_EQ(cells(shown, kListRow, 16, 50), std::string(20, 'M') + std::string(30, 'P'));
}

TEST_F(ListScreen, AnEmptyLibraryStillTakesTheListKeys) {
    write_file("coeffcnt.dat", "\n");
    EXPECT_EQ(choose("Enter Down F10"), 0x4400);
    EXPECT_EQ(choose("Esc"), 0);
    EXPECT_EQ(choose("a PgUp"), 0x4900);
    EXPECT_TRUE(g->library.empty());
}

TEST_F(ListScreen, LibraryErrorsEndTheProgramOnStandardError) {
    struct Case {
        const char* file;  // nullptr: no library file
        const char* message;
    } cases[] = {
        {nullptr, "Can't open file coeffcnt.dat\n"},
        {"1|2|3|A|B\n\n1|2|3|A|B|\n", "Wrong number of fields for line 2 of coeffcnt.dat file\nFound 6 fields\n"},
        // Lines of blanks are skipped; a CR alone ends a line.
        {"1|2|3|A|B\r   \r\t\n1|2|3\r", "Wrong number of fields for line 2 of coeffcnt.dat file\nFound 3 fields\n"},
    };
    for (const Case& c : cases) {
        fs::remove("coeffcnt.dat");
        if (c.file) write_file("coeffcnt.dat", c.file);
        try {
            choose("Enter");
            ADD_FAILURE() << "no exit for " << (c.file ? c.file : "a missing file");
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_TRUE(e.to_stderr);
            if (c.file) {
                EXPECT_EQ(e.message, c.message);
                continue;
            }
            // The guide's message, then one line naming the shipped library.
            const std::string first = c.message;
            EXPECT_EQ(e.message.substr(0, first.size()), first);
            const std::string hint = e.message.substr(first.size());
            // Run from the build tree: the source tree's copy, which exists.
            EXPECT_NE(hint.find("data/coeffcnt.dat"), std::string::npos) << hint;
            EXPECT_NE(hint.find("cp "), std::string::npos) << hint;
            EXPECT_EQ(std::count(hint.begin(), hint.end(), '\n'), 1) << hint;
        }
    }
}

// A library that another program keeps locked: after a few seconds the
// guide says which file in a box, then ends with status 1 and the same
// sentence on standard error.
TEST_F(ListScreen, LockedLibraryIsNamedInABoxAndEndsTheProgram) {
    const int holder = ::open("coeffcnt.dat", O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const std::string sentence = "coeffcnt.dat is locked by another program; gave up after 5 seconds";
    try {
        choose("Enter");
        ADD_FAILURE() << "no exit for a locked library";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_TRUE(e.to_stderr);
        EXPECT_EQ(e.message, sentence + "\n");
    }
    ::close(holder);
    // The screen at the box's key.
    ASSERT_FALSE(p->screens_at_keys.empty());
    EXPECT_TRUE(shows(p->screens_at_keys.front(), sentence)) << pc::screen_text(p->screens_at_keys.front());
}

}  // namespace
