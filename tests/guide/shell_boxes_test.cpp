// Message and question boxes, their hooks, the timed wait and the failures
// of the boxes and fixed screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/utf8.h"
#include "shell/boxes.h"
#include "shell/fixed_screens.h"
#include "shell_test_util.h"

using namespace shell_test;

namespace {

// The screen as it was when the box read its first key.
const pc::Screen& at_first_key(Fixture& f) { return f.p.screens_at_keys.at(0); }

// Width 44 centres the box at column (80 - 44) / 2 = 18, and height 5 puts it at row (25 - 5) / 2
// = 10. The text then starts at column 18 + 1 + 2 = 21 on row 13, and the title starts at 19 + (44
// - 10) / 2 = 36.
TEST(ShellBoxes, WaitBoxIsAsWideAsItsTextAndStaysOpen) {
    Fixture f;
    guide::wait_box_open(f.g, std::string(40, 'x'), 62, 48);
    ASSERT_NE(f.g.message_window, nullptr);
    kit::Window& w = *f.g.message_window;
    EXPECT_EQ(kit::get_width(w), 44);  // column 2, the text, two spaces
    EXPECT_EQ(kit::get_height(w), 5);
    EXPECT_EQ(w.row, 10);
    EXPECT_EQ(w.col, 18);
    const pc::Screen& s = f.screen();
    EXPECT_EQ(cells(s, 13, 21, 40), std::string(40, 'x'));
    EXPECT_EQ(s.at(13, 21).attr, 62);
    EXPECT_EQ(cells(s, 10, 36, 10), " WAIT ... ");
    EXPECT_EQ(s.at(10, 18).attr, 48);
    // The frame covers rows 10 to 16, so the shadow lies on row 17, in colour 8.
    EXPECT_EQ(s.at(17, 40).attr, 8);  // shadow on the background

    // Closing clears message_window and restores what the box covered, so its text is gone.
    guide::wait_box_close(f.g);
    EXPECT_EQ(f.g.message_window, nullptr);
    EXPECT_FALSE(shows(f.screen(), "xxxx"));
}

TEST(ShellBoxes, WarningPromptIsCentredUnderTheText) {
    struct Case {
        int length;
        int prompt_column;
    };
    // 2 + (length - 28) / 2; shorter texts than the prompt start it under the text
    for (const Case& c : {Case{52, 14}, Case{28, 2}, Case{29, 2}, Case{31, 3}, Case{60, 18}, Case{10, 2}}) {
        Fixture f("a");
        guide::warning_box(f.g, std::string(static_cast<std::size_t>(c.length), 'w'), 52, 52);
        const pc::Screen& s = at_first_key(f);
        // A box is at least wide enough for the 28-character prompt at its column. For example,
        // length 10 gives max(14, 2 + 28) = 30.
        const int width = std::max(c.length + 4, c.prompt_column + 28);
        const int top = (25 - 5) / 2, left = (80 - width) / 2;
        // The prompt is on the fifth interior row, below the frame's top edge. For length 52 the
        // width is 56 and left is 12, so the prompt starts at 12 + 1 + 14 = 27.
        EXPECT_EQ(cells(s, top + 1 + 4, left + 1 + c.prompt_column, 28), "Press any key to continue...") << c.length;
        EXPECT_EQ(cells(s, top, left + 1 + (width - 13) / 2, 13), " WARNING ... ") << c.length;
        // The box reads exactly one key, whatever it is.
        EXPECT_EQ(f.p.keys_left(), 0u);
        EXPECT_FALSE(shows(f.screen(), "Press any key"));  // closed after the key
    }
}

TEST(ShellBoxes, MessageTextKeepsItsNewlinesAndShowsMarkupLiterally) {
    Fixture f("a");
    // The brackets and the @ in the text appear cell for cell, and the trailing newline does not
    // stop the line from matching.
    guide::warning_box(f.g, "Error .. cann't open file [@p[0,0]x] for output.\n", 20, 20);
    EXPECT_TRUE(shows(at_first_key(f), "Error .. cann't open file [@p[0,0]x] for output."));
}

TEST(ShellBoxes, InfoBoxTakesTheCallersSizeAndHasNoTitle) {
    Fixture f("Enter");
    guide::info_box(f.g, "R25 = 10000", 10, 30, 62, 48);
    const pc::Screen& s = at_first_key(f);
    // The caller's 10 rows by 30 columns are the interior, so the frame spans from (7, 25) to (18,
    // 56).
    const int top = (25 - 10) / 2, left = (80 - 30) / 2;
    EXPECT_TRUE(frame_at(s, top, left, top + 11, left + 31));
    EXPECT_EQ(cells(s, top, left + 1, 30), [] {
        std::string line;
        for (int k = 0; k < 30; ++k) line += cp(196);
        return line;
    }());
    // Both the text and the prompt are indented by two cells inside the frame. The prompt's first
    // cell is a space.
    EXPECT_EQ(cells(s, top + 3, left + 3, 11), "R25 = 10000");
    EXPECT_EQ(cells(s, top + 5, left + 1, 29), " Press any key to continue...");
}

TEST(ShellBoxes, YesNoBoxAnswersOnlyToY) {
    struct Case {
        const char* key;
        int answer;
    };
    // Only Y or y answers 1. Every other key, including Enter, Esc and function keys, answers 0
    // after one key.
    for (const Case& c : {Case{"Y", 1}, Case{"y", 1}, Case{"N", 0}, Case{"n", 0}, Case{"Enter", 0}, Case{"Esc", 0},
                          Case{"F10", 0}, Case{"x", 0}}) {
        Fixture f(c.key);
        EXPECT_EQ(guide::yes_no_box(f.g, "Do you want to save this thermistor", 8, 39, 62, 48), c.answer) << c.key;
        EXPECT_TRUE(shows(at_first_key(f), " Press [Y,y] for yes [N,n] for no..."));
        EXPECT_FALSE(shows(f.screen(), "Press [Y,y]"));
    }
}

TEST(ShellBoxes, QuestionButtonsAndTheirKeys) {
    struct Case {
        const char* box;
        const char* keys;
        int result;
    };
    // Wrapping the three boxes in the same std::function<int> type lets the nested conditional at
    // the loop pick one of them.
    const std::function<int(guide::Guide&)> quit = guide::confirm_quit;
    const std::function<int(guide::Guide&)> unsaved = [](guide::Guide& g) {
        return static_cast<int>(guide::confirm_quit_unsaved(g));
    };
    const std::function<int(guide::Guide&)> overwrite = [](guide::Guide& g) {
        return guide::confirm_overwrite(g, "REPORT.TXT", true);
    };
    for (const Case& c : {
             // quit gives 0 for Continue and 1 for Quit. unsaved gives 1, 2 and 3 from left to
             // right. overwrite gives 0 or 1. Moving Left from the first button or Right from the
             // last keeps the selection, and Esc changes nothing.
             Case{"quit", "Enter", 0},
             Case{"quit", "Right Enter", 1},
             Case{"quit", "Esc Enter", 0},        // Esc does nothing
             Case{"quit", "Esc Right Esc Enter", 1},
             Case{"quit", "Left Enter", 0},       // stays on Continue
             Case{"quit", "Right Right Enter", 1},
             Case{"quit", "Right Left Enter", 0},
             Case{"quit", "Down Enter", 1},       // the kit moves between buttons too
             Case{"unsaved", "Enter", 1},
             Case{"unsaved", "Right Enter", 2},
             Case{"unsaved", "Right Right Enter", 3},
             Case{"unsaved", "Right Right Right Enter", 3},
             Case{"unsaved", "Left Enter", 1},
             Case{"unsaved", "Right Right Left Enter", 2},
             Case{"unsaved", "Esc Esc Enter", 1},
             Case{"overwrite", "Enter", 0},
             Case{"overwrite", "Right Enter", 1},
             Case{"overwrite", "Esc Enter", 0},
         }) {
        Fixture f(c.keys);
        const std::string box = c.box;
        const auto& ask = box == "quit" ? quit : box == "unsaved" ? unsaved : overwrite;
        EXPECT_EQ(ask(f.g), c.result) << c.box << ": " << c.keys;
        // Every scripted key must be read, so a key that the box ignores still counts as read.
        EXPECT_EQ(f.p.keys_left(), 0u) << c.box << ": " << c.keys;
        // Each box closes its own window before it returns.
        EXPECT_EQ(f.g.kit.windows.size(), 1u);  // only the background is left
    }
}

TEST(ShellBoxes, QuitQuestionLooksAsItShould) {
    Fixture f("Enter");
    guide::confirm_quit(f.g);
    const pc::Screen& s = at_first_key(f);
    // interior 5 x 34 -> frame corner at row 10, column 23
    EXPECT_TRUE(frame_at(s, 10, 23, 16, 58));
    // The 12-character title is centred in the 34-column interior, starting at 24 + 11 = 35.
    EXPECT_EQ(cells(s, 10, 24 + (34 - 12) / 2, 12), " Quit ? ... ");
    EXPECT_EQ(cells(s, 12, 28, 28), "Do you really want to quit ?");
    EXPECT_EQ(s.at(12, 28).attr, 30);
    EXPECT_EQ(cells(s, 15, 32, 8), "Continue");
    // The selected button has colour 240 and the other button has 7. Continue starts out selected.
    EXPECT_EQ(s.at(15, 32).attr, 240);  // current
    EXPECT_EQ(cells(s, 15, 46, 4), "Quit");
    EXPECT_EQ(s.at(15, 46).attr, 7);
    // While the box is open, the bottom row shows the move/choose key bar.
    EXPECT_EQ(cells(s, 24, 0, 24), cp(179) + "↑→↓← move" + cp(179) + "Enter choose" + cp(179));
    // The key-help bar stays after the box has closed.
    EXPECT_TRUE(row_text(f.screen(), 24).find("Enter choose") != std::string::npos);
    EXPECT_FALSE(shows(f.screen(), "really want"));
}

TEST(ShellBoxes, UnsavedQuestionShowsTheRowsHoldingTheButtons) {
    Fixture f("Enter");
    guide::confirm_quit_unsaved(f.g);
    const pc::Screen& s = at_first_key(f);
    // 49 columns centres the box at left 15, so the first line starts at column 20.
    const int width = 4 + 45;  // the longest line
    const int top = 10, left = (80 - width) / 2;
    EXPECT_EQ(cells(s, top + 1, left + 5, 43), "You have not saved result from calculation,");
    EXPECT_EQ(cells(s, top + 2, left + 1 + 10, 28), "do you really want to quit ?");
    // The three buttons are on the fifth interior row, in the order of the results 1, 2 and 3.
    EXPECT_EQ(cells(s, top + 5, left + 1 + 8, 8), "Continue");
    EXPECT_EQ(cells(s, top + 5, left + 1 + 20, 13), "Save and Quit");
    EXPECT_EQ(cells(s, top + 5, left + 1 + 37, 4), "Quit");
}

TEST(ShellBoxes, OverwriteAsksOnlyForAnExistingFile) {
    {
        Fixture f;
        // When the file does not exist, the answer is 1 straight away. No key is read and no
        // window is created besides the background.
        EXPECT_EQ(guide::confirm_overwrite(f.g, "report.txt", false), 1);
        EXPECT_TRUE(f.p.screens_at_keys.empty());
        EXPECT_EQ(f.g.kit.windows_created, 1);  // the background only
    }
    struct Case {
        std::string name;
        std::string shown;
    };
    // The 10-character name is shown with two leading spaces, while the 22-character name is shown
    // without padding.
    for (const Case& c : {Case{"report.txt", "  report.txt"}, Case{"a-much-longer-name.txt", "a-much-longer-name.txt"}}) {
        Fixture f("Enter");
        EXPECT_EQ(guide::confirm_overwrite(f.g, c.name, true), 0);
        const pc::Screen& s = at_first_key(f);
        const std::string line = "Warning: file " + c.shown + " already exists.";
        ASSERT_TRUE(shows(s, line)) << pc::screen_text(s);
        const std::string text = pc::screen_text(s);
        // The row is the number of newlines that come before the matched line in the screen text.
        const int row = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(text.find(line)), '\n'));
        // The column is counted in code points, not bytes, because the frame glyphs on that row
        // take several UTF-8 bytes each.
        const int col = static_cast<int>(base::utf8::decode(row_text(s, row).substr(0, row_text(s, row).find(line))).size());
        EXPECT_EQ(s.at(row, col).attr, 23);
        // "Warning: file " is 14 cells, so the name starts at col + 14 in colour 30, and the text
        // after it goes back to 23.
        EXPECT_EQ(s.at(row, col + 14).attr, 30);  // the name
        EXPECT_EQ(s.at(row, col + 14 + static_cast<int>(c.shown.size())).attr, 23);
        EXPECT_TRUE(shows(s, " WARNING ... "));
        EXPECT_TRUE(shows(s, "Cancel"));
        EXPECT_TRUE(shows(s, "Override"));
    }
}

