// The background window and the title and key-help bars in its first and
// last lines.
#include "shell/bars.h"

#include <string>

#include "pc/platform.h"
#include "pc/utf8.h"
#include "shell/open_or_exit.h"

namespace guide {

namespace {

std::string glyphs(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes) pc::append_utf8(out, pc::cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

int text_length(const std::string& utf8) { return static_cast<int>(pc::utf8::columns(utf8)); }

}  // namespace

BarTable default_bar_table() {
    const std::string all_arrows = glyphs({24, 26, 25, 27});
    const std::string up_down = glyphs({24, 25});
    return BarTable{{
        {"Corvex Configuration Guide", palette::title_bar, " ", palette::title_bar},
        {"Thermistor Configuration Guide", palette::title_bar, " ", palette::title_bar},
        // Historic spelling, kept on purpose: tests and users' scripts match it.
        {"Thermistor Coeffecient Calculation", palette::title_bar, " ", palette::title_bar},
        {"Thermistor Selected: ", palette::title_bar, "", palette::title_bar},
        {"ESC", palette::key, "quit", palette::key_text},
        {"Any other key", palette::key, "continue", palette::key_text},
        {all_arrows, palette::key, "move", palette::key_text},
        {"Enter", palette::key, "choose", palette::key_text},
        {"ESC", palette::key, "quit", palette::key_text},
        {"PgUp PgDn", palette::key, "fast move", palette::key_text},
        {up_down, palette::key, "move", palette::key_text},
        {"Enter", palette::key, "select", palette::key_text},
        {"ESC", palette::key, "quit", palette::key_text},
        {"F2", palette::key, "save result", palette::key_text},
        {"Enter", palette::key, "return to last screen", palette::key_text},
        {"ESC", palette::key, "quit", palette::key_text},
        {"PgUp", palette::key, "last screen", palette::key_text},
        {"Any other key", palette::key, "continue", palette::key_text},
        {"ESC", palette::key, "quit", palette::key_text},
        {"PgUp", palette::key, "last screen", palette::key_text},
        {up_down, palette::key, "move", palette::key_text},
        {"Enter", palette::key, "select", palette::key_text},
        {"ESC", palette::key, "quit", palette::key_text},
        {"PgUp", palette::key, "last screen", palette::key_text},
        {up_down, palette::key, "move", palette::key_text},
        {"F10", palette::key, "add thermistor", palette::key_text},
        {"Enter", palette::key, "select", palette::key_text},
        {"ESC", palette::key, "quit", palette::key_text},
        {"PgUp", palette::key, "last screen", palette::key_text},
        {up_down, palette::key, "move up/down", palette::key_text},
        {"Enter", palette::key, "accept one", palette::key_text},
        {"F10", palette::key, "accept all", palette::key_text},
        {"", palette::background, "", palette::background},
        // The result screen's bar with the keys of its analysis screens.
        {"ESC", palette::key, "quit", palette::key_text},
        {"F2", palette::key, "save result", palette::key_text},
        {"F3", palette::key, "tolerance", palette::key_text},
        {"F4", palette::key, "plot", palette::key_text},
        {"Enter", palette::key, "return to last screen", palette::key_text},
        // The plot screen's bar.
        {"Any key", palette::key, "return to the results", palette::key_text},
        // The tolerance screen's bar.
        {"ESC", palette::key, "result screen", palette::key_text},
        {up_down, palette::key, "move", palette::key_text},
        {"F10", palette::key, "compute", palette::key_text},
        {"F5", palette::key, "use best pair as RT1/RT2", palette::key_text},
    }};
}

void open_background(Guide& g) {
    // Historic spelling, kept on purpose: tests and users' scripts match it.
    kit::TextBuffer* b = buffer_or_exit(g, "Error -- unable to open backgroud menu\n", OnFailure::close_display);
    // The text reaches the last row, where the key-help bar goes.
    kit::menu_Printf(b, "@p[%d,0]", screen_rows(g) - 1);
    kit::Window* w = open_or_exit(g, b, "Error -- unable to open backgroud sed\n", OnFailure::keep_display);
    kit::set_shadowed_attr(*w, palette::shadowed);
    kit::set_height(*w, screen_rows(g));
    kit::set_width(*w, screen_cols(g));
    kit::set_colours(*w, palette::background, palette::background, palette::background_current);
    kit::paint(*w);
    kit::run(*w);
    g.background = w;
}

void draw_bar(Guide& g, BarRun run, std::uint8_t bar_attr, bool bottom, bool centred, bool separators) {
    const int first = run.first, count = run.count;
    if (!g.background || first < 0 || count <= 0 || first + count > kBarEntries) return;
    kit::TextBuffer* b = g.background->buffer.get();
    const int row = bottom ? screen_rows(g) - 1 : 0;
    const int sep_attr = (bar_attr & 0xF0) | palette::separator_foreground;

    kit::menu_Printf(b, "@p[%d,0]@a[%d]", row, bar_attr);
    kit::menu_Printf(b, "@[%d,%c]", screen_cols(g), ' ');

    int column = 0;
    if (centred) {
        int total = 0;
        for (int e = first; e < first + count; ++e)
            total += text_length(g.bars[e].key) + text_length(g.bars[e].description) + 3;
        column = (screen_cols(g) - total) / 2;
        if (column < 0) column = 0;  // a run wider than the screen starts at the left
    }
    kit::menu_Printf(b, "@p[%d,%d]", row, column);

    for (int e = first; e < first + count; ++e) {
        const BarEntry& entry = g.bars[e];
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
