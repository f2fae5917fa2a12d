#include "launcher/launcher.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "launcher/console.h"
#include "launcher/windows.h"

namespace launcher {

namespace {

constexpr std::string_view kPressAnyKey = "Press any key to continue.....";

struct ColourScheme {
    int foreground, background;
    int window_attr;
    std::string switcher_argument;
};

ColourScheme scheme_for(const std::string& colour_answer) {
    if (colour_answer == "1") return {15, 3, MAKEATTR(15, 1), "1"};
    return {15, 0, MAKEATTR(15, 0), "0"};
}

// Asks until Y or N comes; "1" for a colour screen, "0" for monochrome.
std::string ask_colour(Console& con) {
    for (;;) {
        move_cursor(con, 12, 17);
        print(con, "Are you using a color monitor? Y/N", false);
        const std::string answer = upper_case(next_key(con));
        if (answer == "Y") return "1";
        if (answer == "N") return "0";
        move_cursor(con, 15, 17);
        print(con, "Invalid Entry, Please enter Y or N", true);
    }
}

// Throws away one key left from before, then shows the prompt until a key
// is waiting; that key stays for the next poll.
void press_any_key(Console& con) {
    poll_key(con);
    while (!key_waiting(con)) {
        move_cursor(con, 22, 10);
        print(con, kPressAnyKey, true);
        wait_until_key_waiting(con);
    }
}

void show_title(Display& d, const ColourScheme& cs) {
    WOPEN(d, 6, 20, 12, 40, cs.window_attr, 1, 2, 1);
    WCENTER(d, 2, "Corvex Design Disk");
    WCENTER(d, 4, "for the vk7140 Fast Charge IC");
    WCENTER(d, 6, "Version 0.1.0 Beta");
    WTEXT(d, 8, 2, "Copyright (c) 1993");
    WTEXT(d, 9, 2, "Arkenwell Microelectronics, Inc.");
    WTEXT(d, 10, 2, "All Rights Reserved.");
}

void show_disclaimer(Display& d, const ColourScheme& cs) {
    WOPEN(d, 4, 8, 15, 65, cs.window_attr, 2, 2, 1);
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
    for (auto line : lines) WTEXT(d, offset++, 5, line);
}

void show_menu(Display& d, const ColourScheme& cs) {
    set_colours(d.console, cs.foreground, cs.background);
    clear_screen(d.console);
    WOPEN(d, 5, 8, 10, 65, cs.window_attr, 2, 2, 1);
    WTITLE(d, 2, "[ Corvex Design Guide Main Menu ]");
    WTEXT(d, 2, 4, "Select the appropiate design module from the list below.");
    WTEXT(d, 5, 8, "A. Step-Down Switching Regulation using the vk7140");
    WTEXT(d, 6, 8, "B. Temperature/Resistor Configuration for the vk7140");
    WTEXT(d, 7, 8, "Q. Quit");
}

// The accepted menu key, upper case: only one-character keys from "abqABQ".
std::string menu_choice(Console& con) {
    for (;;) {
        const std::string k = next_key(con);
        if (k.size() == 1 && std::string_view("abqABQ").find(k[0]) != std::string_view::npos)
            return upper_case(k);
    }
}

void run_module(Console& con, const std::string& command_line) {
    if (run_command_line(con, command_line) == -1)
        throw pc::ProgramExit{1, "diskmenu: cannot start the command interpreter /bin/sh\n", true};
}

}  // namespace

std::string running_program_folder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        throw pc::ProgramExit{1, "diskmenu: cannot find the folder it was started from\n", true};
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

std::string module_command(const std::string& module_dir, const std::string& program,
                           const std::string& argument) {
    std::string cmd = shell_quote(module_dir + "/" + program);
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
    return cmd;
}

int run_launcher_with(pc::Platform& platform, const LauncherConfig& config) {
    Display d(platform);
    Console& con = d.console;
    platform.screen().cursor_visible = false;

    set_colours(con, 7, 0);
    clear_screen(con);
    const std::string colour_answer = ask_colour(con);
    const ColourScheme cs = scheme_for(colour_answer);

    set_colours(con, cs.foreground, cs.background);
    clear_screen(con);
    show_title(d, cs);
    press_any_key(con);
    WREMOVE(d);
    clear_screen(con);

    show_disclaimer(d, cs);
    press_any_key(con);
    WREMOVE(d);
    poll_key(con);

    for (;;) {
        show_menu(d, cs);
        const std::string choice = menu_choice(con);
        WREMOVE(d);
        if (choice == "A")
            run_module(con, module_command(config.module_dir, "switcher", cs.switcher_argument));
        else if (choice == "B")
            run_module(con, module_command(config.module_dir, "tempnet", ""));
        else
            break;
    }

    set_colours(con, 15, 0);
    clear_screen(con);
    move_cursor(con, 10, 10);
    print(con, "Thank you for considering Arkenwell", true);
    wait_seconds(con, 2);
    set_colours(con, 7, 0);
    clear_screen(con);
    // Terminals without a separate full-screen buffer keep this last picture.
    platform.present();
    return 0;
}

}  // namespace launcher

int run_launcher(pc::Platform& platform) {
    return launcher::run_launcher_with(platform, launcher::LauncherConfig{launcher::running_program_folder()});
}
