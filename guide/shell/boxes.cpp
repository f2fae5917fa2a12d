// Message boxes, question boxes with their button-row hooks, the timed wait
// and the key reads.
#include "shell/boxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pc/platform.h"
#include "base/utf8.h"
#include "shell/bars.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The boxes' texts. Their spelling is historic and deliberate (elsewhere
// "Calclating", "Coeffecient", "cann't", "backgroud", "while changing"...):
// users and tests match them; do not correct them.
constexpr const char* kPromptMenu = "Error -- unable to open prompt menu\n";
constexpr const char* kPromptSed = "Error -- unable to open prompt sed\n";
constexpr const char* kFileWarning = "Error -- unable to open file-warning's sed.\n";
constexpr const char* kExitWarning = "Error -- unable to open exit-warning's sed.\n";

constexpr const char* kWaitTitle = " WAIT ... ";
constexpr const char* kWarningTitle = " WARNING ... ";
constexpr const char* kQuitTitle = " Quit ? ... ";
constexpr const char* kWarningPrompt = "@p[4,%d]Press any key to continue...";
constexpr const char* kInfoPrompt = "\n\n Press any key to continue...";
constexpr const char* kYesNoPrompt = "\n\n Press [Y,y] for yes [N,n] for no...";

constexpr const char* kQuitQuestion = "@p[1,4]Do you really want to quit ?  ";
constexpr const char* kQuitContinue = "@p[4,8]@f[Continue]";
constexpr const char* kQuitQuit = "@p[4,22]@f[Quit]\n";

constexpr const char* kUnsavedQuestion1 = "@p[1,4]You have not saved result from calculation,  ";
constexpr const char* kUnsavedQuestion2 = "@p[2,4]      do you really want to quit ?  ";
constexpr const char* kUnsavedContinue = "@p[5,8]@f[Continue]";
constexpr const char* kUnsavedSaveAndQuit = "@p[5,20]@f[Save and Quit]";
constexpr const char* kUnsavedQuit = "@p[5,37]@f[Quit]\n";

constexpr const char* kOverwriteWarning = "@p[1,5]Warning: file ";
constexpr const char* kOverwriteExists = "already exists.    \n\n";
constexpr const char* kOverwriteCancel = "@p[4,10]@f[Cancel]";
constexpr const char* kOverwriteOverride = "@p[4,32]@f[Override]\n";

int text_length(const std::string& utf8) { return static_cast<int>(base::utf8::columns(utf8)); }

// A message box's buffer: the text at row 2, column 2, then two spaces.
kit::TextBuffer* message_buffer_for(Guide& g, const std::string& text) {
    kit::TextBuffer* b = buffer_or_exit(g, kPromptMenu, OnFailure::keep_display);
    kit::menu_Printf(b, "@p[2,2]%s  ", text.c_str());
    return b;
}

kit::Window* open_message_window(Guide& g, kit::TextBuffer* b) {
    return open_or_exit(g, b, kPromptSed, OnFailure::keep_display);
}

// Centred, all three colours c, titled border (a plain top line without a
// title) in b, shadow; painted.
void show_message_window(kit::Window& w, const char* title, std::uint8_t c, std::uint8_t b) {
    kit::center_window(w);
    kit::set_colours(w, c, c, c);
    kit::set_border(w, kit::Border::titled_box);
    if (title) kit::set_title(w, title);
    kit::set_border_attr(w, b);
    kit::set_shadow(w, true);
    kit::paint(w);
}

// The boxes that wait for one character and close. They leave the wait
// box's reference alone, so an open wait box can still be closed.
int read_and_close(Guide& g, kit::Window& w) {
    const int ch = read_char(g);
    kit::close_window(w);
    return ch;
}

struct QuestionBox {
    const char* title;
    std::uint8_t field, window, current, border;
    kit::KeyHook hook;
    const char* buffer_failure;
    const char* window_failure;
};

// Both quit questions look alike; they differ in their buttons.
QuestionBox quit_question(kit::KeyHook hook) {
    return {kQuitTitle, palette::button, palette::question, palette::button_current, palette::question,
            std::move(hook), kFileWarning, kExitWarning};
}

// Opens a question box over a finished text, runs it until a button is
// chosen and returns the end code.
int ask(Guide& g, kit::TextBuffer* b, const QuestionBox& q) {
    kit::Window* w = open_or_exit(g, b, q.window_failure, OnFailure::keep_display);
    kit::set_height(*w, 5);
    kit::center_window(*w);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, q.title);
    kit::set_colours(*w, q.field, q.window, q.current);
    kit::set_border_attr(*w, q.border);
    kit::set_key_hook(*w, q.hook);
    kit::set_shadow(*w, true);
    draw_key_bar(g, bars::buttons);
    kit::paint(*w);
    const int code = kit::run(*w);
    kit::close_window(*w);
    return code;
}

kit::TextBuffer* question_buffer(Guide& g, const char* failure) {
    return buffer_or_exit(g, failure, OnFailure::keep_display);
}

// Moves one button left or right within [0, last].
int step_buttons(kit::Window& w, std::uint16_t key, int last) {
    const int current = kit::current_field(w);
    if (key == pc::key::Esc) return 1;  // a question must be answered with a button
    if (key == pc::key::Left) {
        if (current > 0) kit::go_to_field(w, current - 1);
        return 1;
    }
    if (key == pc::key::Right) {
        if (current < last) kit::go_to_field(w, current + 1);
        return 1;
    }
    return 0;
}

}  // namespace

