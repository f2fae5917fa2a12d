// The file chooser and the report writing, in a private working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "design/report_screen.h"
#include "result_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace result_test;

// Every saving test compares against this file, read from the source tree, byte for byte.
std::string expected_report() { return read_file(fs::path(TEMPNET_SOURCE_DIR) / "tests/data/worked_example_report.txt"); }

// This collects the names of all entries in the working folder, directories included. A set makes
// comparisons independent of iteration order.
std::set<std::string> folder_names() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

// A worked example ready for saving, in its own working folder.
struct Save : WorkFolder, Example {
    // write_report's result is used as given: the tests expect 1 when a file was saved and 0 when
    // none was.
    explicit Save(const std::string& keys) : Example(keys, true) {}
    int write() { return guide::write_report(g); }
    // Every screen captured so far in this fixture is scanned. Once the question has appeared,
    // later calls keep returning true, which the two-save tests rely on.
    bool asked_overwrite() const {
        for (const auto& s : p.screens_at_keys)
            if (shows(s, "already exists.")) return true;
        return false;
    }
};

TEST(FileChooser, ListsTheFolderInItsWindow) {
    WorkFolder folder;
    // "a#b" sorts before "b.txt" and "notes", and the directory "sub" must not be listed at all.
    for (const char* name : {"notes", "b.txt", "a#b"}) write_file(name, "x");
    fs::create_directory("sub");
    Example f("Esc");
    std::string name;
    guide::choose_file(f.g, name);
    // at(0) is the screen when the first key, Esc, was read, with both windows still open.
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    // Title window 30 x 12 centred; the list 3 rows below and one column
    // right of its interior's corner, its last row on the frame's bottom line.
    EXPECT_TRUE(shell_test::frame_at(s, 6, 25, 19, 56));
    EXPECT_EQ(cells(s, 6, 26, 29), " Enter or Choose a File Name ");
    EXPECT_EQ(cells(s, 10, 27, 12), "File Name : ");
    EXPECT_EQ(s.at(10, 39).attr, 19);  // the name field is current
    EXPECT_EQ(cells(s, 11, 27, 1), cp(196));
    EXPECT_EQ(cells(s, 13, 27, 15), "   Files Found ");
    EXPECT_EQ(cells(s, 14, 27, 24), "1  a#b                  ");
    EXPECT_EQ(cells(s, 15, 27, 24), "2  b.txt                ");
    EXPECT_EQ(cells(s, 16, 27, 24), "3  notes                ");
    EXPECT_EQ(s.at(15, 27).attr, 49);
    EXPECT_EQ(cells(s, 10, 51, 1), cp(178));  // scroll bar
    EXPECT_EQ(cells(s, 19, 51, 1), cp(178));
    const std::string corner = cp(192) + cp(196), rest = cp(196) + cp(196) + cp(196) + cp(196) + cp(217);
    // The frame's bottom line on row 19 carries the list's last row and the scroll bar's end.
    EXPECT_EQ(cells(s, 19, 25, 32), corner + std::string(24, ' ') + cp(178) + rest);
    EXPECT_FALSE(shows(s, "sub"));
    EXPECT_EQ(cells(s, 24, 0, 51), cp(179) + "ESC quit" + cp(179) + "PgUp PgDn fast move" + cp(179) + cp(24) + cp(25) +
                                       " move" + cp(179) + "Enter select" + cp(179));
    EXPECT_FALSE(shows(f.screen(), "Enter or Choose"));  // both windows closed
    // Listing the folder runs no external command.
    EXPECT_TRUE(f.p.commands.empty());
}

TEST(FileChooser, EnterCopiesAListedNameAndASecondEnterTakesIt) {
    struct Case { const char* keys; const char* name; };
    // Down moves from the name field into the list, the first Enter copies the entry and the
    // second takes it. A copied name replaces typed text such as "x".
    for (const Case& c : {Case{"Down Enter Enter", "a#b"}, Case{"Down Down Enter Enter", "b.txt"},
                           Case{"Enter \"new.rpt\" Enter", "new.rpt"},  // Enter on an empty field does nothing
                           Case{"\"x\" Down Down Enter Enter", "b.txt"}, Case{"\"typed\" Esc", "typed"},
                           Case{"Down Down Esc", ""}}) {
        WorkFolder folder;
        for (const char* name : {"b.txt", "a#b"}) write_file(name, "x");
        Example f(c.keys);
        std::string name;
        EXPECT_EQ(guide::choose_file(f.g, name), c.name) << c.keys;
        EXPECT_EQ(name, c.name) << c.keys;
        // No keys may be left over: the chooser reads exactly the keys of each case.
        EXPECT_EQ(f.p.keys_left(), 0u) << c.keys;
    }
    WorkFolder folder;
    write_file("b.txt", "x");
    Example f("Down Enter Enter");
    std::string name;
    guide::choose_file(f.g, name);
    // After the first Enter the name stands in the field, which is current.
    EXPECT_EQ(cells(f.p.screens_at_keys.at(2), 10, 39, 12), "b.txt       ");
    EXPECT_EQ(f.p.screens_at_keys.at(2).at(10, 39).attr, 19);
}

