// Message and question boxes, and the timed wait and key reads they use.
// Every box is centred, with shadow; a box that cannot be created ends the
// program (pc::ProgramExit, code 1) with its own message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/guide_state.h"

namespace guide {

// With a text: opens the wait box showing it and returns with the box open.
// Without: closes it.
void wait_box(Guide& g, const std::string* text, std::uint8_t c, std::uint8_t b);
// The text stays in message_buffer while the box is open.
inline void wait_box_open(Guide& g, const std::string& text, std::uint8_t c, std::uint8_t b) {
    g.message_buffer = text;
    wait_box(g, &g.message_buffer, c, b);
}
inline void wait_box_close(Guide& g) { wait_box(g, nullptr, 0, 0); }

void warning_box(Guide& g, const std::string& text, std::uint8_t c, std::uint8_t b);
void info_box(Guide& g, const std::string& text, int height, int width, std::uint8_t c, std::uint8_t b);
// True for Y or y.
bool yes_no_box(Guide& g, const std::string& text, int height, int width, std::uint8_t c, std::uint8_t b);

// True for Quit, false for Continue.
bool confirm_quit(Guide& g);
// The three buttons, numbered as the box's end codes.
enum class UnsavedAnswer { go_on = 1, save_and_quit = 2, quit = 3 };
UnsavedAnswer confirm_quit_unsaved(Guide& g);
// True to go on writing, false for Cancel. Asks when `exists` says the
// chosen name is already a file.
bool confirm_overwrite(Guide& g, const std::string& name, bool exists);

int two_button_keys(kit::Window& w, std::uint16_t key);
int three_button_keys(kit::Window& w, std::uint16_t key);

// Sleeps until at least `seconds` have passed on the platform's clock,
// across midnight too.
void wait_seconds(Guide& g, double seconds);
// Repaints and waits for one key (BIOS code).
std::uint16_t read_key(Guide& g);
// One character: the key's low byte (0 for an extended key).
int read_char(Guide& g);
// The bell, before a warning.
void bell(Guide& g);
// The bell, then `text` in the warning box in the warning colours.
void warn(Guide& g, const std::string& text);

}  // namespace guide
