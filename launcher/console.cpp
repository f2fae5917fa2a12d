/*
 * Implements the console services over the shared VideoMemory: a 1-based cursor, colours turned
 * into an attribute byte, printing that wraps and scrolls, a one-key hold that lets callers see a
 * key without losing it, and a tick-counting wait. Every screen write goes through put_cell, so
 * cells stay mirrored on the platform screen, and show_cursor copies the cursor to the platform
 * after each move. The key functions share Console::held_key: wait_until_key_waiting fills it, and
 * poll_key empties it before it asks the platform.
 */
#include "launcher/console.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace launcher {

namespace {

constexpr int kRowsOnScreen = pc::kRows;
constexpr int kColsOnScreen = pc::kCols;
// Foregrounds 16-31 are 0-15 blinking; backgrounds are the eight dark colours.
constexpr int kMaxForeground = 31;
constexpr int kMaxBackground = 7;
// A tick is slept in slices of at most this many milliseconds.
constexpr double kMaxSleepMs = 60.0;

// A space in the current colours, used for clearing and for the row that scrolls in; foreground 7
// on background 0 gives 0x0720.
std::uint16_t blank(const Console& con) {
    return static_cast<std::uint16_t>(0x20 | (screen_attribute(con) << 8));
}

void show_cursor(Console& con) {
    auto& s = con.video.platform.screen();
    s.cursor_row = con.row - 1;
    // col may be 81 while a wrap is pending, so it is clamped to the last column (platform index
    // 79).
    s.cursor_col = std::min(con.col, kColsOnScreen) - 1;
}

void scroll_up(Console& con) {
    auto& v = con.video;
    const int last = (kRowsOnScreen - 1) * kColsOnScreen;
    // Each cell takes the one 80 cells below it; the last row is then blanked in the current
    // colours.
    for (int i = 0; i < last; ++i) put_cell(v, i, get_cell(v, i + kColsOnScreen));
    for (int i = last; i < last + kColsOnScreen; ++i) put_cell(v, i, blank(con));
}

void new_line(Console& con) {
    con.col = 1;
    // On the bottom row the screen scrolls and the cursor stays on row 25.
    if (con.row == kRowsOnScreen)
        scroll_up(con);
    else
        ++con.row;
}

}  // namespace

int screen_attribute(const Console& con) {
    // Foreground bit 4 (values 16-31) becomes the blink bit 0x80; for example, foreground 17 on
    // background 1 gives 0x01 | 0x10 | 0x80 = 0x91.
    return (con.foreground & 0x0F) | ((con.background & 0x07) << 4) | ((con.foreground & 0x10) ? 0x80 : 0);
}

void clear_screen(Console& con) {
    const auto cell = blank(con);
    for (int i = 0; i < kRowsOnScreen * kColsOnScreen; ++i) put_cell(con.video, i, cell);
    con.row = 1;
    con.col = 1;
    show_cursor(con);
}

void set_colours(Console& con, int foreground, int background) {
    // Both values are checked before either is stored, so a rejected call leaves the colours
    // unchanged.
    if (foreground < 0 || foreground > kMaxForeground || background < 0 || background > kMaxBackground)
        throw std::invalid_argument("colour out of range");
    con.foreground = foreground;
    con.background = background;
}

void move_cursor(Console& con, int row, int col) {
    if (row < 1 || row > kRowsOnScreen || col < 1 || col > kColsOnScreen)
        throw std::invalid_argument("cursor position off the screen");
    con.row = row;
    con.col = col;
    show_cursor(con);
}

void print(Console& con, std::string_view text, bool newline) {
    const int len = static_cast<int>(text.size());
    // With the cursor at column 75, a 10-character text would end at 84, so it starts on the next
    // line; a text longer than 80 starts in place and wraps character by character.
    if (len > 0 && con.col > 1 && con.col + len - 1 > kColsOnScreen && len <= kColsOnScreen) new_line(con);
    const auto attr = static_cast<std::uint16_t>(screen_attribute(con) << 8);
    for (char c : text) {
        // The wrap happens before a character is written, so a text ending at column 80 leaves col
        // 81 and scrolls nothing yet.
        if (con.col > kColsOnScreen) new_line(con);
        put_cell(con.video, (con.row - 1) * kColsOnScreen + (con.col - 1),
                 static_cast<std::uint16_t>(static_cast<unsigned char>(c) | attr));
        ++con.col;
    }
    if (newline) new_line(con);
    show_cursor(con);
}

std::string key_text(std::uint16_t code) {
    const char ch = static_cast<char>(code & 0xFF);
    if (ch != 0) return std::string(1, ch);
    // A zero low byte marks an extended key: two bytes, zero then the high byte.
    return std::string{'\0', static_cast<char>(code >> 8)};
}

std::string poll_key(Console& con) {
    // The held key comes first, because it arrived before anything the platform still buffers.
    if (con.held_key) {
        const auto k = *con.held_key;
        con.held_key.reset();
        return key_text(k);
    }
    const auto k = con.video.platform.poll_key();
    return k ? key_text(*k) : std::string();
}

std::string next_key(Console& con) {
    // The wait may park the key in held_key; poll_key then takes it from there.
    wait_until_key_waiting(con);
    return poll_key(con);
}

bool key_waiting(Console& con) { return con.held_key.has_value() || con.video.platform.key_waiting(); }

void wait_until_key_waiting(Console& con) {
    // The awaited key is kept in held_key, so key_waiting stays true and the key is not lost.
    if (!key_waiting(con)) con.held_key = con.video.platform.wait_key();
}

std::string upper_case(std::string_view text) {
    std::string out(text);
    // Only ASCII letters change; all other bytes are kept.
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void wait_seconds(Console& con, double seconds) {
    auto& p = con.video.platform;
    // With 2 seconds, 2 × 18.2 = 36.4 rounds to 36 tick changes; zero or negative gives none, and
    // the function returns at once.
    const long n = std::lround(seconds * pc::kTicksPerSecond);
    auto last = pc::ticks_since_midnight(p.time_of_day());
    for (long changes = 0; changes < n;) {
        // Sleep to the next tick boundary (at least a millisecond).
        const double next = (last + 1) / pc::kTicksPerSecond;
        const double ms = std::ceil((next - p.time_of_day()) * 1000.0);
        // The sleep is clamped to 1-60 ms, so a boundary already passed still sleeps a little, and
        // the tick is rechecked at least every 60 ms.
        p.sleep_ms(std::max(1, static_cast<int>(std::min(ms, kMaxSleepMs))));
        const auto now = pc::ticks_since_midnight(p.time_of_day());
        if (now != last) {
            // A late wake-up may have let more than one tick go by.
            changes += now > last ? static_cast<long>(now - last) : 1;
            last = now;
        }
    }
}

int run_command_line(Console& con, const std::string& command_line) {
    // The platform's status is passed on unchanged, including -1.
    return con.video.platform.run_command(command_line);
}

}  // namespace launcher
