/*
 * Builds the parameters form as one full-screen window whose fields are bound by address to the
 * design record's members, so whatever the user types lands directly in g.record. Each prompt line
 * is followed by a hint in the hint colour, then the attribute switches back to form text.
 * open_parameter_form fills the buffer, opens and paints the window, and returns it.
 * run_parameter_form only runs that window. The caller must close it afterwards.
 */
#include "design/parameter_screen.h"

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kFormMenu = "Error -- unable to open background menu\n";
// Vcc's field has its seven columns written out. Every other field gets its width through the %d
// inside @[%d,#], which is filled with kFieldWidth.
constexpr const char* kVcc = "@p[3,3]Vcc voltage in volts ? @f[#######]\n";
constexpr const char* kVsns = "@p[5,3]Average voltage at the SNS pin while changing ? @f[@[%d,#]]\n";
// The hint is split over two strings. The first switches to the hint colour, and the second closes
// the bracket and switches to whatever attribute it is given.
constexpr const char* kVsnsHint1 = "@p[6,3]@a[%d][0.235V for switch-mode or 0V for current ";
constexpr const char* kVsnsHint2 = "gating application]@a[%d]\n";
// The %c before the field takes the degree sign. Arguments must follow the placeholders in order:
// sign, field pointer, field type, width.
constexpr const char* kLtf = "@p[8,3]Low temperature fault (LTF) threshold in %cC ?  @f[@[%d,#]]\n";
constexpr const char* kLtfHint = "@p[9,3]@a[%d][This value must be between -10 to 10]";
constexpr const char* kTco = "@p[11,3]High temperature cut-off (TCO) threshold in %cC ? @f[@[%d,#]]\n";
constexpr const char* kTcoHint = "@p[12,3]@a[%d][This value must be between 40. to 60.]";
constexpr const char* kRate = "@p[14,3]Temperature in %cC ? @f[@[%d,#]] Desired sensitivity in %cC/minute ? @f[@[%d,#]]\n";
constexpr const char* kRateHint = "@p[15,3]@a[%d][Temperature range 0 - 50 %cC Sensitivity range 0.5 - 5 %cC/minute]";
constexpr const char* kVmcv = "@p[17,3]Max cell voltage (VMCV) ? @f[@[%d,#]]\n";
constexpr const char* kVmcvHint = "@p[18,3]@a[%d][This value must be between 1.5 to 2.0]";
constexpr const char* kCells = "@p[20,3]Number of cells per battery ? [2 to 12] @f[@[%d,#]]\n";
constexpr const char* kCellsHint = "@p[21,3]@a[%d][This value must be between 2.0 to 12.0]";

constexpr int kDegree = 248;  // code page 437 degree sign
constexpr int kFieldWidth = 10;

}  // namespace

kit::Window* open_parameter_form(Guide& g) {
    tempnet::DesignRecord& d = g.record;
    const int real = kit::real_field;
    kit::TextBuffer* b = buffer_or_exit(g, kFormMenu, OnFailure::close_display);
    // Vcc passes no width because its format has no %d placeholder for one.
    kit::menu_Printf(b, kVcc, &d.vcc, real);
    kit::menu_Printf(b, kVsns, &d.vsns, real, kFieldWidth);
    kit::menu_Printf(b, kVsnsHint1, palette::hint);
    kit::menu_Printf(b, kVsnsHint2, palette::form_text);
    kit::menu_Printf(b, kLtf, kDegree, &d.ltf, real, kFieldWidth);
    kit::menu_Printf(b, kLtfHint, palette::hint);
    // Without this return to form text after each hint, the next prompt would be drawn in the hint
    // colour.
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, kTco, kDegree, &d.tco, real, kFieldWidth);
    kit::menu_Printf(b, kTcoHint, palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    // Two fields share this line, so the argument groups (sign, pointer, type, width) repeat once
    // for each field.
    kit::menu_Printf(b, kRate, kDegree, &d.t_typ, real, kFieldWidth, kDegree, &d.dTdt_typ_rate, real, kFieldWidth);
    kit::menu_Printf(b, kRateHint, palette::hint, kDegree, kDegree);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, kVmcv, &d.vmcv, real, kFieldWidth);
    kit::menu_Printf(b, kVmcvHint, palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, kCells, &d.cells, real, kFieldWidth);
    kit::menu_Printf(b, kCellsHint, palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    // The buffer is finished before the window opens over it.
    kit::finish_buffer(b);
    // The title and key bars are drawn before the form is painted.
    kit::Window* w = open_full_screen_form(g, b);
    draw_title_bar(g, bars::selected_title(g.selected_thermistor));
    draw_key_bar(g, bars::parameters);
    kit::paint(*w);
    return w;
}

// The typed values need no copying here; the fields already write through their pointers into the
// record.
FormEnd run_parameter_form(Guide&, kit::Window& form) { return run_form(form); }

}  // namespace guide
