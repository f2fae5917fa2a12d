#include "design/resistor_screen.h"

#include "core/model/e96.h"
#include "design/fitted_number.h"
#include "design/rt_choice.h"
#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kResistorMenu = "Error -- unable to open resistor menu\n";
constexpr const char* kResistorSed = "Error -- unable to open resistor sed\n";
constexpr const char* kRtMenu = "Error -- unable to open RTs menu\n";
constexpr const char* kRtSed = "Error -- unable to open RTs sed\n";
constexpr const char* kTitle = " Resistors Value ";
constexpr const char* kRtTitle = " Alter RT2 and RT1 ";
constexpr const char* kIntro1 = "The threshold configuration divider will ";
constexpr const char* kIntro2 = "be made up by three resistors:\n";
constexpr const char* kIntro3 = "      (Refer to Figure 9 in @a[%d]VK7140 Design ";
constexpr const char* kIntro4 = "Application Notes@a[%d].)\n";
constexpr const char* kDividerNames = "                          R1      R2      R3\n";
constexpr const char* kHeadings1 = "                                             Calculated   Closest 1%%\n";
constexpr const char* kHeadings2 = "Resistor      Connection                      Value          Value\n";
constexpr const char* kR1 = "@p[7,3]@a[%d]R1@a[%d]";
constexpr const char* kR1Connection = "@p[7,10]Vcc %c@[5,%c]%c %s pin\n";
constexpr const char* kR2 = "@p[8,3]@a[%d]R2@a[%d]";
constexpr const char* kR2Connection = "@p[8,10]%s pin %c@[5,%c]%c %s pin\n";
constexpr const char* kR3 = "@p[9,3]@a[%d]R3@a[%d]";
constexpr const char* kR3Connection = "@p[9,10]%s pin %c@[5,%c]%c Vss\n";
constexpr const char* kRt2 = "@p[10,3]@a[%d]RT2@a[%d]";
constexpr const char* kRt2Connection = "@p[10,10]in parallel with the thermistor";
constexpr const char* kRt1 = "@p[11,3]@a[%d]RT1@a[%d]";
constexpr const char* kRt1Connection = "@p[11,10]in series with the thermistor";
constexpr const char* kRt2Prompt = "Actual value that will be used for RT2 in ";
constexpr const char* kRt1Prompt = "Actual value that will be used for RT1 in ";
constexpr const char* kNoBestPair = "  No best pair: this design has no workable network  ";

constexpr int kResistorRows = 12;
constexpr int kResistorCols = 71;
// Where the resistor window's frame ends up after the key.
constexpr int kResistorTopRow = 2;
// Each step of the move stays on the screen long enough to be seen.
constexpr int kMoveStepMs = 40;

// Room for a value before its "(ohm)": up to the next column, and up to the
// window's right edge for the 1% column.
constexpr std::size_t kCalculatedWidth = 12;
constexpr std::size_t kClosestWidth = 8;

// One value of the table at row, col: the described format, or a shorter
// form when that would run past its column.
void resistor_value(kit::TextBuffer* b, int row, int col, double x, bool six_decimals, std::size_t width) {
    const std::string text = six_decimals ? tempnet::format_fixed(x, 6) : tempnet::format_fixed(x, 0, 6);
    if (fits(text, width)) {
        if (six_decimals)
            kit::menu_Printf(b, "@p[%d,%d]@a[%d]%lf@a[%d](%c)", row, col, palette::figure, x, palette::window, 234);
        else
            kit::menu_Printf(b, "@p[%d,%d]@a[%d]%6.0lf@a[%d](%c)", row, col, palette::figure, x, palette::window, 234);
        return;
    }
    kit::menu_Printf(b, "@p[%d,%d]@a[%d]%s@a[%d](%c)", row, col, palette::figure, compact_number(x, width).c_str(),
                     palette::window, 234);
}

void write_resistor_text(kit::TextBuffer* b, const tempnet::DesignRecord& d) {
    const char* up = d.upper_pin.c_str();
    const char* low = d.lower_pin.c_str();
    kit::menu_Printf(b, "@p[0,0]@a[%d]", palette::window);
    kit::menu_Printf(b, kIntro1);
    kit::menu_Printf(b, kIntro2);
    kit::menu_Printf(b, kIntro3, palette::figure);
    kit::menu_Printf(b, kIntro4, palette::window);
    kit::menu_Printf(b, "@a[%d]", palette::label);
    kit::menu_Printf(b, kDividerNames);
    kit::menu_Printf(b, "@a[%d]", palette::window);
    kit::menu_Printf(b, "\n");
    kit::menu_Printf(b, kHeadings1);
    kit::menu_Printf(b, kHeadings2);
    kit::menu_Printf(b, "@a[%d]", palette::window);
    kit::menu_Printf(b, "@[80,%c]", 196);
    kit::menu_Printf(b, "@a[%d] ", palette::window);

    kit::menu_Printf(b, kR1, palette::label, palette::window);
    kit::menu_Printf(b, kR1Connection, 27, 196, 26, up);
    resistor_value(b, 7, 45, d.r1, false, kCalculatedWidth);
    resistor_value(b, 7, 60, tempnet::closest_e96(d.r1), false, kClosestWidth);

    kit::menu_Printf(b, kR2, palette::label, palette::window);
    kit::menu_Printf(b, kR2Connection, up, 27, 196, 26, low);
    resistor_value(b, 8, 45, d.r2, false, kCalculatedWidth);
    resistor_value(b, 8, 60, tempnet::closest_e96(d.r2), false, kClosestWidth);

    kit::menu_Printf(b, kR3, palette::label, palette::window);
    kit::menu_Printf(b, kR3Connection, low, 27, 196, 26);
    resistor_value(b, 9, 45, d.r3, false, kCalculatedWidth);
    resistor_value(b, 9, 60, tempnet::closest_e96(d.r3), false, kClosestWidth);

    kit::menu_Printf(b, kRt2, palette::label, palette::window);
    kit::menu_Printf(b, kRt2Connection);
    resistor_value(b, 10, 45, d.rt2, true, kCalculatedWidth);
    resistor_value(b, 10, 60, tempnet::closest_e96(d.rt2), false, kClosestWidth);

    kit::menu_Printf(b, kRt1, palette::label, palette::window);
    kit::menu_Printf(b, kRt1Connection);
    resistor_value(b, 11, 45, d.rt1, true, kCalculatedWidth);
    resistor_value(b, 11, 60, tempnet::closest_e96(d.rt1), false, kClosestWidth);
}

