// The PC text-mode platform as both programs see it: an 80x25 cell screen,
// BIOS key codes, the clock and the command interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace pc {

constexpr int kRows = 25;
constexpr int kCols = 80;

// A screen cell. The glyph is a Unicode code point: CP437 codes are turned
// into their glyphs with cp437_to_unicode() before they reach the screen,
// while UTF-8 text from files and users is stored as decoded.
struct Cell {
    char32_t glyph = U' ';
    std::uint8_t attr = 0x07;  // background*16 + foreground, bit 7 blink
    bool operator==(const Cell&) const = default;
};

struct Screen {
    std::array<Cell, kRows * kCols> cells{};
    int cursor_row = 0;  // 0-based
    int cursor_col = 0;
    bool cursor_visible = false;

    Cell& at(int row, int col) { return cells[static_cast<std::size_t>(row * kCols + col)]; }
    const Cell& at(int row, int col) const { return cells[static_cast<std::size_t>(row * kCols + col)]; }
};

// 16-bit BIOS key codes: scan code in the high byte, character in the low byte.
namespace key {
constexpr std::uint16_t Esc = 0x011B;
constexpr std::uint16_t Enter = 0x1C0D;
constexpr std::uint16_t Backspace = 0x0E08;
constexpr std::uint16_t Tab = 0x0F09;
constexpr std::uint16_t F1 = 0x3B00;
constexpr std::uint16_t F2 = 0x3C00;
constexpr std::uint16_t F3 = 0x3D00;
constexpr std::uint16_t F4 = 0x3E00;
constexpr std::uint16_t F5 = 0x3F00;
constexpr std::uint16_t F6 = 0x4000;
constexpr std::uint16_t F7 = 0x4100;
constexpr std::uint16_t F8 = 0x4200;
constexpr std::uint16_t F9 = 0x4300;
constexpr std::uint16_t F10 = 0x4400;
constexpr std::uint16_t Home = 0x4700;
constexpr std::uint16_t Up = 0x4800;
constexpr std::uint16_t PgUp = 0x4900;
constexpr std::uint16_t Left = 0x4B00;
constexpr std::uint16_t Right = 0x4D00;
constexpr std::uint16_t End = 0x4F00;
constexpr std::uint16_t Down = 0x5000;
constexpr std::uint16_t PgDn = 0x5100;
constexpr std::uint16_t Insert = 0x5200;
constexpr std::uint16_t Delete = 0x5300;
}  // namespace key

// Thrown to end a program: unwinds to the entry point, which gives the
// terminal back and only then prints the message (stdout or stderr).
struct ProgramExit {
    int code = 0;
    std::string message;    // printed as is (include the newline)
    bool to_stderr = false;
};

// Thrown by the scripted platform when a test's key script runs out.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Platform {
public:
    virtual ~Platform() = default;

    // The program's screen; what is drawn here is shown on the next present
    // (and before every key read and every sleep).
    virtual Screen& screen() = 0;
    virtual void present() = 0;

    // True when the display should be treated as monochrome (no colours, or
    // NO_COLOR set). Rendering only; the programs keep their attributes.
    virtual bool monochrome() const = 0;

    // Keyboard. wait_key blocks (without spinning) until a key arrives.
    virtual std::uint16_t wait_key() = 0;
    // Takes a key if one is waiting.
    virtual std::optional<std::uint16_t> poll_key() = 0;
    // True when a key is waiting; the key stays.
    virtual bool key_waiting() = 0;

    // Clock: seconds since local midnight, with fractions.
    virtual double time_of_day() = 0;
    // Sleeps (never spins); the fake clock just advances.
    virtual void sleep_ms(int ms) = 0;
    // Visual pacing of drawing, e.g. 64 us per cell written; the real
    // platform gathers small amounts, presents and sleeps in slices.
    virtual void pace_us(int us) = 0;

    // Sounds the bell (character 7).
    virtual void bell() = 0;

    // Runs a command line with /bin/sh -c, the terminal handed to the child
    // and taken back afterwards (screen redrawn). Returns the exit status, or
    // -1 when the shell itself could not be started.
    virtual int run_command(const std::string& command_line) = 0;
};

// 18.2 Hz timer ticks since midnight, from the time of day.
std::uint32_t ticks_since_midnight(double seconds_of_day);
constexpr double kTicksPerSecond = 18.20648193359375;

// Code page 437 byte -> Unicode code point (0 -> space; 1-31 and 127 are the
// PC's graphic glyphs).
char32_t cp437_to_unicode(std::uint8_t code);

// Test and debug views of a screen: 25 lines of UTF-8 text (trailing blanks
// kept, each line ends in '\n'); attributes as two hex digits per cell.
std::string screen_text(const Screen& s);
std::string screen_row_text(const Screen& s, int row);
std::string screen_attrs(const Screen& s);

}  // namespace pc
