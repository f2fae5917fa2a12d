/*
 * Builds the three fixed screens, welcome, introduction and farewell, all in the same way. Each
 * fills a text buffer with its texts and with "@a[...]" codes that switch to palette attributes.
 * It then opens a window over the buffer through open_or_exit and hands it to settle for size,
 * place, colours, border and shadow, and settle paints and runs it. The welcome and the
 * introduction then draw the title and key bars and return the key read by read_and_close. The
 * farewell waits two seconds instead. If a buffer or window cannot be made, the welcome and the
 * farewell close the display before the program ends, while the introduction keeps it.
 */
#include "shell/fixed_screens.h"

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screens' texts. Their spelling is historic and deliberate ("infomation",
// and elsewhere "Calclating", "Coeffecient", "cann't", "backgroud", "while
// changing"...): users and tests match them; do not correct them.
constexpr const char* kInformationMenu = "Error -- unable to open infomation menu\n";

constexpr const char* kWelcomeTitle = " Welcome To ";
constexpr const char* kWelcomeName = "@p[3,20]Corvex Configuration Guide";
constexpr const char* kWelcomeVersion = "@p[4,24]Version 0.6.4";
constexpr const char* kWelcomeCopyright = "@p[9,11]Copyright (c) 1993 -- All Rights Reserved";
constexpr const char* kWelcomeCompany = "@p[10,14]Arkenwell Microelectronics, Inc.";
constexpr const char* kWelcomeStreet = "@p[11,17]1200 Example Way, Suite 555";
constexpr const char* kWelcomeTown = "@p[12,18]Nowhere Junction, XX 00000";
constexpr const char* kWelcomePhone = "@p[13,10]Tel: (555) 555-0142";
constexpr const char* kWelcomeFax = "@p[13,32]Fax: (555) 555-0143";

constexpr const char* kIntroTitle = " Thermistor Configuration Guide ";
constexpr const char* kIntro01 = "This Thermistor Configuration Guide aids you in selecting the\n";
constexpr const char* kIntro02 = "proper resistor network for the ";
constexpr const char* kIntro03 = "@a[%d]VK7140 Fast Charge IC.@a[%d]\n\n";
constexpr const char* kIntro04 = "The program performs calculation based on the Arkenwell\n";
constexpr const char* kIntro05 = "application notes @a[%d]Using the VK7140 ";
constexpr const char* kIntro06 = "to Control Fast Charge\n";
constexpr const char* kIntro07 = "(TN-0031) @a[%d]and @a[%d]Step Down Switching Current ";
constexpr const char* kIntro08 = "Regulation using the \n";
constexpr const char* kIntro09 = "VK7140 (TN-0032).@a[%d]\n\n";
constexpr const char* kIntro10 = "You will be able to choose different thermistors from a given\n";
constexpr const char* kIntro11 = "list of manufacturers and set up and customize the VK7140\n";
constexpr const char* kIntro12 = "temperature sensing capability.\n\n";
constexpr const char* kIntro13 = "The schematic and component names are given ";
constexpr const char* kIntro14 = "in @a[%d]Figure 9@a[%d] of the\n";
constexpr const char* kIntro15 = "application note TN-0031.\n\n";
constexpr const char* kIntro16 = "@a[%d]Warning:@a[%d] Incorrect parameters may cause some calculations to fail.\n";
constexpr const char* kIntro17 = "If you have problems with this application, call Arkenwell.\n";

constexpr const char* kFarewell = "@p[4,11]Thank you for considering Arkenwell !";

// Every screen here reports the same failure message. The caller's OnFailure only decides whether
// the display is closed before the program ends.
kit::TextBuffer* screen_buffer(Guide& g, OnFailure how) { return buffer_or_exit(g, kInformationMenu, how); }

// These screens cannot go on without their window either: treated like a
// missing text buffer.
kit::Window* screen_window(Guide& g, kit::TextBuffer* b, OnFailure how) {
    return open_or_exit(g, b, kInformationMenu, how);
}

// One screen's window layout, applied by settle. Callers derive height and width from the display
// size. For example, the welcome on an 80-column, 25-row display is 15 rows by 60 columns at row
// 4, column 10, which leaves 10 columns on each side.
struct Frame {
    int height, width, row, col;
    std::uint8_t colour;
    kit::Border border;
    const char* title;
    int border_attr;  // -1: the window attribute
};

// All three colours get the frame's one attribute, so text changes colour only where the buffer's
// "@a" codes switch it. The title is set only when one is given, which the farewell does not do.
// The border attribute is set only when it is not negative.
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