TEST(ShellBoxes, WaitSecondsOnTheClock) {
    // The clock wraps at 86400 seconds. For example, 86399.5 + 1 ends at 0.5, not at 86400.5. A
    // zero or negative wait ends at once with the clock unchanged.
    struct Case {
        double start;
        double seconds;
        double end;
    };
    for (const Case& c : {Case{43200.0, 2.0, 43202.0}, Case{86399.5, 1.0, 0.5}, Case{86399.99, 0.5, 0.49},
                          Case{100.0, 0.0, 100.0}, Case{100.0, -1.0, 100.0}}) {
        pc::ScriptedPlatform p;
        guide::Guide g(p);
        // The clock is set after the guide is built, so the wait starts from this time.
        p.clock = c.start;
        guide::wait_seconds(g, c.seconds);
        EXPECT_GE(p.slept_seconds, std::max(c.seconds, 0.0) - 1e-9) << c.start;
        EXPECT_NEAR(p.clock, c.end, 0.06) << c.start;  // not a day later
    }
}

TEST(ShellBoxes, ReadCharGivesTheLowByte) {
    Fixture f("A F10 Enter");
    // A plain key gives its character. An extended key like F10 has a zero low byte, and it is
    // still consumed as a single key, so the next read gets Enter.
    EXPECT_EQ(guide::read_char(f.g), 'A');
    EXPECT_EQ(guide::read_char(f.g), 0);
    EXPECT_EQ(guide::read_key(f.g), pc::key::Enter);
}

