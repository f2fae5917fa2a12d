#pragma once
// Names from files and users go to terminals: control characters in them
// could move the cursor or rewrite the screen.
#include <string>
#include <string_view>

namespace tempnet {

// The text with every control character (C0, DEL, C1 written in UTF-8),
// every bidirectional control (U+200E/U+200F, U+202A-U+202E, U+2066-U+2069)
// and every byte 0x80-0x9F that is not part of a UTF-8 sequence (a C1
// control on an 8-bit terminal) replaced by '?', and any other byte that is
// not UTF-8 by U+FFFD. The result is always valid UTF-8.
std::string printable(std::string_view text);

// A code point that acts on a terminal rather than show: C0, DEL, C1, or a
// bidirectional control.
bool is_terminal_control(char32_t cp);

// True when printable(text) would change it: a name holding any of these is
// not saved.
bool holds_control(std::string_view text);

}  // namespace tempnet
