/*
 * Shows the design's evaluated results in one centred 14-by-60 window and waits for a key that
 * leaves it. show_results first writes the whole text into a buffer through write_result_text, and
 * adds the findings notice when g.findings has entries. It then opens, frames and centres the
 * window, draws the key bar and paints, and draws the F7/F8 hints from the save-as screen on the
 * line above the bar. Keys that ends_results rejects are read and dropped, and the window is
 * closed before the accepted key is returned.
 */
#include "design/result_screen.h"

#include <string>

#include "design/fitted_number.h"
#include "design/save_as_screen.h"
#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kResultMenu = "Error -- unable to open result menu\n";
constexpr const char* kResultSed = "Error -- unable to open result sed\n";
constexpr const char* kTitle = " Result Value ";
constexpr const char* kIntroRt2 = "@p[0,0]@a[%d]RT2@a[%d] and ";
constexpr const char* kIntroRt1 = "@a[%d]RT1@a[%d]'s ";
constexpr const char* kIntroEnd = "current values will result in:\n";
// Every label starts at column 6 of its row and every value at column 38, so the values line up
// under one another whatever the label's length.
constexpr const char* kLtfLabel = "@p[1,6]Low temperature threshold ";
constexpr const char* kLtfValue = "@p[1,38]@[4,%c] @a[%d]%s@a[%d]%cC";
constexpr const char* kProhibitLabel = "@p[2,6]Charge prohibition threshold ";
constexpr const char* kProhibitValue = "@p[2,38]@[4,%c] @a[%d]%s@a[%d]%cC";
constexpr const char* kTcoLabel = "@p[3,6]High temperature cut-off ";
constexpr const char* kTcoValue = "@p[3,38]@[4,%c] @a[%d]%s@a[%d]%cC";
constexpr const char* kMinRateLabel = "@p[4,6]Minimum dT/dt rate at @a[%d]%s%cC@a[%d]";
constexpr const char* kMinRateValue = "@p[4,38]@[4,%c] @a[%d]%s@a[%d]%cC/minute";
constexpr const char* kTypRateLabel = "@p[5,6]Typical dT/dt rate at @a[%d]%s%cC@a[%d]";
constexpr const char* kTypRateValue = "@p[5,38]@[4,%c] @a[%d]%s@a[%d]%cC/minute";
constexpr const char* kTcovLabel = "@p[6,6]Temperature Cutoff Voltage";
constexpr const char* kTcovValue = "@p[6,38]@[4,%c] @a[%d]%s@a[%d] Volts";
constexpr const char* kDivider1 = "@p[8,1]The Battery Divider can be made by connecting two resistors\n";
constexpr const char* kDividerRb1 = "@p[9,6](@a[%d]RB1@a[%d] and ";
constexpr const char* kDividerRb2 = "@a[%d]RB2@a[%d]). ";
constexpr const char* kDividerEnd = "Their value and connection are:\n";
constexpr const char* kHeadings = "@p[11,2]Resistor@p[11,24]Connection@p[11,51]Value\n";
constexpr const char* kRb1 = "@p[12,5]@a[%d]RB1@a[%d]";
constexpr const char* kRb1From = "@p[12,13]the battery   ";
constexpr const char* kRb1To = "the bat input";
constexpr const char* kRb2 = "@p[13,5]@a[%d]RB2@a[%d]";
constexpr const char* kRb2From = "@p[13,13]the bat input ";
constexpr const char* kRb2To = "the SNS input";
// On the row the described screen leaves free, right-aligned; only with findings.
constexpr const char* kFindings = "@p[10,%d]@a[%d]%d %s: F6@a[%d]";
constexpr const char* kWarning = "warning";
constexpr const char* kWarnings = "warnings";
// Column where the findings notice ends: write_findings_notice starts the notice this many columns
// minus its length.
constexpr int kFindingsEnd = 58;

// The described format when its text fits in width characters, otherwise a
// shorter form, so that the window's frame stays whole.
std::string shown(double x, int precision, int min_width, std::size_t width) {
    // The full text is built first with precision decimals and min_width; only when fits rejects
    // it for width does compact_number make a shorter text for the same width.
    const std::string text = tempnet::format_fixed(x, precision, min_width);
    return fits(text, width) ? text : compact_number(x, width);
}