TEST(FileChooser, LineBreakInANameKeepsTheListRows) {
    WorkFolder folder;
    // A line feed in a file name is drawn as a single cell, so each entry stays on its own row.
    for (const char* name : {"a\nb", "c.txt"}) write_file(name, "x");
    Example f("Down Enter Enter");
    std::string name;
    EXPECT_EQ(guide::choose_file(f.g, name), "a\nb");
    const pc::Screen& s = f.p.screens_at_keys.at(0);
    EXPECT_EQ(cells(s, 14, 27, 24), "1  a" + cp(10) + "b                  ");
    EXPECT_EQ(cells(s, 15, 27, 24), "2  c.txt                ");
}

TEST(FileChooser, WindowsThatCannotBeCreatedEndTheGuide) {
    // The wait box comes first, then the title window, then the list.
    struct Case { bool buffer; int nth; const char* message; };
    // Counting windows in creation order, the title is the second and the list the third. Failures
    // are placed relative to what the fixture has already created.
    for (const Case& c : {Case{true, 2, "Error -- unable to open file screen's title menu.\n"},
                          Case{false, 2, "Error -- unable to open file-screen's title sed.\n"},
                          Case{true, 3, "Error -- unable to open file-screen menu\n"},
                          Case{false, 3, "Error -- unable to open file-screen sed\n"}}) {
        WorkFolder folder;
        Example f("Esc");
        if (c.buffer) f.g.kit.fail_buffer_at = f.g.kit.buffers_created + c.nth;
        else f.g.kit.fail_window_at = f.g.kit.windows_created + c.nth;
        std::string name;
        try {
            guide::choose_file(f.g, name);
            ADD_FAILURE() << "no exit: " << c.message;
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.message, c.message);
            // The exit message goes to standard output, not to stderr.
            EXPECT_FALSE(e.to_stderr);
        }
    }
}

TEST(FileChooser, LongNamesScrollInTheTwelveColumnField) {
    const std::string long_name = "charger-network-for-the-4-cell-pack.txt";
    // The name has 39 characters but the field shows 12, so its visible tail shows the field
    // scrolls with the cursor.
    Save f("\"" + long_name + "\" Enter");
    EXPECT_EQ(f.write(), 1);
    EXPECT_EQ(read_file(long_name), expected_report());
    const std::string shown = cells(f.p.screens_at_keys.back(), 10, 39, 12);
    EXPECT_NE(shown.find("pack.txt"), std::string::npos) << shown;
}

TEST(WriteReport, WritesTheWorkedExampleReport) {
    Save f("\"design.rpt\" Enter");
    EXPECT_EQ(f.write(), 1);
    EXPECT_EQ(read_file("design.rpt"), expected_report());
    EXPECT_EQ(f.p.bells, 0);
    EXPECT_FALSE(f.asked_overwrite());
}

TEST(WriteReport, EscWritesWithTheNameTheFieldHolds) {
    Save f("\"esc.rpt\" Esc");
    EXPECT_EQ(f.write(), 1);
    EXPECT_EQ(read_file("esc.rpt"), expected_report());
}

TEST(WriteReport, ExistingFileIsReplacedOnlyAfterTheQuestion) {
    struct Case { const char* existing; const char* keys; int result; bool asked; const char* existing_after; };
    // The question's first Enter picks Cancel and Right moves to Override. Esc leaves the question
    // open, so the Enter after it still cancels.
    for (const Case& c : {Case{"rep.txt", "\"rep.txt\" Enter Enter", 0, true, "old"},               // Cancel
                          Case{"rep.txt", "\"rep.txt\" Enter Right Enter", 1, true, nullptr},      // Override
                          Case{"rep.txt", "Down Enter Enter Right Enter", 1, true, nullptr},       // chosen from the list
                          Case{"rep.txt", "\"rep.txt\" Enter Esc Enter", 0, true, "old"},          // Esc is ignored
                          Case{"REP.TXT", "\"rep.txt\" Enter", 1, false, "old"}}) {                // another file here
        Save f(c.keys);
        // The file is created after the fixture's folder but before the chooser lists it, so "Down
        // Enter" can pick it as the only entry.
        write_file(c.existing, "old");
        EXPECT_EQ(f.write(), c.result) << c.keys;
        EXPECT_EQ(f.asked_overwrite(), c.asked) << c.keys;
        // A null existing_after means the old file was replaced by the report.
        EXPECT_EQ(read_file(c.existing), c.existing_after ? c.existing_after : expected_report()) << c.keys;
        if (!c.asked) {
            EXPECT_EQ(read_file("rep.txt"), expected_report());
        }
        EXPECT_EQ(f.p.keys_left(), 0u) << c.keys;
    }
}

