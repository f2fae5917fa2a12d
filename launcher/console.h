// Console services of the launcher: clear screen, colours, cursor, print,
// keyboard, timed wait and running a command line. They write into the same
// video memory as the direct routines (without retrace waits).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/video.h"

namespace launcher {

struct Console {
    explicit Console(VideoMemory& v) : video(v) {}

    VideoMemory& video;
    int foreground = 7;
    int background = 0;
    int row = 1;  // cursor, from 1; col 81 means "wrap before the next character"
    int col = 1;
    // A key read while waiting for one stays here, still "in the buffer".
    std::optional<std::uint16_t> held_key;
};

// Attribute of the screen colours (foreground 16-31 blink).
int screen_attribute(const Console& con);

void clear_screen(Console& con);
// foreground 0-31, background 0-7; std::invalid_argument otherwise.
void set_colours(Console& con, int foreground, int background);
// row 1-25, column 1-80; std::invalid_argument otherwise.
void move_cursor(Console& con, int row, int col);
// Writes the text (CP437) at the cursor in the screen colours; a text that
// does not fit in the rest of the line but fits in a whole line starts on
// the next one. The screen scrolls up past row 25.
void print(Console& con, std::string_view text, bool newline);

// The key as a text: "" when none is waiting, one character, or a zero
// byte and the scan code for an extended key. The key is taken.
std::string key_text(std::uint16_t code);
std::string poll_key(Console& con);
// Blocks (without spinning) until a key comes; the key is taken.
std::string next_key(Console& con);
// True when a key is waiting; it stays.
bool key_waiting(Console& con);
// Blocks until a key is waiting; the key stays.
void wait_until_key_waiting(Console& con);

std::string upper_case(std::string_view text);

// Sleeps until the 18.2 Hz tick has changed round(seconds x 18.2) times.
void wait_seconds(Console& con, double seconds);

// Runs a command line through the shell; returns its exit status, or -1
// when the shell could not be started.
int run_command_line(Console& con, const std::string& command_line);

}  // namespace launcher