// The key is read before the window closes and is returned whatever it is, so the caller decides
// what it means.
std::uint16_t read_and_close(Guide& g, kit::Window& w) {
    const std::uint16_t key = read_key(g);
    kit::close_window(w);
    return key;
}

}  // namespace

// The attribute is switched before each group: the title colour for the name, the version colour,
// then the welcome colour for every line after that.
std::uint16_t show_welcome(Guide& g) {
    kit::TextBuffer* b = screen_buffer(g, OnFailure::close_display);
    kit::menu_Printf(b, "@a[%d]", palette::welcome_title);
    kit::menu_Printf(b, kWelcomeName);
    kit::menu_Printf(b, "@a[%d]", palette::welcome_version);
    kit::menu_Printf(b, kWelcomeVersion);
    kit::menu_Printf(b, "@a[%d]", palette::welcome);
    kit::menu_Printf(b, kWelcomeCopyright);
    kit::menu_Printf(b, kWelcomeCompany);
    kit::menu_Printf(b, kWelcomeStreet);
    kit::menu_Printf(b, kWelcomeTown);
    kit::menu_Printf(b, kWelcomePhone);
    kit::menu_Printf(b, kWelcomeFax);
    kit::Window* w = screen_window(g, b, OnFailure::close_display);
    settle(*w, {screen_rows(g) - 10, screen_cols(g) - 20, 4, 10, palette::welcome, kit::Border::titled_box, kWelcomeTitle,
                palette::welcome_title});
    // The bars are drawn after the window is painted and run, just before the key is read.
    draw_title_bar(g, bars::corvex_title);
    draw_key_bar(g, bars::any_key);
    return read_and_close(g, *w);
}

// Most stress codes take two attributes, figure then window, so a stressed phrase ends on the same
// line. kIntro05 to kIntro09 are the exception.
std::uint16_t show_introduction(Guide& g) {
    kit::TextBuffer* b = screen_buffer(g, OnFailure::keep_display);
    kit::menu_Printf(b, "\n");
    kit::menu_Printf(b, kIntro01);
    kit::menu_Printf(b, kIntro02);
    kit::menu_Printf(b, kIntro03, palette::figure, palette::window);
    kit::menu_Printf(b, kIntro04);
    kit::menu_Printf(b, kIntro05, palette::figure);
    kit::menu_Printf(b, kIntro06);
    // The stress opened in kIntro05 runs on through kIntro06. This line returns to the window
    // colour for "and" and opens the second stress, which kIntro09 closes.
    kit::menu_Printf(b, kIntro07, palette::window, palette::figure);
    kit::menu_Printf(b, kIntro08);
    kit::menu_Printf(b, kIntro09, palette::window);
    kit::menu_Printf(b, kIntro10);
    kit::menu_Printf(b, kIntro11);
    kit::menu_Printf(b, kIntro12);
    kit::menu_Printf(b, kIntro13);
    kit::menu_Printf(b, kIntro14, palette::figure, palette::window);
    kit::menu_Printf(b, kIntro15);
    kit::menu_Printf(b, kIntro16, palette::warning, palette::window);
    kit::menu_Printf(b, kIntro17);
    kit::Window* w = screen_window(g, b, OnFailure::keep_display);
    // On 80 by 25 this is 18 rows by 67 columns at row 3, column 5.
    settle(*w, {screen_rows(g) - 7, screen_cols(g) - 13, 3, 5, palette::window, kit::Border::titled_box, kIntroTitle,
                palette::border});
    draw_title_bar(g, bars::guide_title);
    draw_key_bar(g, bars::introduction);
    return read_and_close(g, *w);
}

// The farewell reads no key and draws no bars. It is shown for a fixed time and then closed.
void show_farewell(Guide& g) {
    kit::TextBuffer* b = screen_buffer(g, OnFailure::close_display);
    kit::menu_Printf(b, "@a[%d]", palette::background);
    kit::menu_Printf(b, kFarewell);
    kit::Window* w = screen_window(g, b, OnFailure::close_display);
    // A plain box with no title. The -1 leaves its border in the window's own attribute. On 80 by
    // 25 it is 10 rows by 60 columns.
    settle(*w, {screen_rows(g) - 15, screen_cols(g) - 20, 6, 10, palette::background, kit::Border::box, nullptr, -1});
    wait_seconds(g, 2.0);
    kit::close_window(*w);
}

}  // namespace guide