TEST(WriteReport, SecondSaveWithTheSameNameAsksBeforeOverwriting) {
    // One key string serves both writes. The second write finds twice.rpt already there, and Right
    // Enter overrides it.
    Save f("\"twice.rpt\" Enter \"twice.rpt\" Enter Right Enter");
    EXPECT_EQ(f.write(), 1);
    EXPECT_FALSE(f.asked_overwrite());
    EXPECT_EQ(f.write(), 1);
    EXPECT_TRUE(f.asked_overwrite());
    EXPECT_TRUE(shows(f.p.screens_at_keys.back(), "   twice.rpt"));
    EXPECT_EQ(read_file("twice.rpt"), expected_report());
}

TEST(WriteReport, AUsersTmpFileSurvivesAndNoCommandRuns) {
    // Typing after the copied name replaces it, so the report goes to "report". The folder then
    // holds exactly that file and tmp, with tmp untouched.
    Save f("Down Enter \"report\" Enter");
    write_file("tmp", "my own notes\n");
    EXPECT_EQ(f.write(), 1);
    EXPECT_TRUE(shows(f.p.screens_at_keys.at(0), "1  tmp"));
    EXPECT_EQ(read_file("tmp"), "my own notes\n");
    EXPECT_EQ(folder_names(), (std::set<std::string>{"report", "tmp"}));
    EXPECT_TRUE(f.p.commands.empty());
}

TEST(WriteReport, NameThatCannotBeOpenedGetsTheWarningAndNothingIsSaved) {
    struct Case { const char* keys; const char* shown; };
    // The cases are a directory, a path through a missing folder, and an empty name from Esc. The
    // trailing "a" dismisses the warning.
    for (const Case& c : {Case{"\"adir\" Enter a", "Error .. cann't open file [adir] for output."},
                          Case{"\"no/such.rpt\" Enter a", "Error .. cann't open file [no/such.rpt] for output."},
                          Case{"Esc a", "Error .. cann't open file [] for output."}}) {
        Save f(c.keys);
        fs::create_directory("adir");
        EXPECT_EQ(f.write(), 0) << c.keys;
        EXPECT_EQ(f.p.bells, 1) << c.keys;
        EXPECT_FALSE(f.asked_overwrite()) << c.keys;
        EXPECT_TRUE(shows(f.p.screens_at_keys.back(), c.shown)) << c.keys;
        EXPECT_TRUE(shows(f.p.screens_at_keys.back(), "WARNING")) << c.keys;
        // Nothing new appears in the folder, not even a partial file.
        EXPECT_EQ(folder_names(), (std::set<std::string>{"adir"})) << c.keys;
        EXPECT_EQ(f.p.keys_left(), 0u) << c.keys;
    }
}

TEST(WriteReport, WriteErrorIsReportedAndNothingCountsAsSaved) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // /dev/full opens but fails every write; because it exists, Right Enter answers the overwrite
    // question first.
    Save f("\"/dev/full\" Enter Right Enter a");
    EXPECT_EQ(f.write(), 0);
    EXPECT_EQ(f.p.bells, 1);
    EXPECT_TRUE(shows(f.p.screens_at_keys.back(), "/dev/full"));
    EXPECT_TRUE(shows(f.p.screens_at_keys.back(), "WARNING"));
}

TEST(ListDirectory, RegularFilesSortedByNameAtMostFiveHundred) {
    WorkFolder folder;
    // This writes 501 files, f1000 to f1500, in reverse order, plus one directory. The list is
    // sorted and holds the first 500 regular files, so f1500 is left out.
    for (int k = 500; k >= 0; --k) write_file("f" + std::to_string(1000 + k), "");
    fs::create_directory("a-folder");
    const std::vector<std::string> names = guide::list_directory();
    ASSERT_EQ(names.size(), 500u);
    EXPECT_EQ(names.front(), "f1000");
    EXPECT_EQ(names.back(), "f1499");
    // The folder then holds 501 files and 1 directory: listing neither adds nor removes anything.
    EXPECT_EQ(folder_names().size(), 502u);  // nothing made or removed
}

TEST(ListDirectory, FullFolderStillOpensTheChooser) {
    WorkFolder folder;
    // With 520 files, more than the list holds, the chooser still opens, and paging plus two
    // Enters returns a listed name.
    for (int k = 0; k < 520; ++k) write_file("r" + std::to_string(1000 + k), "");
    Example f("PgDn PgDn Enter Enter");
    std::string name;
    EXPECT_EQ(guide::choose_file(f.g, name).substr(0, 1), "r");
}

}  // namespace

TEST(WriteReport, TheFileNameIsKeptForTheNextSave) {
    // Esc after an earlier save takes the earlier name, which now exists.
    Save f("\"keep.rpt\" Enter Esc Right Enter");
    EXPECT_EQ(f.write(), 1);
    EXPECT_FALSE(f.asked_overwrite());
    EXPECT_EQ(f.write(), 1);
    EXPECT_TRUE(f.asked_overwrite());
    EXPECT_EQ(f.g.report_name, "keep.rpt");
    EXPECT_EQ(read_file("keep.rpt"), expected_report());
}
