// The whole launcher run headless from key scripts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "launcher/launcher.h"
#include "pc/scripted_platform.h"
#include "tempnet_version.h"

namespace launcher {
namespace {

// The folder name holds a space, which the expected commands carry inside single quotes.
const std::string kDir = "/opt/design disk";

// The path argument is ignored.
ModuleFile every_module_there(const std::string&) { return ModuleFile::startable; }
// The flows below run their modules through a fake runner; only the test of
// a missing module looks at files.
const LauncherConfig kModulesThere{kDir, every_module_there};

// Keeps the screen at each sleep (the farewell's wait) and the last picture
// shown: the real terminal shows the screen on present and before a sleep.
struct FlowPlatform : pc::ScriptedPlatform {
    using pc::ScriptedPlatform::ScriptedPlatform;
    std::vector<pc::Screen> screens_at_sleep;
    pc::Screen last_presented;
    // The screen is copied before the base call, so last_presented is the picture this present
    // shows.
    void present() override {
        last_presented = screen();
        pc::ScriptedPlatform::present();
    }
    // The farewell's wait is a sleep, so the first entry in screens_at_sleep is the farewell
    // screen.
    void sleep_ms(int ms) override {
        last_presented = screen();
        screens_at_sleep.push_back(screen());
        pc::ScriptedPlatform::sleep_ms(ms);
    }
};

// A user who types only while the launcher waits: no key is ever waiting
// ahead, so the press-any-key prompt shows.
struct SlowTypist : FlowPlatform {
    using FlowPlatform::FlowPlatform;
    // With no key ever reported waiting and polls finding none, each key reaches the launcher only
    // through its waiting read. Typed-ahead keys are never thrown away, and the press-any-key
    // prompt is drawn before each wait.
    bool key_waiting() override { return false; }
    std::optional<std::uint16_t> poll_key() override { return std::nullopt; }
};

// Text at a screen position counted from 1.
std::string text_at(const pc::Screen& s, int row, int col, std::size_t cells) {
    std::string out;
    // Coordinates are converted from 1-based to 0-based here. Each cell's glyph is appended as
    // UTF-8, so a box-drawing glyph yields several bytes.
    for (std::size_t i = 0; i < cells; ++i) base::utf8::append(out, s.at(row - 1, col - 1 + static_cast<int>(i)).glyph);
    return out;
}
// The text stands at (row, col) in the attribute.
void expect_text(const pc::Screen& s, int row, int col, const std::string& text, int attr, const char* where) {
    // The cell count is text.size() in bytes, so the comparison fits ASCII text, one byte per
    // cell.
    EXPECT_EQ(text_at(s, row, col, text.size()), text) << where << " row " << row;
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(s.at(row - 1, col - 1 + static_cast<int>(i)).attr, attr) << where << " row " << row << " +" << i;
}
// Reads the attribute byte of a cell, with row and column counted from 1.
int attr_at(const pc::Screen& s, int row, int col) { return s.at(row - 1, col - 1).attr; }
bool row_blank(const pc::Screen& s, int row) {
    // A row counts as blank when it holds nothing but spaces or a newline.
    return pc::screen_row_text(s, row - 1).find_first_not_of(" \n") == std::string::npos;
}

// Checks the title window by its corners at (6,20) and (17,59), its text in the window attribute,
// and its shadow with attribute 0 one column right and one row below. (3,3) lies outside the
// window and shows the screen attribute.
void expect_title(const pc::Screen& s, int window, int screen) {
    EXPECT_EQ(text_at(s, 6, 20, 1), "\u250C");
    EXPECT_EQ(attr_at(s, 6, 20), window);
    expect_text(s, 8, 31, "Corvex Design Disk", window, "title");
    expect_text(s, 10, 26, "for the vk7140 Fast Charge IC", window, "title");
    expect_text(s, 12, 31, "Version 0.1.0 Beta", window, "title");
    EXPECT_NE(text_at(s, 14, 22, 37).find("1993"), std::string::npos);
    EXPECT_NE(text_at(s, 15, 22, 37).find("Arkenwell"), std::string::npos);
    EXPECT_NE(text_at(s, 16, 22, 37).find("Rights Reserved"), std::string::npos);
    EXPECT_EQ(text_at(s, 17, 59, 1), "\u2518");
    EXPECT_EQ(attr_at(s, 10, 60), 0) << "shadow";
    EXPECT_EQ(attr_at(s, 18, 61), 0) << "shadow";
    EXPECT_EQ(attr_at(s, 3, 3), screen);
}

// The disclaimer's double-line frame starts at (4,8). Its eight text lines start at row 8, column
// 13, and its shadow reaches (19,72).
void expect_disclaimer(const pc::Screen& s, int window) {
    EXPECT_EQ(text_at(s, 4, 8, 1), "\u2554");
    expect_text(s, 6, 30, "Corvex Design Program", window, "disclaimer");
    const char* lines[] = {
        "This program is intended to assist the design of ",
        "vk7140-based charge systems.  While every effort is made",
        "to ensure the accuracy of the information provided in the",
        "program, Arkenwell assumes no responsibility for the use ",
        "of this information or its fitness for any particular ",
        "application.  Arkenwell does not guarantee or warrant",
        "the accuracy of the program and cannot be liable for any",
        "damages resulting from its use.",
    };
    for (int i = 0; i < 8; ++i) expect_text(s, 8 + i, 13, lines[i], window, "disclaimer");
    EXPECT_EQ(attr_at(s, 19, 72), 0) << "shadow";
}

// The menu title sits on the frame's top line at row 5. Row 22 must be blank because the menu
// waits for a choice, not for any key.
void expect_menu(const pc::Screen& s, int window, int screen) {
    EXPECT_EQ(text_at(s, 5, 8, 1), "\u2554");
    expect_text(s, 5, 24, "[ Corvex Design Guide Main Menu ]", window, "menu");
    expect_text(s, 7, 12, "Select the appropiate design module from the list below.", window, "menu");
    expect_text(s, 10, 16, "A. Step-Down Switching Regulation using the vk7140", window, "menu");
    expect_text(s, 11, 16, "B. Temperature/Resistor Configuration for the vk7140", window, "menu");
    expect_text(s, 12, 16, "Q. Quit", window, "menu");
    EXPECT_EQ(text_at(s, 14, 72, 1), "\u255D");
    EXPECT_EQ(attr_at(s, 15, 74), 0) << "shadow";
    EXPECT_EQ(attr_at(s, 20, 40), screen);
    EXPECT_TRUE(row_blank(s, 22)) << "no prompt at the menu";
}

// The farewell fills the screen in attribute 15; the corners (1,1) and (25,80) are checked. The
// total sleep is 36 ticks within one tick. Afterwards both the screen and the last picture shown
// are all spaces in 0x07, and every scripted key must have been read.
void expect_farewell_and_end(FlowPlatform& p) {
    ASSERT_FALSE(p.screens_at_sleep.empty());
    const pc::Screen& bye = p.screens_at_sleep.front();
    expect_text(bye, 10, 10, "Thank you for considering Arkenwell", 15, "farewell");
    EXPECT_EQ(attr_at(bye, 1, 1), 15);
    EXPECT_EQ(attr_at(bye, 25, 80), 15);
    EXPECT_NEAR(p.slept_seconds, 36 / pc::kTicksPerSecond, 1 / pc::kTicksPerSecond);
    for (const auto& c : p.screen().cells) ASSERT_EQ(c, (pc::Cell{U' ', 0x07}));
    for (const auto& c : p.last_presented.cells) ASSERT_EQ(c, (pc::Cell{U' ', 0x07})) << "last picture shown";
    EXPECT_EQ(p.keys_left(), 0u);
}

// The twelve key reads are: x, F1 and n at the question; q at the title; b at the disclaimer; Q on
// the emptied screen; and the last six at the menu. There, a runs switcher, b runs tempnet and q
// quits.
TEST(LauncherFlow, MonochromeAnswerWithKeysTypedAhead) {
    // x and F1 are no answer; the keys q, b and Q typed ahead are each
    // thrown away by a press-any-key wait or the poll after it; F7, F8
    // and z mean nothing at the menu.
    FlowPlatform p("x F1 n q b Q F7 F8 z a b q");
    std::vector<pc::Screen> at_commands;
    p.on_command = [&](const std::string& cmd) {
        at_commands.push_back(p.screen());
        // Returning 127 for switcher, the status the shell gives for a command not found, checks
        // that the launcher goes back to its menu and still runs tempnet.
        return cmd.find("switcher") != std::string::npos ? 127 : 0;
    };
    EXPECT_EQ(run_launcher_with(p, kModulesThere), 0);

    const auto& at = p.screens_at_keys;
    ASSERT_EQ(at.size(), 12u);
    // After a monochrome answer, all text is in attribute 7, and the title, disclaimer and menu
    // use 15 for both window and screen.
    expect_text(at[0], 12, 17, "Are you using a color monitor? Y/N", 7, "question");
    EXPECT_TRUE(row_blank(at[0], 15));
    for (int i : {1, 2}) {
        expect_text(at[i], 12, 17, "Are you using a color monitor? Y/N", 7, "question again");
        expect_text(at[i], 15, 17, "Invalid Entry, Please enter Y or N", 7, "invalid");
    }
    expect_title(at[3], 15, 15);
    EXPECT_EQ(text_at(at[3], 15, 17, 3), "   ") << "the answer cleared the screen";
    expect_disclaimer(at[4], 15);
    for (int r = 1; r <= 25; ++r) EXPECT_TRUE(row_blank(at[5], r)) << "disclaimer removed, row " << r;
    for (std::size_t i = 6; i < at.size(); ++i) expect_menu(at[i], 15, 15);

    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0], module_command(kDir, "switcher", "0"));
    // rfind(prefix, 0) == 0 tests that the command starts with the prefix. The full path is quoted
    // as one word, followed by the quoted argument "0" for monochrome, then ';'.
    EXPECT_EQ(p.commands[0].rfind("'/opt/design disk/switcher' '0';", 0), 0u) << p.commands[0];
    EXPECT_EQ(p.commands[1], module_command(kDir, "tempnet", ""));
    EXPECT_EQ(p.commands[1].rfind("'/opt/design disk/tempnet';", 0), 0u) << p.commands[1];
    // At each command, row 10, where the menu's entries stand, is blank.
    for (const auto& s : at_commands) EXPECT_TRUE(row_blank(s, 10)) << "the menu is removed before a module runs";

