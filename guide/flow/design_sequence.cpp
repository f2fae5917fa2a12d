// The design sequence: from the thermistor list through the parameters, the
// calculation, the resistor screen with its RT form, to the results.
#include "flow/design_sequence.h"

#include <string>
#include <vector>

#include "core/design/design_pipeline.h"
#include "core/design/diagnosis.h"
#include "design/findings_box.h"
#include "design/parameter_screen.h"
#include "design/report_screen.h"
#include "design/resistor_screen.h"
#include "design/plot_screen.h"
#include "design/result_screen.h"
#include "design/rt_choice.h"
#include "design/schematic_screen.h"
#include "design/save_as_screen.h"
#include "design/tolerance_screen.h"
#include "core/text/number_format.h"
#include "core/text/printable.h"
#include "pc/platform.h"
#include "base/utf8.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/palette.h"
#include "thermistor/list_screen.h"
#include "thermistor/new_thermistor_screen.h"

namespace guide {

namespace {

// The sequence's texts. Their spelling is historic and deliberate ("Calclating",
// and elsewhere "Coeffecient", "cann't", "backgroud", "while changing"...):
// users and tests match them; do not correct them.
constexpr const char* kCalculating = "  Calclating resistor value, please wait ...";
const std::string kCutoffRange = "Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = ";
constexpr const char* kUsingFallback = ", using 1.0";

// The title bar's description has room for 39 characters.
constexpr std::size_t kDescriptionMax = 39;

std::string first_characters(const std::string& utf8, std::size_t n) { return std::string(base::utf8::cut(utf8, n)); }

std::string cutoff_warning(const tempnet::TcovSearch& search) {
    return kCutoffRange + tempnet::format_lg(search.tcov_searched) + kUsingFallback;
}

// The check's sentence with the blanks the warning box has always shown before it.
std::string check_warning(tempnet::EntryId failed) {
    const bool one_blank = failed == tempnet::EntryId::t_typ || failed == tempnet::EntryId::rate;
    return (one_blank ? " " : "  ") + std::string(tempnet::entry_info(failed).check_text);
}

// Row k of the list into the design record, with the parameter defaults.
void choose_row(Guide& g, int k) { choose_thermistor_entry(g, g.library[static_cast<std::size_t>(k - 1)]); }

}  // namespace

void choose_thermistor_entry(Guide& g, const tempnet::ThermistorEntry& e) {
    g.record.C = e.C;
    const std::string line = "\u2500\u2500";  // two of code page 437's 196
    g.selected_thermistor =
        first_characters(tempnet::printable(e.maker_name) + line + tempnet::printable(e.part_name), kDescriptionMax);
    g.record.maker_name = e.maker_name;
    g.record.part_name = e.part_name;
    tempnet::load_parameter_defaults(g.record);
}

namespace {

State list_state(Guide& g) {
    const int code = choose_thermistor(g);
    if (code == 0) return confirm_quit(g) ? State::quit : State::list;
    if (code == pc::key::F10) return State::new_thermistor;
    if (code == pc::key::PgUp) return State::introduction;
    if (code < 1 || code > static_cast<int>(g.library.size())) return State::list;
    choose_row(g, code);
    return State::parameters;
}

State new_thermistor_state(Guide& g) {
    kit::Window* form = open_new_thermistor_form(g);
    State next = State::list;
    for (;;) {
        const FormEnd end = run_new_thermistor_form(g, *form);
        if (end == FormEnd::quit) {
            // Continue leads to the list, not back to the form.
            if (confirm_quit(g)) next = State::quit;
            break;
        }
        if (end == FormEnd::back) break;
        // A data file that could not be opened: the user corrects the name.
        if (accept_new_thermistor(g, *form)) break;
    }
    kit::close_window(*form);
    return next;
}

State parameters_state(Guide& g) {
    kit::Window* form = open_parameter_form(g);
    for (;;) {
        const FormEnd end = run_parameter_form(g, *form);
        if (end == FormEnd::quit) {
            if (!confirm_quit(g)) continue;
            kit::close_window(*form);
            return State::quit;
        }
        if (end == FormEnd::back) {
            kit::close_window(*form);
            return State::list;
        }
        g.design = tempnet::designed_network(tempnet::thermistor_of(g.record), tempnet::entries_of(g.record));
        const tempnet::Cutoff& cutoff = g.design.cutoff;
        if (cutoff.search.warning) warn(g, cutoff_warning(cutoff.search));
        if (cutoff.check.passed) {
            kit::close_window(*form);
            return State::calculation;
        }
        warn(g, check_warning(*cutoff.check.failed));
    }
}

State calculation_state(Guide& g) {
    wait_box_open(g, kCalculating, palette::message, palette::message_border);
    // The design as the RT form's rounding would finish it: a network that
    // cannot work is explained before its figures are shown.
    g.design = tempnet::with_parts(g.design, tempnet::nearest_e96_parts(g.design.network, {}));
    g.record = tempnet::network_record(g.design);
    note_calculation(g);
    std::vector<tempnet::Finding> findings = tempnet::diagnose(g.design);
    std::erase_if(findings, [](const tempnet::Finding& f) { return !f.unusable; });
    wait_seconds(g, 1.0);
    wait_box_close(g);
    if (!findings.empty()) show_findings(g, findings);
    return State::resistors;
}

// The resistor screen and its RT form together: the resistor window stays
// open under the RT form for as long as the form runs.
State resistors_state(Guide& g) {
    kit::Window* resistors = nullptr;
    const std::uint16_t key = show_resistors(g, resistors);
    if (key == pc::key::Esc && confirm_quit(g)) {
        kit::close_window(*resistors);
        return State::quit;
    }
    const int frame_row = kit::get_position(*resistors).row + kit::get_height(*resistors) + 3;
    kit::Window* form = open_rt_form(g, frame_row);
    for (;;) {
        const FormEnd end = run_rt_form(g, *form);
        if (end == FormEnd::quit) {
            if (!confirm_quit(g)) continue;
            kit::close_window(*form);
            kit::close_window(*resistors);
            return State::quit;
        }
        kit::close_window(*form);
        kit::close_window(*resistors);
        if (end == FormEnd::back) {
            // The parameters form shows the entries again, not the achieved values.
            tempnet::put_entries(g.record, g.design.entries);
            return State::parameters;
        }
        evaluate_rt(g);
        g.unsaved_results = true;
        return State::results;
    }
}

void save(Guide& g) {
    if (write_report(g)) g.unsaved_results = false;
}

State results_state(Guide& g) {
    for (;;) {
        const std::uint16_t key = show_results(g);
        if (key == pc::key::Enter) return State::resistors;
        if (key == pc::key::F2) {
            save(g);
        } else if (key == pc::key::F3) {
            if (show_tolerance(g)) g.unsaved_results = true;
        } else if (key == pc::key::F4) {
            show_plot(g);
        } else if (key == pc::key::F6) {
            show_findings(g, g.findings);
        } else if (key == pc::key::F8) {
            show_schematic(g);
        } else if (key == pc::key::F7) {
            save_as(g);
        } else if (key == pc::key::Esc) {
            if (!g.unsaved_results) {
                if (confirm_quit(g)) return State::quit;
                continue;
            }
            const UnsavedAnswer answer = confirm_quit_unsaved(g);
            if (answer == UnsavedAnswer::quit) return State::quit;
            // Save and Quit saves and stays: the user leaves with Esc and Quit.
            if (answer == UnsavedAnswer::save_and_quit) save(g);
        }
    }
}

}  // namespace

State run_design_state(Guide& g, State s) {
    switch (s) {
    case State::list:
        return list_state(g);
    case State::new_thermistor:
        return new_thermistor_state(g);
    case State::parameters:
        return parameters_state(g);
    case State::calculation:
        return calculation_state(g);
    case State::resistors:
        return resistors_state(g);
    case State::results:
        return results_state(g);
    case State::welcome:
    case State::introduction:
    case State::quit:
        break;
    }
    return s;
}

}  // namespace guide
