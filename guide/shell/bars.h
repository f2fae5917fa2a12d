// The full-screen background and its title and key-help bars.
#pragma once

#include <cstdint>

#include "shell/guide_state.h"
#include "shell/palette.h"

namespace guide {

// A run of entries of the bar table: first, first+1 .. first+count-1.
struct BarRun {
    int first = 0;
    int count = 1;
};

// The runs each screen shows, named after the screen (entries of
// default_bar_table()).
namespace bars {
// Title bars.
inline constexpr BarRun corvex_title{0, 1};
inline constexpr BarRun guide_title{1, 1};        // introduction and thermistor list
inline constexpr BarRun coefficient_title{2, 1};  // new thermistor
inline constexpr BarRun selected_title{3, 1};     // parameters; its description names the thermistor
// Key-help bars.
inline constexpr BarRun any_key{4, 2};            // welcome and resistor screens: ESC quit, any other key
inline constexpr BarRun buttons{6, 2};            // question boxes: arrows, Enter choose
inline constexpr BarRun file_chooser{8, 4};
inline constexpr BarRun introduction{15, 3};
inline constexpr BarRun new_thermistor{18, 4};
inline constexpr BarRun thermistor_list{22, 5};
inline constexpr BarRun parameters{27, 5};        // the parameters form and the RT form
inline constexpr BarRun blank{32, 1};
inline constexpr BarRun results{33, 5};           // with F3 tolerance and F4 plot
inline constexpr BarRun plot{38, 1};
inline constexpr BarRun tolerance{39, 4};
inline constexpr BarRun results_with_findings{43, 6};  // with F6 warnings
inline constexpr BarRun rt_form{49, 5};                 // with F5 best pair
inline constexpr BarRun thermistor_list_figures{54, 6};  // thermistor_list and F3 R25, B
static_assert(thermistor_list_figures.first + thermistor_list_figures.count == kBarEntries,
              "the last run ends the table");
}  // namespace bars

// Opens the background window (fatal exit on failure, with its messages).
void open_background(Guide& g);

// Rewrites the top (bottom = false) or bottom line from the run's entries of
// the bar table and repaints the background.
void draw_bar(Guide& g, BarRun run, std::uint8_t bar_attr, bool bottom, bool centred, bool separators);

// The three kinds of call the guide makes.
inline void draw_title_bar(Guide& g, BarRun run) { draw_bar(g, run, palette::title_bar, false, true, false); }
inline void draw_key_bar(Guide& g, BarRun run) { draw_bar(g, run, palette::key_text, true, false, true); }
inline void draw_blank_key_bar(Guide& g) { draw_bar(g, bars::blank, palette::background, true, true, false); }

}  // namespace guide
