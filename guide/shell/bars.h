// The full-screen background and its title and key-help bars.
#pragma once

#include <cstdint>

#include "shell/guide_state.h"
#include "shell/palette.h"

namespace guide {

// Opens the background window (fatal exit on failure, with its messages).
void open_background(Guide& g);

// Rewrites the top (bottom = false) or bottom line from entries
// first .. first+count-1 of the bar table and repaints the background.
void draw_bar(Guide& g, int first, int count, std::uint8_t bar_attr, bool bottom, bool centred,
              bool separators);

// The three kinds of call the guide makes.
inline void draw_title_bar(Guide& g, int first, int count = 1) { draw_bar(g, first, count, palette::title_bar, false, true, false); }
inline void draw_key_bar(Guide& g, int first, int count) { draw_bar(g, first, count, palette::key_text, true, false, true); }
inline void draw_blank_key_bar(Guide& g) { draw_bar(g, 32, 1, palette::background, true, true, false); }

}  // namespace guide