// Each box or screen is tried once with its buffer failing and once with its window failing, where
// it creates that object. The expected message is per case, and only the welcome and farewell
// failures close the display.
TEST(ShellFailures, EachBoxAndScreenEndsWithItsMessage) {
    struct Case {
        const char* what;
        bool buffer;  // else the window
        std::function<void(guide::Guide&)> open;
        std::string message;
        bool display_closed;
    };
    // The wait box shows g.message_buffer as its text.
    const auto wait = [](guide::Guide& g) { guide::wait_box_open(g, g.message_buffer, 62, 48); };
    const auto warning = [](guide::Guide& g) { guide::warning_box(g, std::string(40, 'w'), 52, 52); };
    const auto info = [](guide::Guide& g) { guide::info_box(g, "x", 10, 30, 62, 48); };
    const auto yes_no = [](guide::Guide& g) { guide::yes_no_box(g, "x", 8, 39, 62, 48); };
    const auto quit = [](guide::Guide& g) { guide::confirm_quit(g); };
    const auto unsaved = [](guide::Guide& g) { guide::confirm_quit_unsaved(g); };
    const auto overwrite = [](guide::Guide& g) { guide::confirm_overwrite(g, "A.TXT", true); };
    const auto welcome = [](guide::Guide& g) { guide::show_welcome(g); };
    const auto intro = [](guide::Guide& g) { guide::show_introduction(g); };
    const auto farewell = [](guide::Guide& g) { guide::show_farewell(g); };
    const std::string prompt_menu = "Error -- unable to open prompt menu\n";
    const std::string prompt_sed = "Error -- unable to open prompt sed\n";
    const std::string file_warning = "Error -- unable to open file-warning's sed.\n";
    const std::string exit_warning = "Error -- unable to open exit-warning's sed.\n";
    const std::string information = "Error -- unable to open infomation menu\n";
    for (const Case& c : {
             Case{"wait", true, wait, prompt_menu, false},
             Case{"wait", false, wait, prompt_sed, false},
             Case{"warning", true, warning, prompt_menu, false},
             Case{"warning", false, warning, prompt_sed, false},
             Case{"info", false, info, prompt_sed, false},
             Case{"yes/no", true, yes_no, prompt_menu, false},
             Case{"quit", true, quit, file_warning, false},
             Case{"quit", false, quit, exit_warning, false},
             Case{"unsaved", false, unsaved, exit_warning, false},
             Case{"overwrite", true, overwrite, file_warning, false},
             Case{"overwrite", false, overwrite, file_warning, false},
             Case{"welcome", true, welcome, information, true},
             Case{"introduction", true, intro, information, false},
             Case{"farewell", true, farewell, information, true},
         }) {
        Fixture f("Enter");
        // The Fixture has already created the background's buffer and window, so the failure hits
        // the first one that the box or screen creates.
        c.buffer ? f.fail_next_buffer() : f.fail_next_window();
        try {
            c.open(f.g);
            // This line is reached only if the box returns normally instead of throwing
            // ProgramExit.
            ADD_FAILURE() << c.what << " went on";
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, 1) << c.what;
            EXPECT_EQ(e.message, c.message) << c.what << (c.buffer ? " buffer" : " window");
            EXPECT_FALSE(e.to_stderr);
            // The display state after the failure must match the case's display_closed.
            EXPECT_EQ(f.g.kit.closed, c.display_closed) << c.what;
            // Whether the box or screen fails at its buffer or its window, no text buffer may be
            // left over.
            EXPECT_TRUE(f.g.kit.loose_buffers.empty()) << c.what;
        }
    }
}

}  // namespace