    expect_farewell_and_end(p);
}

// After a colour answer, windows use 31 and the screen 63. switcher gets "1" instead of "0".
TEST(LauncherFlow, ColourAnswerShowsThePromptWhileWaiting) {
    // a and q end the press-any-key waits and go no further.
    SlowTypist p("y a q A b q");
    EXPECT_EQ(run_launcher_with(p, kModulesThere), 0);

    const auto& at = p.screens_at_keys;
    ASSERT_EQ(at.size(), 6u);
    expect_title(at[1], 31, 63);
    expect_text(at[1], 22, 10, "Press any key to continue.....", 63, "prompt");
    EXPECT_EQ(at[1].cursor_row, 22);
    EXPECT_EQ(at[1].cursor_col, 0);
    expect_disclaimer(at[2], 31);
    expect_text(at[2], 22, 10, "Press any key to continue.....", 63, "prompt");
    for (std::size_t i = 3; i < at.size(); ++i) expect_menu(at[i], 31, 63);

    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0], module_command(kDir, "switcher", "1"));
    EXPECT_EQ(p.commands[1], module_command(kDir, "tempnet", ""));
    expect_farewell_and_end(p);
}

// A status of -1 from every command means the shell could not start. The launcher then leaves by
// throwing ProgramExit with code 1 and a message for stderr, after trying exactly one command.
TEST(LauncherFlow, EndsWithAnErrorWhenTheShellCannotStart) {
    pc::ScriptedPlatform p("Y a b c b");
    p.on_command = [](const std::string&) { return -1; };
    try {
        run_launcher_with(p, kModulesThere);
        FAIL() << "the launcher went on";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_TRUE(e.to_stderr);
        EXPECT_EQ(e.message, "diskmenu: cannot start the command interpreter /bin/sh\n");
    }
    EXPECT_EQ(p.commands.size(), 1u);
}

