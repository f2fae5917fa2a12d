// The guide's colours by the role they play on its screens. Each is a PC
// text attribute: background x 16 + foreground, bit 7 blink. Several roles
// share a value; they are named apart so that a screen says what it means.
#pragma once

#include <cstdint>

namespace guide::palette {

using Attr = std::uint8_t;

// The background and its bars.
inline constexpr Attr background = 23;          // light grey on blue: the background, the blank key bar
inline constexpr Attr background_current = 31;  // white on blue: the background's current colour
inline constexpr Attr shadowed = 8;             // dark grey on black: what a shadow leaves of a cell
inline constexpr Attr title_bar = 113;          // blue on light grey: the top line
inline constexpr Attr key = 63;                 // white on cyan: a key's name on the key-help bar
inline constexpr Attr key_text = 48;            // black on cyan: what the key does, and the bar itself
inline constexpr Attr separator_foreground = 0x0B;  // light cyan, on the bar's own background

// The windows on cyan: introduction, lists, resistor and result screens.
inline constexpr Attr window = 49;   // blue on cyan: their text
inline constexpr Attr figure = 48;   // black on cyan: the figures and names they stress
inline constexpr Attr label = 63;    // white on cyan: component names, the list's title window
inline constexpr Attr border = 62;   // yellow on cyan: their frames and titles
inline constexpr Attr field = 113;   // blue on light grey: a field that is not current
inline constexpr Attr current = 112; // black on light grey: the current field or row
inline constexpr Attr list_row = 7;  // light grey on black: the thermistor list's rows
inline constexpr Attr scroll_bar = 19;       // cyan on blue: a list's scroll-bar frame
inline constexpr Attr chooser_current = 19;  // cyan on blue: the file chooser's current row

// The full-screen forms and the plot, on blue.
inline constexpr Attr form_field = 48;    // black on cyan: an entry
inline constexpr Attr form_text = 31;     // white on blue: questions and figures' units
inline constexpr Attr hint = 23;          // light grey on blue: hints in brackets, rules
inline constexpr Attr form_figure = 30;   // yellow on blue: computed figures
inline constexpr Attr form_heading = 19;  // cyan on blue: column headings

// Message boxes: text and frame.
inline constexpr Attr message = 62, message_border = 48;  // wait, information and yes/no boxes
inline constexpr Attr warning = 52;                       // red on cyan: warnings, text and frame
inline constexpr Attr file_error = 20;                    // red on blue: a report that could not be written
inline constexpr Attr search = 30, search_border = 23;    // the wait box while the folder is read

// Question boxes with buttons.
inline constexpr Attr button = 7;            // light grey on black
inline constexpr Attr button_current = 240;  // black on light grey, blinking
inline constexpr Attr question = 30;         // yellow on blue: the quit questions' text and frame
inline constexpr Attr overwrite_button = 113, overwrite_text = 23, overwrite_current = 63;
inline constexpr Attr overwrite_border = 20;  // red on blue
inline constexpr Attr overwrite_name = 30;    // yellow on blue: the file's name

// The welcome screen, on green.
inline constexpr Attr welcome = 33;          // blue on green: address lines
inline constexpr Attr welcome_title = 47;    // white on green: name and frame
inline constexpr Attr welcome_version = 43;  // light cyan on green

}  // namespace guide::palette
