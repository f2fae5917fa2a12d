/*
 * Runs the launcher's screens in order: a colour question, a title window, a disclaimer window,
 * then a menu loop that starts one of two module programs through /bin/sh until Q is chosen, and a
 * timed farewell. Screens are built with the window stack on a Display whose Console writes the
 * same video memory, and each window is removed before the next screen is shown. Before a module
 * starts, its file is checked through LauncherConfig::check_module, so a missing or non-executable
 * module gets a message window instead of a shell call. The helpers that build the quoted shell
 * command and convert UTF-8 to CP437, and the argument handling that never opens the screen, also
 * live here.
 */
#include "launcher/launcher.h"

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

#include "base/utf8.h"
#include "launcher/console.h"
#include "launcher/windows.h"
#include "pc/cp437.h"
#include "tempnet_version.h"

namespace launcher {

namespace {

// Shared by press_any_key and the shell snippet in module_command, so both prompts read alike.
constexpr std::string_view kPressAnyKey = "Press any key to continue.....";

// PC colour numbers the launcher uses.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kCyan = 3;
constexpr int kLightGrey = 7;
constexpr int kBrightWhite = 15;

// How long the farewell stays on the screen, in seconds.
constexpr double kFarewellSeconds = 2;

// Top row, left column, rows and columns of a launcher window.
struct Place {
    int row, col, rows, cols;
};
// Rows and columns include the frame; the shadow adds one row and two columns outside them.
constexpr Place kTitleWindow{6, 20, 12, 40};
constexpr Place kDisclaimerWindow{4, 8, 15, 65};
constexpr Place kMenuWindow{5, 8, 10, 65};
// The message about a module that cannot start: as wide as the menu, as
// tall as the folder's name needs (at most kMaxFolderLines lines of it).
constexpr Place kModuleMessageWindow{6, 8, 8, 65};
constexpr int kMessageTextColumn = 4;
// 65 − 2 × 4 = 57 columns of text, with four columns kept free on each side.
constexpr int kMessageTextWidth = kModuleMessageWindow.cols - 2 * kMessageTextColumn;
constexpr int kMaxFolderLines = 4;

struct ColourScheme {
    // foreground and background colour the plain console screens, and window_attr colours the
    // windows; switcher_argument is passed to the switcher module.
    int foreground, background;
    int window_attr;
    std::string switcher_argument;
};

ColourScheme scheme_for(bool colour_screen) {
    // MAKEATTR(15, 1) = 15 + 16 = 31, or 0x1F; the monochrome scheme gives MAKEATTR(15, 0) = 15.
    if (colour_screen) return {kBrightWhite, kCyan, MAKEATTR(kBrightWhite, kBlue), "1"};
    return {kBrightWhite, kBlack, MAKEATTR(kBrightWhite, kBlack), "0"};
}

// Exits by throwing pc::ProgramExit with status 1 and the reason prefixed by "diskmenu: ".
[[noreturn]] void fail(const std::string& reason) { throw pc::ProgramExit{1, "diskmenu: " + reason + "\n", true}; }

// Asks until Y or N comes: true for a colour screen, false for monochrome.
bool ask_colour(Console& con) {
    for (;;) {
        move_cursor(con, 12, 17);
        print(con, "Are you using a color monitor? Y/N", false);
        // Lower-case y and n are accepted through upper_case; extended keys are two bytes long and
        // never match.
        const std::string answer = upper_case(next_key(con));
        if (answer == "Y") return true;
        if (answer == "N") return false;
        // The question is redrawn at row 12 on each pass, and the error line stays below it at row
        // 15.
        move_cursor(con, 15, 17);
        print(con, "Invalid Entry, Please enter Y or N", true);
    }
}

// Throws away one key left from before, then shows the prompt until a key
// is waiting; that key stays for the next poll.
void press_any_key(Console& con) {
    // At most one leftover key is discarded, such as the one a previous prompt left held.
    poll_key(con);
    while (!key_waiting(con)) {
        move_cursor(con, 22, 10);
        print(con, kPressAnyKey, true);
        // The awaited key is parked in held_key, so the loop ends after one pass and the key
        // stays.
        wait_until_key_waiting(con);
    }
}

void open_window(Display& d, const Place& w, int attr, Frame frame) {
    // Every launcher window has a right-bottom shadow and grows open from its centre.
    WOPEN(d, w.row, w.col, w.rows, w.cols, attr, frame, Shadow::right_bottom, true);
}

void show_title(Display& d, const ColourScheme& cs) {
    open_window(d, kTitleWindow, cs.window_attr, Frame::single);
    WCENTER(d, 2, "Corvex Design Disk");
    WCENTER(d, 4, "for the vk7140 Fast Charge IC");
    WCENTER(d, 6, "Version 0.1.0 Beta");
    WTEXT(d, 8, 2, "Copyright (c) 1993");
    WTEXT(d, 9, 2, "Arkenwell Microelectronics, Inc.");
    WTEXT(d, 10, 2, "All Rights Reserved.");
}

void show_disclaimer(Display& d, const ColourScheme& cs) {
    open_window(d, kDisclaimerWindow, cs.window_attr, Frame::double_line);
    WCENTER(d, 2, "Corvex Design Program");
    static constexpr std::string_view lines[] = {
        "This program is intended to assist the design of ",
        "vk7140-based charge systems.  While every effort is made",
        "to ensure the accuracy of the information provided in the",
        "program, Arkenwell assumes no responsibility for the use ",
        "of this information or its fitness for any particular ",
        "application.  Arkenwell does not guarantee or warrant",
        "the accuracy of the program and cannot be liable for any",
        "damages resulting from its use.",
    };
    int offset = 4;
    // The text starts at window row 4, column 5: eight lines fill rows 4 to 11 of the 15-row
    // window.
    for (auto line : lines) WTEXT(d, offset++, 5, line);
}

void show_menu(Display& d, const ColourScheme& cs) {
    // Colours are set and the screen cleared on every pass, so the menu is always drawn on a fresh
    // screen after a module or a message.
    set_colours(d.console, cs.foreground, cs.background);
    clear_screen(d.console);
    open_window(d, kMenuWindow, cs.window_attr, Frame::double_line);
    WTITLE(d, TitleMode::top_centre, "[ Corvex Design Guide Main Menu ]");
    WTEXT(d, 2, 4, "Select the appropiate design module from the list below.");
    WTEXT(d, 5, 8, "A. Step-Down Switching Regulation using the vk7140");
    WTEXT(d, 6, 8, "B. Temperature/Resistor Configuration for the vk7140");
    WTEXT(d, 7, 8, "Q. Quit");
}

// The accepted menu key, upper case: only one-character keys from "abqABQ".
std::string menu_choice(Console& con) {
    for (;;) {
        const std::string k = next_key(con);
        // Keys outside the list are ignored and the loop waits again; extended keys fail the size
        // check.
        if (k.size() == 1 && std::string_view("abqABQ").find(k[0]) != std::string_view::npos)
            return upper_case(k);
    }
}

// The folder's name in lines that fit the message window; a name too long
// for them keeps its end, where the folders that tell most are.
std::vector<std::string> folder_lines(const std::string& folder) {
    std::string text = to_cp437(folder);
    const std::size_t width = kMessageTextWidth;
    const std::size_t room = width * kMaxFolderLines;
    // Above 57 × 4 = 228 bytes, the name becomes "..." plus its last 225 bytes; a 300-byte name
    // becomes exactly 228 bytes, or four lines.
    if (text.size() > room) text = "..." + text.substr(text.size() - (room - 3));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size(); at += width) lines.push_back(text.substr(at, width));
    // An empty folder name still gives one (blank) line, so the window size and row layout stay
    // the same.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Why a module did not start, in a launcher window; a key takes it away.
void show_module_problem(Display& d, const ColourScheme& cs, const std::string& program,
                         const std::string& folder, ModuleFile state) {
    const auto lines = folder_lines(folder);
    Place w = kModuleMessageWindow;
    // Two folder lines make the window 8 + 2 = 10 rows tall.
    w.rows += static_cast<int>(lines.size());
    open_window(d, w, cs.window_attr, Frame::double_line);
    WTITLE(d, TitleMode::top_centre, "[ Module not available ]");
    // The program name goes on the screen as bytes, so it is converted to CP437 like the folder.
    WTEXT(d, 2, kMessageTextColumn, to_cp437("The module \"" + program + "\" cannot be started:"));
    WTEXT(d, 3, kMessageTextColumn,
          state == ModuleFile::missing ? "there is no such program in the folder"
                                       : "its file is not an executable program, in the folder");
    int offset = 4;
    for (const auto& line : lines) WTEXT(d, offset++, kMessageTextColumn, line);
    // After two folder lines on rows 4 and 5, offset is 6, and the prompt lands on row 7, leaving
    // row 6 blank; the bottom frame is row 9.
    WTEXT(d, offset + 1, kMessageTextColumn, "Press any key to return to the menu.");
    // next_key takes the key, so it cannot also pick a menu item.
    next_key(d.console);
    WREMOVE(d);
}

void start_module(Display& d, const ColourScheme& cs, const LauncherConfig& config, const std::string& program,
                  const std::string& argument) {
    // The checked path is the same module_dir + "/" + program that module_command runs.
    const ModuleFile state = config.check_module(config.module_dir + "/" + program);
    if (state != ModuleFile::startable) {
        show_module_problem(d, cs, program, config.module_dir, state);
        return;
    }
    // Only -1 (no shell) ends the launcher; any other module status is ignored and the menu
    // returns.
    if (run_command_line(d.console, module_command(config.module_dir, program, argument)) == -1)
        fail("cannot start the command interpreter /bin/sh");
}

}  // namespace

ModuleFile module_file_state(const std::string& path) {
    std::error_code ec;
    // With an error_code, status does not throw; a path that is absent or cannot be looked at
    // reports as not existing, which gives missing.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return ModuleFile::missing;
    // access checks execute permission for the real user and group IDs; a directory or device is
    // not_executable even when it exists.
    if (!std::filesystem::is_regular_file(status) || ::access(path.c_str(), X_OK) != 0)
        return ModuleFile::not_executable;
    return ModuleFile::startable;
}

std::string running_program_folder() {
    std::error_code ec;
    // /proc/self/exe is the kernel's link to the running executable; without it the launcher exits
    // with status 1.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) fail("cannot find the folder it was started from");
    return exe.parent_path().string();
}

std::string shell_quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string to_cp437(std::string_view utf8) {
    std::string out;
    for (char32_t c : base::utf8::decode(std::string(utf8))) {
        // Printable ASCII passes straight through; every other code point, control characters
        // included, goes through the CP437 lookup.
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else if (const auto code = pc::unicode_to_cp437(c))
            out += static_cast<char>(*code);
        else
            out += '?';
    }
    return out;
}

std::string module_command(const std::string& module_dir, const std::string& program,
                           const std::string& argument) {
    std::string cmd = shell_quote(module_dir + "/" + program);
    // An empty argument adds nothing, so tempnet is started with no arguments.
    if (!argument.empty()) cmd += " " + shell_quote(argument);
    // On "not found" / "not executable", hold the shell's message on the
    // screen until a key is pressed (raw for one read, settings restored).
    cmd +=
        "; s=$?; if [ $s -eq 126 ] || [ $s -eq 127 ]; then "
        "printf '\\n%s' '" + std::string(kPressAnyKey) + "'; "
        "t=$(stty -g 2>/dev/null); stty -icanon -echo min 1 time 0 2>/dev/null; "
        "dd bs=64 count=1 >/dev/null 2>&1; "
        "if [ -n \"$t\" ]; then stty \"$t\" 2>/dev/null; fi; "
        "printf '\\n'; fi; exit $s";
    // The snippet ends with exit $s, so run_command receives the module's own status; with min 1
    // time 0, dd's single read returns as soon as a key's bytes arrive.
    return cmd;
}

int run_launcher_with(pc::Platform& platform, const LauncherConfig& config) {
    Display d(platform);
    Console& con = d.console;
    // The platform cursor stays hidden for the whole run.
    platform.screen().cursor_visible = false;

    // The colour question is asked in light grey on black, before any scheme exists.
    set_colours(con, kLightGrey, kBlack);
    clear_screen(con);
    const ColourScheme cs = scheme_for(ask_colour(con));

    set_colours(con, cs.foreground, cs.background);
    clear_screen(con);
    show_title(d, cs);
    press_any_key(con);
    WREMOVE(d);
    // The restored area was already blank; clearing again also puts the cursor back to row 1,
    // column 1.
    clear_screen(con);

    show_disclaimer(d, cs);
    press_any_key(con);
    WREMOVE(d);
    // Discards the key that dismissed the disclaimer, so that key cannot pick a menu item.
    poll_key(con);

    for (;;) {
        show_menu(d, cs);
        const std::string choice = menu_choice(con);
        // The menu window goes before a module runs or a message opens, so the window stack is
        // empty again at the top of each pass.
        WREMOVE(d);
        if (choice == "A")
            start_module(d, cs, config, "switcher", cs.switcher_argument);
        else if (choice == "B")
            start_module(d, cs, config, "tempnet", "");
        else
            break;
    }

    set_colours(con, kBrightWhite, kBlack);
    clear_screen(con);
    move_cursor(con, 10, 10);
    print(con, "Thank you for considering Arkenwell", true);
    // Two seconds is 36 tick changes.
    wait_seconds(con, kFarewellSeconds);
    set_colours(con, kLightGrey, kBlack);
    clear_screen(con);
    // Terminals without a separate full-screen buffer keep this last picture.
    platform.present();
    return 0;
}

int run_launcher_arguments(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // args must not be empty, because args[0] is read further down; main calls this only with at
    // least one argument.
    if (args.size() == 1 && args[0] == "--version") {
        out << tempnet::version_line << '\n';
        return 0;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << "Usage: diskmenu [--help | --version]\n"
               "The launcher of the VK7140 charger design disk: started without arguments, it shows\n"
               "its menu in the terminal and starts tempnet (and switcher) from its own folder.\n";
        return 0;
    }
    const bool first_known = args[0] == "--version" || args[0] == "--help" || args[0] == "-h";
    // With "--help x", x is the argument reported; with "foo", foo is reported.
    const std::string& unexpected = first_known && args.size() > 1 ? args[1] : args[0];
    err << "diskmenu: unexpected argument \"" << unexpected
        << "\"; diskmenu takes no arguments but --help or --version\n"
        << "Run \"diskmenu --help\" for more information.\n";
    // Status 2 marks wrong usage, unlike the 0 of --help and --version.
    return 2;
}

}  // namespace launcher

int run_launcher(pc::Platform& platform) {
    // The config's check_module keeps its default, module_file_state.
    return launcher::run_launcher_with(platform, launcher::LauncherConfig{launcher::running_program_folder()});
}