void wait_box(Guide& g, const std::string* text, std::uint8_t c, std::uint8_t b) {
    // Only one message box is ever open; a stale wait box goes first.
    if (g.message_window) {
        kit::close_window(*g.message_window);
        g.message_window = nullptr;
    }
    if (!text) return;
    kit::Window* w = open_message_window(g, message_buffer_for(g, *text));
    kit::set_height(*w, 5);
    show_message_window(*w, kWaitTitle, c, b);
    g.message_window = w;
}

void warning_box(Guide& g, const std::string& text, std::uint8_t c, std::uint8_t b) {
    kit::TextBuffer* buf = message_buffer_for(g, text);
    // Centred under the text; 28 is the prompt's length. A text shorter than
    // the prompt has it start under the text.
    const int column = std::max(2 + (text_length(text) - 28) / 2, 2);
    kit::menu_Printf(buf, kWarningPrompt, column);
    kit::Window* w = open_message_window(g, buf);
    kit::set_height(*w, 5);
    show_message_window(*w, kWarningTitle, c, b);
    read_and_close(g, *w);
}

void info_box(Guide& g, const std::string& text, int height, int width, std::uint8_t c, std::uint8_t b) {
    kit::TextBuffer* buf = message_buffer_for(g, text);
    kit::menu_Printf(buf, kInfoPrompt);
    kit::Window* w = open_message_window(g, buf);
    kit::set_height(*w, height);
    kit::set_width(*w, width);
    show_message_window(*w, nullptr, c, b);
    read_and_close(g, *w);
}

bool yes_no_box(Guide& g, const std::string& text, int height, int width, std::uint8_t c, std::uint8_t b) {
    kit::TextBuffer* buf = message_buffer_for(g, text);
    kit::menu_Printf(buf, kYesNoPrompt);
    kit::Window* w = open_message_window(g, buf);
    kit::set_height(*w, height);
    kit::set_width(*w, width);
    show_message_window(*w, nullptr, c, b);
    const int ch = read_and_close(g, *w);
    return ch == 'Y' || ch == 'y';
}

bool confirm_quit(Guide& g) {
    kit::TextBuffer* b = question_buffer(g, kFileWarning);
    kit::menu_Printf(b, kQuitQuestion);
    kit::menu_Printf(b, kQuitContinue);
    kit::menu_Printf(b, kQuitQuit);
    return ask(g, b, quit_question(two_button_keys)) != 1;  // the first button is Continue
}

UnsavedAnswer confirm_quit_unsaved(Guide& g) {
    kit::TextBuffer* b = question_buffer(g, kFileWarning);
    kit::menu_Printf(b, kUnsavedQuestion1);
    kit::menu_Printf(b, kUnsavedQuestion2);
    kit::menu_Printf(b, kUnsavedContinue);
    kit::menu_Printf(b, kUnsavedSaveAndQuit);
    kit::menu_Printf(b, kUnsavedQuit);
    return static_cast<UnsavedAnswer>(ask(g, b, quit_question(three_button_keys)));
}

bool confirm_overwrite(Guide& g, const std::string& name, bool exists) {
    if (!exists) return true;
    kit::TextBuffer* b = question_buffer(g, kFileWarning);
    kit::menu_Printf(b, kOverwriteWarning);
    kit::menu_Printf(b, "@a[%d]%12s@a[%d] ", palette::overwrite_name, name.c_str(), palette::overwrite_text);
    kit::menu_Printf(b, kOverwriteExists);
    kit::menu_Printf(b, kOverwriteCancel);
    kit::menu_Printf(b, kOverwriteOverride);
    const QuestionBox q{kWarningTitle, palette::overwrite_button, palette::overwrite_text, palette::overwrite_current,
                        palette::overwrite_border, two_button_keys, kFileWarning, kFileWarning};
    return ask(g, b, q) != 1;  // the first button is Cancel
}

int two_button_keys(kit::Window& w, std::uint16_t key) { return step_buttons(w, key, 1); }
int three_button_keys(kit::Window& w, std::uint16_t key) { return step_buttons(w, key, 2); }

void wait_seconds(Guide& g, double seconds) {
    pc::Platform& p = g.kit.platform;
    const double start = p.time_of_day();
    double now = start;
    while (now - start < seconds) {
        // Sleep in short slices and look at the clock again, as the wait is
        // defined on the time of day.
        const double left = seconds - (now - start);
        const int slice = static_cast<int>(std::clamp(std::ceil(left * 1000.0), 1.0, 50.0));
        p.sleep_ms(slice);
        now = p.time_of_day();
        if (now - start < -0.0001) now += 86400.0;  // past midnight
    }
}

std::uint16_t read_key(Guide& g) {
    g.kit.platform.present();
    return g.kit.platform.wait_key();
}

int read_char(Guide& g) { return read_key(g) & 0xFF; }

void bell(Guide& g) { g.kit.platform.bell(); }

void warn(Guide& g, const std::string& text) {
    g.message_buffer = text;
    bell(g);
    warning_box(g, g.message_buffer, palette::warning, palette::warning);
}

}  // namespace guide