void write_result_text(kit::TextBuffer* b, const tempnet::DesignRecord& d) {
    kit::menu_Printf(b, kIntroRt2, palette::label, palette::window);
    kit::menu_Printf(b, kIntroRt1, palette::label, palette::window);
    kit::menu_Printf(b, kIntroEnd);
    kit::menu_Printf(b, kLtfLabel);
    // The three thresholds share one layout: a run of four copies of character 196 from column 38,
    // then the value with no decimals, limited to 15 characters, in the figure colour.
    kit::menu_Printf(b, kLtfValue, 196, palette::figure, shown(d.ltf, 0, 4, 15).c_str(), palette::window, 248);
    kit::menu_Printf(b, kProhibitLabel);
    kit::menu_Printf(b, kProhibitValue, 196, palette::figure, shown(d.t_prohibit, 0, 4, 15).c_str(), palette::window, 248);
    kit::menu_Printf(b, kTcoLabel);
    kit::menu_Printf(b, kTcoValue, 196, palette::figure, shown(d.tco, 0, 4, 15).c_str(), palette::window, 248);
    // Both dT/dt labels name d.t_typ as their temperature, with one decimal in at most 8
    // characters; the rates get two decimals in 8 characters.
    kit::menu_Printf(b, kMinRateLabel, palette::figure, shown(d.t_typ, 1, 3, 8).c_str(), 248, palette::window);
    kit::menu_Printf(b, kMinRateValue, 196, palette::figure, shown(d.dTdt_min_rate, 2, 6, 8).c_str(), palette::window, 248);
    kit::menu_Printf(b, kTypRateLabel, palette::figure, shown(d.t_typ, 1, 3, 8).c_str(), 248, palette::window);
    kit::menu_Printf(b, kTypRateValue, 196, palette::figure, shown(d.dTdt_typ_rate, 2, 6, 8).c_str(), palette::window, 248);
    kit::menu_Printf(b, kTcovLabel);
    // The cut-off voltage gets no unit character argument, because kTcovValue ends in the word
    // Volts instead.
    kit::menu_Printf(b, kTcovValue, 196, palette::figure, shown(d.tcov, 2, 6, 11).c_str(), palette::window);
    kit::menu_Printf(b, "@p[7,0]@[60,%c]\n", 196);
    kit::menu_Printf(b, kDivider1);
    kit::menu_Printf(b, kDividerRb1, palette::label, palette::window);
    kit::menu_Printf(b, kDividerRb2, palette::label, palette::window);
    kit::menu_Printf(b, kDividerEnd);
    kit::menu_Printf(b, kHeadings);
    kit::menu_Printf(b, kRb1, palette::label, palette::window);
    kit::menu_Printf(b, kRb1From);
    kit::menu_Printf(b, "%c@[5,%c]%c ", 27, 196, 26);
    kit::menu_Printf(b, kRb1To);
    kit::menu_Printf(b, "@p[12,50]@a[%d]%s@a[%d]%c", palette::figure, shown(d.rb1, 0, 6, 9).c_str(), palette::window, 234);
    kit::menu_Printf(b, kRb2, palette::label, palette::window);
    kit::menu_Printf(b, kRb2From);
    kit::menu_Printf(b, "%c@[5,%c]%c ", 27, 196, 26);
    kit::menu_Printf(b, kRb2To);
    kit::menu_Printf(b, "@p[13,50]@a[%d]%s@a[%d]%c", palette::figure, shown(d.rb2, 0, 6, 9).c_str(), palette::window, 234);
}

// Right-aligns the notice so it ends at kFindingsEnd: its width is the count's digits, one space,
// the noun and the four characters of ": F6". For 3 findings that is 1 + 1 + 8 + 4 = 14, so it
// starts at 58 - 14 = 44; for 1 finding it is 13, starting at 45.
void write_findings_notice(kit::TextBuffer* b, std::size_t count) {
    const int n = static_cast<int>(count);
    const char* noun = n == 1 ? kWarning : kWarnings;
    const int width = static_cast<int>(std::to_string(n).size() + 1 + std::string(noun).size() + 4);
    kit::menu_Printf(b, kFindings, kFindingsEnd - width, palette::warning, n, noun, palette::window);
}

// Only the keys the results bar offers end the screen. F6 counts only when there are findings, so
// with none it is read and dropped like any other key.
bool ends_results(std::uint16_t key, bool findings) {
    return key == pc::key::Esc || key == pc::key::F2 || key == pc::key::F3 || key == pc::key::F4 ||
           key == pc::key::F7 || key == pc::key::F8 || key == pc::key::Enter || (findings && key == pc::key::F6);
}

}  // namespace

std::uint16_t show_results(Guide& g) {
    kit::TextBuffer* b = buffer_or_exit(g, kResultMenu, OnFailure::close_display);
    write_result_text(b, g.record);
    // Computed once so that the notice, the choice of bar and ends_results all agree.
    const bool findings = !g.findings.empty();
    if (findings) write_findings_notice(b, g.findings.size());
    kit::Window* w = open_or_exit(g, b, kResultSed, OnFailure::close_display);
    kit::set_height(*w, 14);
    kit::set_width(*w, 60);
    kit::set_colours(*w, palette::field, palette::window, palette::current);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, kTitle);
    kit::set_border_attr(*w, palette::border);
    kit::set_shadow(*w, true);
    kit::center_window(*w);

    draw_key_bar(g, findings ? bars::results_with_findings : bars::results);
    kit::paint(*w);
    // Drawn after the window and the bar are painted, directly on the screen line above the bar.
    draw_result_key_hints(g);
    std::uint16_t key = read_key(g);
    while (!ends_results(key, findings)) key = read_key(g);
    // The window is closed here, so callers get only the key and have nothing to close.
    kit::close_window(*w);
    return key;
}

}  // namespace guide
