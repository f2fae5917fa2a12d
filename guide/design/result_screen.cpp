#include "design/result_screen.h"

#include "design/fitted_number.h"
#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The described format when its text fits in width characters, otherwise a
// shorter form, so that the window's frame stays whole.
std::string shown(double x, int precision, int min_width, std::size_t width) {
    const std::string text = tempnet::format_fixed(x, precision, min_width);
    return fits(text, width) ? text : compact_number(x, width);
}

void write_result_text(kit::TextBuffer* b, const tempnet::DesignRecord& d) {
    kit::menu_Printf(b, "@p[0,0]@a[%d]RT2@a[%d] and ", palette::label, palette::window);
    kit::menu_Printf(b, "@a[%d]RT1@a[%d]'s ", palette::label, palette::window);
    kit::menu_Printf(b, "current values will result in:\n");
    kit::menu_Printf(b, "@p[1,6]Low temperature threshold ");
    kit::menu_Printf(b, "@p[1,38]@[4,%c] @a[%d]%s@a[%d]%cC", 196, palette::figure, shown(d.ltf, 0, 4, 15).c_str(), palette::window, 248);
    kit::menu_Printf(b, "@p[2,6]Charge prohibition threshold ");
    kit::menu_Printf(b, "@p[2,38]@[4,%c] @a[%d]%s@a[%d]%cC", 196, palette::figure, shown(d.t_prohibit, 0, 4, 15).c_str(), palette::window, 248);
    kit::menu_Printf(b, "@p[3,6]High temperature cut-off ");
    kit::menu_Printf(b, "@p[3,38]@[4,%c] @a[%d]%s@a[%d]%cC", 196, palette::figure, shown(d.tco, 0, 4, 15).c_str(), palette::window, 248);
    kit::menu_Printf(b, "@p[4,6]Minimum dT/dt rate at @a[%d]%s%cC@a[%d]", palette::figure, shown(d.t_typ, 1, 3, 8).c_str(), 248, palette::window);
    kit::menu_Printf(b, "@p[4,38]@[4,%c] @a[%d]%s@a[%d]%cC/minute", 196, palette::figure, shown(d.dTdt_min_rate, 2, 6, 8).c_str(), palette::window, 248);
    kit::menu_Printf(b, "@p[5,6]Typical dT/dt rate at @a[%d]%s%cC@a[%d]", palette::figure, shown(d.t_typ, 1, 3, 8).c_str(), 248, palette::window);
    kit::menu_Printf(b, "@p[5,38]@[4,%c] @a[%d]%s@a[%d]%cC/minute", 196, palette::figure, shown(d.dTdt_typ_rate, 2, 6, 8).c_str(), palette::window, 248);
    kit::menu_Printf(b, "@p[6,6]Temperature Cutoff Voltage");
    kit::menu_Printf(b, "@p[6,38]@[4,%c] @a[%d]%s@a[%d] Volts", 196, palette::figure, shown(d.tcov, 2, 6, 11).c_str(), palette::window);
    kit::menu_Printf(b, "@p[7,0]@[60,%c]\n", 196);
    kit::menu_Printf(b, "@p[8,1]The Battery Divider can be made by connecting two resistors\n");
    kit::menu_Printf(b, "@p[9,6](@a[%d]RB1@a[%d] and ", palette::label, palette::window);
    kit::menu_Printf(b, "@a[%d]RB2@a[%d]). ", palette::label, palette::window);
    kit::menu_Printf(b, "Their value and connection are:\n");
    kit::menu_Printf(b, "@p[11,2]Resistor@p[11,24]Connection@p[11,51]Value\n");
    kit::menu_Printf(b, "@p[12,5]@a[%d]RB1@a[%d]", palette::label, palette::window);
    kit::menu_Printf(b, "@p[12,13]the battery   ");
    kit::menu_Printf(b, "%c@[5,%c]%c ", 27, 196, 26);
    kit::menu_Printf(b, "the bat input");
    kit::menu_Printf(b, "@p[12,50]@a[%d]%s@a[%d]%c", palette::figure, shown(d.rb1, 0, 6, 9).c_str(), palette::window, 234);
    kit::menu_Printf(b, "@p[13,5]@a[%d]RB2@a[%d]", palette::label, palette::window);
    kit::menu_Printf(b, "@p[13,13]the bat input ");
    kit::menu_Printf(b, "%c@[5,%c]%c ", 27, 196, 26);
    kit::menu_Printf(b, "the SNS input");
    kit::menu_Printf(b, "@p[13,50]@a[%d]%s@a[%d]%c", palette::figure, shown(d.rb2, 0, 6, 9).c_str(), palette::window, 234);
}

bool ends_results(std::uint16_t key) {
    return key == pc::key::Esc || key == pc::key::F2 || key == pc::key::F3 || key == pc::key::F4 ||
           key == pc::key::Enter;
}

}  // namespace

std::uint16_t show_results(Guide& g) {
    kit::TextBuffer* b = buffer_or_exit(g, "Error -- unable to open result menu\n", OnFailure::close_display);
    write_result_text(b, g.record);
    kit::Window* w = open_or_exit(g, b, "Error -- unable to open result sed\n", OnFailure::close_display);
    kit::set_height(*w, 14);
    kit::set_width(*w, 60);
    kit::set_colours(*w, palette::field, palette::window, palette::current);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, " Result Value ");
    kit::set_border_attr(*w, palette::border);
    kit::set_shadow(*w, true);
    kit::center_window(*w);

    draw_key_bar(g, bars::results);
    kit::paint(*w);
    std::uint16_t key = read_key(g);
    while (!ends_results(key)) key = read_key(g);
    kit::close_window(*w);
    return key;
}

}  // namespace guide