// The form's keys, and F5 for the best pair.
int rt_form_keys(kit::Window& w, std::uint16_t key) {
    if (key == pc::key::F5) {
        kit::end_run(w, key);
        return 1;
    }
    return form_and_list_keys(w, key);
}

}  // namespace

std::uint16_t show_resistors(Guide& g, kit::Window*& window) {
    kit::TextBuffer* b = buffer_or_exit(g, kResistorMenu, OnFailure::close_display);
    tempnet::DesignRecord shown = g.record;
    const RtPair calculated = calculated_column(g);
    shown.rt1 = calculated.rt1;
    shown.rt2 = calculated.rt2;
    write_resistor_text(b, shown);
    kit::Window* w = open_or_exit(g, b, kResistorSed, OnFailure::keep_display);
    kit::set_height(*w, kResistorRows);
    kit::set_width(*w, kResistorCols);
    kit::center_window(*w);
    kit::set_colours(*w, palette::window, palette::window, palette::window);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, kTitle);
    kit::set_border_attr(*w, palette::border);
    kit::set_shadow(*w, true);
    kit::set_shadowed_attr(*w, palette::shadowed);
    window = w;

    draw_key_bar(g, bars::any_key);
    kit::paint(*w);
    const std::uint16_t key = read_key(g);

    for (int row = w->row - 1; row >= kResistorTopRow; --row) {
        kit::move_window(*w, row, w->col);
        g.kit.platform.sleep_ms(kMoveStepMs);
    }
    return key;
}

kit::Window* open_rt_form(Guide& g, int frame_row) {
    kit::TextBuffer* b = buffer_or_exit(g, kRtMenu, OnFailure::close_display);
    kit::menu_Printf(b, "\n");
    kit::menu_Printf(b, kRt2Prompt);
    kit::menu_Printf(b, "%c @f[########]\n\n", 234, &g.record.rt2, kit::real_field);
    kit::menu_Printf(b, kRt1Prompt);
    kit::menu_Printf(b, "%c @f[########]", 234, &g.record.rt1, kit::real_field);
    kit::Window* w = open_or_exit(g, b, kRtSed, OnFailure::close_display);
    kit::set_height(*w, 4);
    const int width = kit::get_width(*w);
    kit::set_position(*w, frame_row, kit::centred_position(g.kit, 4, width).col);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, kRtTitle);
    kit::set_shadow(*w, true);
    kit::set_shadowed_attr(*w, palette::shadowed);
    kit::set_key_hook(*w, rt_form_keys);
    return w;
}

FormEnd run_rt_form(Guide& g, kit::Window& form) {
    draw_key_bar(g, bars::rt_form);
    // The values the user typed last time are rounded only now, when the
    // form runs again.
    g.record.rt2 = tempnet::closest_e96(g.record.rt2);
    g.record.rt1 = tempnet::closest_e96(g.record.rt1);
    // An opened design file's typed values, once, as if typed.
    if (g.rt_preset.rt2) g.record.rt2 = *g.rt_preset.rt2;
    if (g.rt_preset.rt1) g.record.rt1 = *g.rt_preset.rt1;
    g.rt_preset = {};
    kit::set_colours(form, palette::field, palette::window, palette::current);
    kit::set_border_attr(form, palette::border);
    for (;;) {
        kit::paint(form);
        kit::go_to_field(form, 0);
        // kit::run ends with 0 for Esc, the hook's key code, or the field
        // count for Enter in the last field.
        const int code = kit::run(form);
        if (code == pc::key::F5) {
            // Filled in, not yet accepted: the form runs on with the pair.
            if (const std::optional<RtPair> pair = best_rt_pair(g)) {
                g.record.rt1 = pair->rt1;
                g.record.rt2 = pair->rt2;
                g.rt_picked = pair;
            } else {
                warn(g, kNoBestPair);
            }
            continue;
        }
        if (code == 0) return FormEnd::quit;
        if (code == pc::key::PgUp) return FormEnd::back;
        // As the command line, no network takes an RT of 0 or below.
        if (const std::string problem = rt_problem(g.record); !problem.empty()) {
            warn(g, problem);
            continue;
        }
        return code == pc::key::F10 ? FormEnd::accept_all : FormEnd::accept_last;
    }
}

}  // namespace guide