// The characters of a UTF-8 text cut into lines of so many characters.
std::vector<std::string> cut_into_lines(const std::string& utf8, std::size_t width) {
    const std::u32string text = base::utf8::decode(utf8);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size(); at += width) {
        std::string line;
        for (char32_t c : text.substr(at, width)) base::utf8::append(line, c);
        lines.push_back(line);
    }
    return lines;
}

TEST(LauncherFlow, AModuleThatCannotStartIsExplainedInALauncherWindow) {
    // 5 + 300 + 12 = 317 characters, more than four 57-column lines can hold.
    const std::string long_folder = "/srv/" + std::string(300, 'd') + "/the end/bin";
    struct Case {
        const char* what;
        std::string folder;
        ModuleFile (*check)(const std::string&);
        std::string reason;
        std::vector<std::string> folder_shown;
    };
    // The long folder keeps only its last 4 * 57 - 3 = 225 characters behind "...": 228
    // characters, exactly four lines of 57.
    const Case cases[] = {
        {"missing switcher", kDir,
         [](const std::string& p) { return p.ends_with("/switcher") ? ModuleFile::missing : ModuleFile::startable; },
         "there is no such program in the folder", {kDir}},
        {"switcher not executable, folder over three lines", "/home/j\u00fcrgen/" + std::string(120, 'x'),
         [](const std::string& p) {
             return p.ends_with("/switcher") ? ModuleFile::not_executable : ModuleFile::startable;
         },
         "its file is not an executable program, in the folder",
         cut_into_lines("/home/j\u00fcrgen/" + std::string(120, 'x'), 57)},
        {"missing switcher, folder too long: its end is kept", long_folder,
         [](const std::string& p) { return p.ends_with("/switcher") ? ModuleFile::missing : ModuleFile::startable; },
         "there is no such program in the folder",
         cut_into_lines("..." + long_folder.substr(long_folder.size() - (4 * 57 - 3)), 57)},
    };
    for (const Case& c : cases) {
        // y, then a and q end the press-any-key waits; A at the menu, x
        // dismisses the message, b runs tempnet, q quits.
        SlowTypist p("y a q A x b q");
        EXPECT_EQ(run_launcher_with(p, LauncherConfig{c.folder, c.check}), 0) << c.what;

        const auto& at = p.screens_at_keys;
        ASSERT_EQ(at.size(), 7u) << c.what;
        // at[4] is the screen when x is read, so it shows the message. at[5] is the menu at the b
        // that follows.
        const pc::Screen& s = at[4];
        const int window = 31;
        // The window's interior rows are the module line, the reason, the folder lines, a blank
        // line and the prompt, all inside the frame. With one folder line, rows is 9: the frame
        // spans rows 6 to 14 and the shadow lies on row 15.
        const int rows = 8 + static_cast<int>(c.folder_shown.size());
        EXPECT_EQ(text_at(s, 6, 8, 1), "\u2554") << c.what;
        EXPECT_EQ(text_at(s, 6 + rows - 1, 72, 1), "\u255D") << c.what;
        EXPECT_EQ(attr_at(s, 6 + rows, 12), 0) << c.what << ": shadow";
        expect_text(s, 6, 28, "[ Module not available ]", window, c.what);
        expect_text(s, 8, 12, "The module \"switcher\" cannot be started:", window, c.what);
        expect_text(s, 9, 12, c.reason, window, c.what);
        for (std::size_t i = 0; i < c.folder_shown.size(); ++i)
            EXPECT_EQ(text_at(s, 10 + static_cast<int>(i), 12, 57).substr(0, c.folder_shown[i].size()),
                      c.folder_shown[i])
                << c.what << ": folder line " << i;
        expect_text(s, 11 + static_cast<int>(c.folder_shown.size()), 12, "Press any key to return to the menu.",
                    window, c.what);
        EXPECT_EQ(attr_at(s, 22, 10), 63) << c.what << ": the screen around it stays";

        expect_menu(at[5], window, 63);
        EXPECT_TRUE(row_blank(at[5], 17)) << c.what << ": the message is gone";
        // A module that is missing or not executable is never handed to the shell, so only
        // tempnet's command is recorded.
        ASSERT_EQ(p.commands.size(), 1u) << c.what << ": nothing run for the missing module";
        EXPECT_EQ(p.commands[0], module_command(c.folder, "tempnet", ""));
        expect_farewell_and_end(p);
    }
}

