/*
 * Runs the form for adding a thermistor. open_new_thermistor_form resets the record's maker and
 * part names to defaults. It passes the addresses of those names and of g.data_file_name as string
 * fields, so the form edits the Guide's own strings. run_new_thermistor_form reruns the form until
 * it is quit, taken back, or accepted with names free of '|', line breaks and control characters.
 * accept_new_thermistor then fits coefficients from the data file and shows them. If the user
 * answers yes, it appends the part to the library at g.library_path. The three are meant to be
 * called in that order on the same window.
 */
#include "thermistor/new_thermistor_screen.h"

#include <string>

#include "base/utf8.h"
#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "core/text/number_format.h"
#include "core/text/printable.h"
#include "core/fit/thermistor_fit.h"
#include "core/library/thermistor_library.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kFormMenu = "Error -- unable to open background menu\n";
constexpr const char* kDefaultMaker = "XYZ Corp.";
constexpr const char* kDefaultPart = "123";
constexpr const char* kMakerPrompt = "@p[1,3]Thermistor manufacturer ? @f[@[%d,#]]\n";
constexpr const char* kPartPrompt = "@p[3,3]Part Number ? @f[@[%d,#]]\n";
constexpr const char* kDataFilePrompt = "@p[5,3]Data file name ? @f[@[%d,#]]\n";
constexpr const char* kDataFileHint1 = "@p[6,3]@a[%d][File must have one temperature/resistance per line]";
constexpr const char* kDataFileHint2 = "@p[7,3]@a[%d][With temperature first followed by a tab then resistance]";

constexpr const char* kNameSeparator = "  A name must not hold the character | or a line break";
constexpr const char* kNameControl = "  A name must not hold control characters";
constexpr const char* kCalculating = "  Calclating coefficient values, please wait ...";
constexpr const char* kCannotOpen = "Can not open file ";
constexpr const char* kCoefficients = "   Calculated Coeffecients\n";
constexpr const char* kC0 = "      C[0] = ";
constexpr const char* kC1 = "      C[1] = ";
constexpr const char* kC2 = "      C[2] = ";
constexpr const char* kStdRes = "   STD Res = ";
constexpr const char* kSaveQuestion = "Do you want to save this thermistor";

// The visible width of each of the three fields, in cells.
constexpr int kFieldWidth = 40;
// Paths here are longer than the field: the text scrolls inside it.
constexpr int kDataFileNameMax = 255;
// The data file's field, counted from 0 in the order the fields are printed: maker, part, data
// file.
constexpr int kDataFileField = 2;

// True for any '|', carriage return or line feed anywhere in the name.
bool holds_separator(const std::string& name) { return name.find_first_of("|\r\n") != std::string::npos; }

// A warning box must fit on the screen: a long name keeps its end, where
// the file's own name is.
std::string shown_name(const std::string& name) {
    // Length is counted in code points, not bytes. For a 60-code-point name, the loop starts at 60
    // - 47 = 13, so "..." plus the last 47 code points gives 50.
    constexpr std::size_t kMax = 50;
    const std::u32string text = base::utf8::decode(name);
    if (text.size() <= kMax) return name;
    std::string out = "...";
    for (std::size_t i = text.size() - (kMax - 3); i < text.size(); ++i) base::utf8::append(out, text[i]);
    return out;
}

}  // namespace

kit::Window* open_new_thermistor_form(Guide& g) {
    // Each opening overwrites whatever names the record held with these defaults.
    g.record.maker_name = kDefaultMaker;
    g.record.part_name = kDefaultPart;

    kit::TextBuffer* b = buffer_or_exit(g, kFormMenu, OnFailure::close_display);
    kit::menu_Printf(b, kMakerPrompt, &g.record.maker_name, kit::string_field, kFieldWidth);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, kPartPrompt, &g.record.part_name, kit::string_field, kFieldWidth);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, kDataFilePrompt, &g.data_file_name, kit::string_field, kFieldWidth);
    kit::menu_Printf(b, kDataFileHint1, palette::hint);
    kit::menu_Printf(b, kDataFileHint2, palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::finish_buffer(b);
    kit::Window* w = open_full_screen_form(g, b);
    // The data-file field accepts up to 255 characters but shows only 40.
    kit::set_field_max_length(*w, kDataFileField, kDataFileNameMax);
    draw_title_bar(g, bars::coefficient_title);
    draw_key_bar(g, bars::new_thermistor);
    kit::paint(*w);
    return w;
}

// Quit and back return at once, with the names unchecked. An accept is returned only when both
// names pass. Otherwise a warning is shown and the form runs again.
FormEnd run_new_thermistor_form(Guide& g, kit::Window& form) {
    for (;;) {
        const FormEnd end = run_form(form);
        if (end == FormEnd::quit || end == FormEnd::back) return end;
        const std::string& maker = g.record.maker_name;
        const std::string& part = g.record.part_name;
        if (holds_separator(maker) || holds_separator(part))
            warn(g, kNameSeparator);
        else if (tempnet::holds_control(maker) || tempnet::holds_control(part))
            warn(g, kNameControl);
        else
            return end;
    }
}

// Returns false only when the data file cannot be opened. It returns true in every other case: a
// failed fit, a declined save, or a library write that warned.
bool accept_new_thermistor(Guide& g, kit::Window&) {
    bell(g);
    wait_box_open(g, kCalculating, palette::message, palette::message_border);
    const tempnet::FitResult fit = tempnet::fit_thermistor(g.data_file_name);
    // The wait box stays up one second after the fit, however quickly the fit ends.
    wait_seconds(g, 1.0);
    wait_box_close(g);

    if (fit.exit_status != 0) {
        warn(g, kCannotOpen + shown_name(g.data_file_name));
        return false;
    }
    if (!fit.ok) {
        warn(g, "  " + fit.reason);
        return true;
    }

    g.message_buffer = kCoefficients;
    g.message_buffer += kC0 + tempnet::format_lg(fit.C0) + "\n";
    g.message_buffer += kC1 + tempnet::format_lg(fit.C1) + "\n";
    g.message_buffer += kC2 + tempnet::format_lg(fit.C2) + "\n";
    g.message_buffer += kStdRes + tempnet::format_lg(fit.std_res) + "\n";
    info_box(g, g.message_buffer, 10, 30, palette::message, palette::message_border);

    g.message_buffer = kSaveQuestion;
    // The question is 35 characters, so the box is 39 wide.
    const int width = static_cast<int>(g.message_buffer.size()) + 4;
    if (!yes_no_box(g, g.message_buffer, 8, width, palette::message, palette::message_border)) return true;

    // A locked library only warns. Any other non-zero status ends the program with the append's
    // message.
    const tempnet::AppendOutcome saved = tempnet::append_thermistor(fit.C0, fit.C1, fit.C2, g.record.maker_name,
                                                                    g.record.part_name, g.library_path);
    // Locked by another program: nothing is lost, the data file is still there.
    if (saved.locked) warn(g, "  " + tempnet::locked_message(g.library_path) + "  ");
    else if (saved.exit_status != 0) throw pc::ProgramExit{saved.exit_status, saved.message, true};
    // An outcome that is not ok and did not end the program shows its message. The function still
    // returns true.
    if (!saved.ok) warn(g, "  " + saved.message);
    return true;
}

}  // namespace guide
