#include "thermistor/new_thermistor_screen.h"

#include <string>

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "core/number_format.h"
#include "core/printable.h"
#include "core/thermistor_fit.h"
#include "core/thermistor_library.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

constexpr int kFieldWidth = 40;
// Paths here are longer than the field: the text scrolls inside it.
constexpr int kDataFileNameMax = 255;
constexpr int kDataFileField = 2;

bool holds_separator(const std::string& name) { return name.find_first_of("|\r\n") != std::string::npos; }

// A warning box must fit on the screen: a long name keeps its end, where
// the file's own name is.
std::string shown_name(const std::string& name) {
    constexpr std::size_t kMax = 50;
    const std::u32string text = pc::decode_utf8(name);
    if (text.size() <= kMax) return name;
    std::string out = "...";
    for (std::size_t i = text.size() - (kMax - 3); i < text.size(); ++i) pc::append_utf8(out, text[i]);
    return out;
}

void warn(Guide& g, const std::string& text) {
    g.message_buffer = text;
    bell(g);
    warning_box(g, g.message_buffer, palette::warning, palette::warning);
}

}  // namespace

kit::Window* open_new_thermistor_form(Guide& g) {
    g.record.maker_name = "XYZ Corp.";
    g.record.part_name = "123";

    kit::TextBuffer* b = buffer_or_exit(g, "Error -- unable to open background menu\n", OnFailure::close_display);
    kit::menu_Printf(b, "@p[1,3]Thermistor manufacturer ? @f[@[%d,#]]\n", &g.record.maker_name, kit::string_field,
                     kFieldWidth);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, "@p[3,3]Part Number ? @f[@[%d,#]]\n", &g.record.part_name, kit::string_field, kFieldWidth);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, "@p[5,3]Data file name ? @f[@[%d,#]]\n", &g.data_file_name, kit::string_field, kFieldWidth);
    kit::menu_Printf(b, "@p[6,3]@a[%d][File must have one temperature/resistance per line]", palette::hint);
    kit::menu_Printf(b, "@p[7,3]@a[%d][With temperature first followed by a tab then resistance]", palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::finish_buffer(b);
    kit::Window* w = open_full_screen_form(g, b);
    kit::set_field_max_length(*w, kDataFileField, kDataFileNameMax);
    draw_title_bar(g, bars::coefficient_title);
    draw_key_bar(g, bars::new_thermistor);
    kit::paint(*w);
    return w;
}

FormEnd run_new_thermistor_form(Guide& g, kit::Window& form) {
    for (;;) {
        const FormEnd end = run_form(form);
        if (end == FormEnd::quit || end == FormEnd::back) return end;
        const std::string& maker = g.record.maker_name;
        const std::string& part = g.record.part_name;
        if (holds_separator(maker) || holds_separator(part))
            warn(g, "  A name must not hold the character | or a line break");
        else if (tempnet::holds_control(maker) || tempnet::holds_control(part))
            warn(g, "  A name must not hold control characters");
        else
            return end;
    }
}

bool accept_new_thermistor(Guide& g, kit::Window&) {
    bell(g);
    // Historic spelling, kept on purpose: tests and users' scripts match it.
    g.message_buffer = "  Calclating coefficient values, please wait ...";
    wait_box_open(g, palette::message, palette::message_border);
    const tempnet::FitResult fit = tempnet::fit_thermistor(g.data_file_name);
    wait_seconds(g, 1.0);
    wait_box_close(g);

    if (fit.exit_status != 0) {
        warn(g, "Can not open file " + shown_name(g.data_file_name));
        return false;
    }
    if (!fit.ok) {
        warn(g, "  " + fit.reason);
        return true;
    }

    // Historic spelling, kept on purpose: tests and users' scripts match it.
    g.message_buffer = "   Calculated Coeffecients\n";
    g.message_buffer += "      C[0] = " + tempnet::format_lg(fit.C0) + "\n";
    g.message_buffer += "      C[1] = " + tempnet::format_lg(fit.C1) + "\n";
    g.message_buffer += "      C[2] = " + tempnet::format_lg(fit.C2) + "\n";
    g.message_buffer += "   STD Res = " + tempnet::format_lg(fit.std_res) + "\n";
    info_box(g, g.message_buffer, 10, 30, palette::message, palette::message_border);

    g.message_buffer = "Do you want to save this thermistor";
    const int width = static_cast<int>(g.message_buffer.size()) + 4;
    if (!yes_no_box(g, g.message_buffer, 8, width, palette::message, palette::message_border)) return true;

    const tempnet::AppendOutcome saved = tempnet::append_thermistor(fit.C0, fit.C1, fit.C2, g.record.maker_name,
                                                                    g.record.part_name, g.library_path);
    if (saved.exit_status != 0) throw pc::ProgramExit{saved.exit_status, saved.message, true};
    if (!saved.ok) warn(g, "  " + saved.message);
    return true;
}

}  // namespace guide
