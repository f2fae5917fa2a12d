// The full-screen background and its title and key-help bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/guide_state.h"
#include "shell/palette.h"

namespace guide {

// A title or key-help bar: its entries from left to right.
using Bar = std::vector<BarEntry>;

// Each screen's bars, named after the screen.
namespace bars {
// Title bars.
extern const Bar corvex_title;
extern const Bar guide_title;        // introduction and thermistor list
extern const Bar coefficient_title;  // new thermistor
// The parameters form's: "Thermistor Selected: " and the thermistor's description.
Bar selected_title(const std::string& thermistor);
// Key-help bars.
extern const Bar any_key;            // welcome and resistor screens: ESC quit, any other key
extern const Bar buttons;            // question boxes: arrows, Enter choose
extern const Bar file_chooser;
extern const Bar introduction;
extern const Bar new_thermistor;
extern const Bar thermistor_list;
extern const Bar parameters;         // the parameters form and the RT form
extern const Bar blank;
extern const Bar results;            // with F3 tolerance and F4 plot
extern const Bar plot;
extern const Bar tolerance;
extern const Bar results_with_findings;    // with F6 warnings
extern const Bar rt_form;                  // with F5 best pair
extern const Bar thermistor_list_figures;  // thermistor_list and F3 R25, B
}  // namespace bars

// Opens the background window (fatal exit on failure, with its messages).
void open_background(Guide& g);

// Rewrites the top (bottom = false) or bottom line from the bar's entries
// and repaints the background.
void draw_bar(Guide& g, const Bar& bar, std::uint8_t bar_attr, bool bottom, bool centred, bool separators);

// The three kinds of call the guide makes.
inline void draw_title_bar(Guide& g, const Bar& bar) { draw_bar(g, bar, palette::title_bar, false, true, false); }
inline void draw_key_bar(Guide& g, const Bar& bar) { draw_bar(g, bar, palette::key_text, true, false, true); }
inline void draw_blank_key_bar(Guide& g) { draw_bar(g, bars::blank, palette::background, true, true, false); }

}  // namespace guide
