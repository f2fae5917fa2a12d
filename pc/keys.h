// Terminal input -> 16-bit BIOS key codes, and key names for test scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// BIOS code of an ordinary character typed on a US keyboard: its scan code in
// the high byte, the character in the low byte ('a' -> 0x1E61, 'A' -> 0x1E41,
// '1' -> 0x0231, ' ' -> 0x3920). Characters beyond ASCII get scan code 0.
std::uint16_t key_for_char(char32_t c);

// Pure decoder of terminal bytes. Feed bytes as they arrive; each call returns
// the keys completed so far. A lone Esc stays pending until either more bytes
// show it begins a sequence, or flush_pending() is called after the short
// Esc delay has passed without more input.
struct KeyDecoder {
    std::string pending;
    std::vector<std::uint16_t> feed(std::string_view bytes);
    std::vector<std::uint16_t> flush_pending();
};

// Names for test scripts: "Esc", "Enter", "F1".."F10", "PgUp", "PgDn", "Up",
// "Down", "Left", "Right", "Home", "End", "Del", "Ins", "Backspace", "Tab",
// or a single character ("a", "Y", "4"). Empty when the name is unknown.
std::optional<std::uint16_t> key_from_name(std::string_view name);

// A script: space-separated names; a word in double quotes types its
// characters ("\"4600\" Enter F10"). Throws std::invalid_argument on an
// unknown name.
std::vector<std::uint16_t> parse_key_script(std::string_view script);

}  // namespace pc
