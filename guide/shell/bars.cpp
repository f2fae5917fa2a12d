// The background window and the title and key-help bars in its first and
// last lines.
#include "shell/bars.h"

#include <string>

#include "pc/platform.h"
#include "base/utf8.h"
#include "shell/open_or_exit.h"

namespace guide {

namespace {

// The bars' texts. Their spelling is historic and deliberate ("Coeffecient",
// "backgroud", and elsewhere "Calclating", "cann't", "while changing"...):
// users and tests match them; do not correct them.
constexpr const char* kBackgroundMenu = "Error -- unable to open backgroud menu\n";
constexpr const char* kBackgroundSed = "Error -- unable to open backgroud sed\n";

constexpr const char* kCorvexTitle = "Corvex Configuration Guide";
constexpr const char* kGuideTitle = "Thermistor Configuration Guide";
constexpr const char* kCoefficientTitle = "Thermistor Coeffecient Calculation";
constexpr const char* kSelectedTitle = "Thermistor Selected: ";

// Keys and what they do, as the key-help bars name them.
constexpr const char* kEsc = "ESC";
constexpr const char* kEnter = "Enter";
constexpr const char* kAnyOtherKey = "Any other key";
constexpr const char* kAnyKey = "Any key";
constexpr const char* kPgUp = "PgUp";
constexpr const char* kPgUpPgDn = "PgUp PgDn";
constexpr const char* kF2 = "F2";
constexpr const char* kF3 = "F3";
constexpr const char* kF4 = "F4";
constexpr const char* kF5 = "F5";
constexpr const char* kF6 = "F6";
constexpr const char* kF10 = "F10";
constexpr const char* kQuit = "quit";
constexpr const char* kContinue = "continue";
constexpr const char* kMove = "move";
constexpr const char* kChoose = "choose";
constexpr const char* kFastMove = "fast move";
constexpr const char* kSelect = "select";
constexpr const char* kSaveResult = "save result";
constexpr const char* kReturnToLastScreen = "return to last screen";
constexpr const char* kLastScreen = "last screen";
constexpr const char* kAddThermistor = "add thermistor";
constexpr const char* kMoveUpDown = "move up/down";
constexpr const char* kAcceptOne = "accept one";
constexpr const char* kAcceptAll = "accept all";
constexpr const char* kTolerance = "tolerance";
constexpr const char* kPlot = "plot";
constexpr const char* kReturnToResults = "return to the results";
constexpr const char* kResultScreen = "result screen";
constexpr const char* kCompute = "compute";
constexpr const char* kUseBestPair = "use best pair as RT1/RT2";
constexpr const char* kWarnings = "warnings";
constexpr const char* kBestPair = "best pair";
constexpr const char* kPartFigures = "R25, B";

std::string glyphs(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes) base::utf8::append(out, pc::cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

int text_length(const std::string& utf8) { return static_cast<int>(base::utf8::columns(utf8)); }

}  // namespace

namespace {

BarEntry title(const std::string& text) { return {text, palette::title_bar, " ", palette::title_bar}; }
BarEntry key(const std::string& name, const std::string& what) { return {name, palette::key, what, palette::key_text}; }

const std::string all_arrows = glyphs({24, 26, 25, 27});
const std::string up_down = glyphs({24, 25});

}  // namespace

namespace bars {

const Bar corvex_title = {title(kCorvexTitle)};
const Bar guide_title = {title(kGuideTitle)};
const Bar coefficient_title = {title(kCoefficientTitle)};
Bar selected_title(const std::string& thermistor) {
    return {{kSelectedTitle, palette::title_bar, thermistor, palette::title_bar}};
}
const Bar any_key = {key(kEsc, kQuit), key(kAnyOtherKey, kContinue)};
const Bar buttons = {key(all_arrows, kMove), key(kEnter, kChoose)};
const Bar file_chooser = {key(kEsc, kQuit), key(kPgUpPgDn, kFastMove), key(up_down, kMove), key(kEnter, kSelect)};
const Bar introduction = {key(kEsc, kQuit), key(kPgUp, kLastScreen), key(kAnyOtherKey, kContinue)};
const Bar new_thermistor = {key(kEsc, kQuit), key(kPgUp, kLastScreen), key(up_down, kMove), key(kEnter, kSelect)};
const Bar thermistor_list = {key(kEsc, kQuit), key(kPgUp, kLastScreen), key(up_down, kMove),
                             key(kF10, kAddThermistor), key(kEnter, kSelect)};
const Bar parameters = {key(kEsc, kQuit), key(kPgUp, kLastScreen), key(up_down, kMoveUpDown),
                        key(kEnter, kAcceptOne), key(kF10, kAcceptAll)};
const Bar blank = {{"", palette::background, "", palette::background}};
// The result screen's bar with the keys of its analysis screens.
const Bar results = {key(kEsc, kQuit), key(kF2, kSaveResult), key(kF3, kTolerance), key(kF4, kPlot),
                     key(kEnter, kReturnToLastScreen)};
const Bar plot = {key(kAnyKey, kReturnToResults)};
const Bar tolerance = {key(kEsc, kResultScreen), key(up_down, kMove), key(kF10, kCompute), key(kF5, kUseBestPair)};
// The result screen's bar when the design has findings: F6 shows them.
const Bar results_with_findings = {key(kEsc, kQuit), key(kF2, kSaveResult), key(kF3, kTolerance),
                                   key(kF4, kPlot),  key(kF6, kWarnings),   key(kEnter, kLastScreen)};
// The RT form's bar: F5 fills in the best pair (the arrows make room).
const Bar rt_form = {key(kEsc, kQuit), key(kPgUp, kLastScreen), key(kEnter, kAcceptOne), key(kF10, kAcceptAll),
                     key(kF5, kBestPair)};
// The thermistor list's bar with the key that shows a part's R25 and B25/85.
const Bar thermistor_list_figures = {key(kEsc, kQuit), key(kPgUp, kLastScreen), key(up_down, kMove),
                                     key(kF10, kAddThermistor), key(kEnter, kSelect), key(kF3, kPartFigures)};

}  // namespace bars

void open_background(Guide& g) {
    kit::TextBuffer* b = buffer_or_exit(g, kBackgroundMenu, OnFailure::close_display);
    // The text reaches the last row, where the key-help bar goes.
    kit::menu_Printf(b, "@p[%d,0]", screen_rows(g) - 1);
    kit::Window* w = open_or_exit(g, b, kBackgroundSed, OnFailure::keep_display);
    kit::set_shadowed_attr(*w, palette::shadowed);
    kit::set_height(*w, screen_rows(g));
    kit::set_width(*w, screen_cols(g));
    kit::set_colours(*w, palette::background, palette::background, palette::background_current);
    kit::paint(*w);
    kit::run(*w);
    g.background = w;
}

void draw_bar(Guide& g, const Bar& bar, std::uint8_t bar_attr, bool bottom, bool centred, bool separators) {
    if (!g.background || bar.empty()) return;
    kit::TextBuffer* b = g.background->buffer.get();
    const int row = bottom ? screen_rows(g) - 1 : 0;
    const int sep_attr = (bar_attr & 0xF0) | palette::separator_foreground;

    kit::menu_Printf(b, "@p[%d,0]@a[%d]", row, bar_attr);
    kit::menu_Printf(b, "@[%d,%c]", screen_cols(g), ' ');

    int column = 0;
    if (centred) {
        int total = 0;
        for (const BarEntry& entry : bar) total += text_length(entry.key) + text_length(entry.description) + 3;
        column = (screen_cols(g) - total) / 2;
        if (column < 0) column = 0;  // a run wider than the screen starts at the left
    }
    kit::menu_Printf(b, "@p[%d,%d]", row, column);

    for (const BarEntry& entry : bar) {
        if (separators) kit::menu_Printf(b, "@a[%d]%c@a[%d]", sep_attr, 179, bar_attr);
        kit::menu_Printf(b, "@a[%d]%s ", entry.key_attr, entry.key.c_str());
        kit::menu_Printf(b, "@a[%d]%s", entry.description_attr, entry.description.c_str());
    }
    if (separators) kit::menu_Printf(b, "@a[%d]%c", sep_attr, 179);

    // Later text in the background must not take the bar's colour.
    kit::menu_Printf(b, "@a[%d]", kit::get_colours(*g.background).field);
    kit::repaint(g.kit);
}

}  // namespace guide
