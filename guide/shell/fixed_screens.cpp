#include "shell/fixed_screens.h"

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// Historic spelling, kept on purpose: tests and users' scripts match it.
constexpr const char* kInformationMenu = "Error -- unable to open infomation menu\n";

kit::TextBuffer* screen_buffer(Guide& g, OnFailure how) { return buffer_or_exit(g, kInformationMenu, how); }

// These screens cannot go on without their window either: treated like a
// missing text buffer.
kit::Window* screen_window(Guide& g, kit::TextBuffer* b, OnFailure how) {
    return open_or_exit(g, b, kInformationMenu, how);
}

struct Frame {
    int height, width, row, col;
    std::uint8_t colour;
    kit::Border border;
    const char* title;
    int border_attr;  // -1: the window attribute
};

void settle(kit::Window& w, const Frame& f) {
    kit::set_height(w, f.height);
    kit::set_width(w, f.width);
    kit::set_position(w, f.row, f.col);
    kit::set_colours(w, f.colour, f.colour, f.colour);
    kit::set_border(w, f.border);
    if (f.title) kit::set_title(w, f.title);
    if (f.border_attr >= 0) kit::set_border_attr(w, static_cast<std::uint8_t>(f.border_attr));
    kit::set_opening_effect(w, true);
    kit::set_shadow(w, true);
    kit::paint(w);
    kit::run(w);
}

std::uint16_t read_and_close(Guide& g, kit::Window& w) {
    const std::uint16_t key = read_key(g);
    kit::close_window(w);
    return key;
}

}  // namespace

std::uint16_t show_welcome(Guide& g) {
    kit::TextBuffer* b = screen_buffer(g, OnFailure::close_display);
    kit::menu_Printf(b, "@a[%d]", palette::welcome_title);
    kit::menu_Printf(b, "@p[3,20]Corvex Configuration Guide");
    kit::menu_Printf(b, "@a[%d]", palette::welcome_version);
    kit::menu_Printf(b, "@p[4,24]Version 0.6.4");
    kit::menu_Printf(b, "@a[%d]", palette::welcome);
    kit::menu_Printf(b, "@p[9,11]Copyright (c) 1993 -- All Rights Reserved");
    kit::menu_Printf(b, "@p[10,14]Arkenwell Microelectronics, Inc.");
    kit::menu_Printf(b, "@p[11,17]1200 Example Way, Suite 555");
    kit::menu_Printf(b, "@p[12,18]Nowhere Junction, XX 00000");
    kit::menu_Printf(b, "@p[13,10]Tel: (555) 555-0142");
    kit::menu_Printf(b, "@p[13,32]Fax: (555) 555-0143");
    kit::Window* w = screen_window(g, b, OnFailure::close_display);
    settle(*w, {screen_rows(g) - 10, screen_cols(g) - 20, 4, 10, palette::welcome, kit::Border::titled_box, " Welcome To ",
                palette::welcome_title});
    draw_title_bar(g, bars::corvex_title);
    draw_key_bar(g, bars::any_key);
    return read_and_close(g, *w);
}

std::uint16_t show_introduction(Guide& g) {
    kit::TextBuffer* b = screen_buffer(g, OnFailure::keep_display);
    kit::menu_Printf(b, "\n");
    kit::menu_Printf(b, "This Thermistor Configuration Guide aids you in selecting the\n");
    kit::menu_Printf(b, "proper resistor network for the ");
    kit::menu_Printf(b, "@a[%d]VK7140 Fast Charge IC.@a[%d]\n\n", palette::figure, palette::window);
    kit::menu_Printf(b, "The program performs calculation based on the Arkenwell\n");
    kit::menu_Printf(b, "application notes @a[%d]Using the VK7140 ", palette::figure);
    kit::menu_Printf(b, "to Control Fast Charge\n");
    kit::menu_Printf(b, "(TN-0031) @a[%d]and @a[%d]Step Down Switching Current ", palette::window, palette::figure);
    kit::menu_Printf(b, "Regulation using the \n");
    kit::menu_Printf(b, "VK7140 (TN-0032).@a[%d]\n\n", palette::window);
    kit::menu_Printf(b, "You will be able to choose different thermistors from a given\n");
    kit::menu_Printf(b, "list of manufacturers and set up and customize the VK7140\n");
    kit::menu_Printf(b, "temperature sensing capability.\n\n");
    kit::menu_Printf(b, "The schematic and component names are given ");
    kit::menu_Printf(b, "in @a[%d]Figure 9@a[%d] of the\n", palette::figure, palette::window);
    kit::menu_Printf(b, "application note TN-0031.\n\n");
    kit::menu_Printf(b, "@a[%d]Warning:@a[%d] Incorrect parameters may cause some calculations to fail.\n",
                     palette::warning, palette::window);
    kit::menu_Printf(b, "If you have problems with this application, call Arkenwell.\n");
    kit::Window* w = screen_window(g, b, OnFailure::keep_display);
    settle(*w, {screen_rows(g) - 7, screen_cols(g) - 13, 3, 5, palette::window, kit::Border::titled_box,
                " Thermistor Configuration Guide ", palette::border});
    draw_title_bar(g, bars::guide_title);
    draw_key_bar(g, bars::introduction);
    return read_and_close(g, *w);
}

void show_farewell(Guide& g) {
    kit::TextBuffer* b = screen_buffer(g, OnFailure::close_display);
    kit::menu_Printf(b, "@a[%d]", palette::background);
    kit::menu_Printf(b, "@p[4,11]Thank you for considering Arkenwell !");
    kit::Window* w = screen_window(g, b, OnFailure::close_display);
    settle(*w, {screen_rows(g) - 15, screen_cols(g) - 20, 6, 10, palette::background, kit::Border::box, nullptr, -1});
    wait_seconds(g, 2.0);
    kit::close_window(*w);
}

}  // namespace guide
