/*
 * Drives the guide's screens as one state machine. run_guide sets the library path, opens the
 * background and starts on the welcome screen, or on the parameters form when it is given a
 * design. It then calls next_state until State::quit. next_state handles the welcome and
 * introduction screens itself and passes every other state to run_design_state. Esc on those two
 * screens asks whether to quit, and quit_guide draws the farewell before closing the background
 * window and then the display.
 */
#include "flow/shell.h"

#include "shell/bars.h"
#include "shell/boxes.h"
#include "flow/design_sequence.h"
#include "shell/fixed_screens.h"
#include "flow/states.h"

namespace guide {

namespace {

State ask_quit(Guide& g, State on_continue) { return confirm_quit(g) ? State::quit : on_continue; }

State next_state(Guide& g, State s) {
    switch (s) {
    case State::welcome:
        // On the welcome screen, Esc asks whether to quit (Continue stays on welcome), and any
        // other key moves on to the introduction.
        return show_welcome(g) == pc::key::Esc ? ask_quit(g, State::welcome) : State::introduction;
    case State::introduction: {
        const std::uint16_t key = show_introduction(g);
        if (key == pc::key::Esc) return ask_quit(g, State::introduction);
        // PgUp goes back to the welcome screen, and any key other than Esc or PgUp goes forward to
        // the thermistor list.
        if (key == pc::key::PgUp) return State::welcome;
        return State::list;
    }
    default:
        return run_design_state(g, s);
    }
}

}  // namespace

int quit_guide(Guide& g, const Bar& title) {
    draw_title_bar(g, title);
    draw_blank_key_bar(g);
    show_farewell(g);
    // The background window is closed before the display, and its pointer is cleared.
    if (g.background) {
        kit::close_window(*g.background);
        g.background = nullptr;
    }
    kit::close_display(g.kit);
    return 0;
}

int run_guide(pc::Platform& p) { return run_guide(p, GuideStart{}); }

int run_guide(pc::Platform& p, const std::string& library_path) {
    GuideStart start;
    start.library_path = library_path;
    return run_guide(p, start);
}

int run_guide(pc::Platform& p, const GuideStart& start) {
    const std::string& library_path = start.library_path;
    // The kit initialises the display and reads its size.
    Guide g(p);
    g.library_path = library_path;
    open_background(g);
    State s = State::welcome;
    // A design start skips the welcome and introduction screens.
    if (start.design) {
        open_design(g, *start.design);
        s = State::parameters;
    }
    while (s != State::quit) s = next_state(g, s);
    return quit_guide(g, bars::corvex_title);
}

}  // namespace guide
