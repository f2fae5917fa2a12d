#include "design/parameter_screen.h"

#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

constexpr int kDegree = 248;  // code page 437 degree sign
constexpr int kFieldWidth = 10;

}  // namespace

kit::Window* open_parameter_form(Guide& g) {
    tempnet::DesignRecord& d = g.record;
    const int real = kit::real_field;
    kit::TextBuffer* b = buffer_or_exit(g, "Error -- unable to open background menu\n", OnFailure::close_display);
    kit::menu_Printf(b, "@p[3,3]Vcc voltage in volts ? @f[#######]\n", &d.vcc, real);
    // Historic spelling, kept on purpose: tests and users' scripts match it.
    kit::menu_Printf(b, "@p[5,3]Average voltage at the SNS pin while changing ? @f[@[%d,#]]\n", &d.vsns, real,
                     kFieldWidth);
    kit::menu_Printf(b, "@p[6,3]@a[%d][0.235V for switch-mode or 0V for current ", palette::hint);
    kit::menu_Printf(b, "gating application]@a[%d]\n", palette::form_text);
    kit::menu_Printf(b, "@p[8,3]Low temperature fault (LTF) threshold in %cC ?  @f[@[%d,#]]\n", kDegree, &d.ltf,
                     real, kFieldWidth);
    kit::menu_Printf(b, "@p[9,3]@a[%d][This value must be between -10 to 10]", palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, "@p[11,3]High temperature cut-off (TCO) threshold in %cC ? @f[@[%d,#]]\n", kDegree, &d.tco,
                     real, kFieldWidth);
    kit::menu_Printf(b, "@p[12,3]@a[%d][This value must be between 40. to 60.]", palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b,
                     "@p[14,3]Temperature in %cC ? @f[@[%d,#]] Desired sensitivity in %cC/minute ? @f[@[%d,#]]\n",
                     kDegree, &d.t_typ, real, kFieldWidth, kDegree, &d.dTdt_typ_rate, real, kFieldWidth);
    kit::menu_Printf(b, "@p[15,3]@a[%d][Temperature range 0 - 50 %cC Sensitivity range 0.5 - 5 %cC/minute]", palette::hint,
                     kDegree, kDegree);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, "@p[17,3]Max cell voltage (VMCV) ? @f[@[%d,#]]\n", &d.vmcv, real, kFieldWidth);
    kit::menu_Printf(b, "@p[18,3]@a[%d][This value must be between 1.5 to 2.0]", palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::menu_Printf(b, "@p[20,3]Number of cells per battery ? [2 to 12] @f[@[%d,#]]\n", &d.cells, real,
                     kFieldWidth);
    kit::menu_Printf(b, "@p[21,3]@a[%d][This value must be between 2.0 to 12.0]", palette::hint);
    kit::menu_Printf(b, "\n@a[%d]", palette::form_text);
    kit::finish_buffer(b);
    kit::Window* w = open_full_screen_form(g, b);
    draw_title_bar(g, bars::selected_title);
    draw_key_bar(g, bars::parameters);
    kit::paint(*w);
    return w;
}

FormEnd run_parameter_form(Guide&, kit::Window& form) { return run_form(form); }

}  // namespace guide