// run_launcher_arguments is given only the argument list and two streams, no platform. Status 2
// comes with an error that names the offending argument and points to diskmenu --help. A valid
// --version followed by "now" is still rejected.
TEST(LauncherArguments, VersionAndHelpNeverStartTheScreen) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_starts, err_starts;
    };
    const Case cases[] = {
        {{"--version"}, 0, std::string(tempnet::version_line) + "\n", ""},
        {{"--help"}, 0, "Usage: diskmenu [--help | --version]\n", ""},
        {{"-h"}, 0, "Usage: diskmenu [--help | --version]\n", ""},
        {{"--colour"}, 2, "", "diskmenu: unexpected argument \"--colour\"; diskmenu takes no arguments"},
        {{"--version", "now"}, 2, "", "diskmenu: unexpected argument \"now\";"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(run_launcher_arguments(c.args, out, err), c.status) << c.args[0];
        EXPECT_EQ(out.str().rfind(c.out_starts, 0), 0u) << out.str();
        EXPECT_EQ(err.str().rfind(c.err_starts, 0), 0u) << err.str();
        if (c.status != 0) {
            EXPECT_NE(err.str().find("diskmenu --help"), std::string::npos) << err.str();
        }
    }
    EXPECT_EQ(std::string(tempnet::version_line), "tempnet " + std::string(tempnet::version));
}

}  // namespace
}  // namespace launcher
