#include "thermistor/list_screen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/fit/beta_curve.h"
#include "core/text/number_format.h"
#include "core/text/printable.h"
#include "core/library/shipped_library.h"
#include "pc/platform.h"
#include "base/utf8.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kTitleMenu = "Error -- unable to open config's title menu.\n";
constexpr const char* kTitleSed = "Error -- unable to open config's title sed.\n";
constexpr const char* kListMenu = "Error -- unable to open config menu.\n";
constexpr const char* kListSed = "Error -- unable to open config sed.\n";
constexpr const char* kTitle = " Available Thermistors ";
constexpr const char* kManufacturer = "Manufacturer";
constexpr const char* kPartName = "Part Name";
// F3's box: the highlighted part's figures, so a 10k part is told from a 100k one.
constexpr const char* kFigures = "   %s\n\n   R25    = %s \xCE\xA9\n   B25/85 = %s K\n";

constexpr int kListRows = 4;
// Width of a row when no thermistor gives it one: the two padded columns.
constexpr int kRowWidth = 15 + 25;

// Bytes of the screen cell that starts at s[i]: a whole UTF-8 sequence, or
// one byte that is not part of one (shown as its code page 437 glyph).
// Long names widen the row, but a row wider than the screen would push the
// title window off it and hide the names' starts: such a row is cut to
// what fits inside the title window's frame.
// Control characters in a name show as '?'.
void add_row(kit::TextBuffer* rows, const tempnet::ThermistorEntry& e, std::size_t max_cells) {
    const std::string maker = tempnet::printable(e.maker_name), part = tempnet::printable(e.part_name);
    // "%-15s%-25s": each name padded with blanks to its width in bytes.
    auto padded = [](const std::string& text, std::size_t width) {
        return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
    };
    std::string label = padded(maker, 15) + padded(part, 25);
    const std::size_t at = base::utf8::cut(label, max_cells).size();
    if (at >= label.size()) {
        kit::menu_Printf(rows, "@f[%-15s%-25s]\n", maker.c_str(), part.c_str());
        return;
    }
    label.resize(at);
    kit::menu_Printf(rows, "@f[%s]\n", label.c_str());
}

// A library without thermistors has no row to run: the keys that end the
// list still work, everything else is ignored.
int run_empty_list(Guide& g) {
    for (;;) {
        const std::uint16_t key = read_key(g);
        if (key == pc::key::Esc) return 0;
        if (key == pc::key::F10 || key == pc::key::PgUp) return key;
    }
}

// R25 and B25/85 (as data sheets count kelvin) of row `row`, from 0.
void show_part_figures(Guide& g, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= g.library.size()) return;
    const tempnet::ThermistorEntry& e = g.library[static_cast<std::size_t>(row)];
    const std::string name(base::utf8::cut(tempnet::printable(e.maker_name) + " " + tempnet::printable(e.part_name), 40));
    const std::string r25 = tempnet::format_lg(tempnet::thermistor_res(e.C, 25));
    const std::string beta = tempnet::format_fixed(tempnet::datasheet_beta(e.C, 85), 0);
    char text[200];
    std::snprintf(text, sizeof text, kFigures, name.c_str(), r25.c_str(), beta.c_str());
    g.message_buffer = text;
    const int width = std::max(30, static_cast<int>(base::utf8::columns(name)) + 8);
    info_box(g, g.message_buffer, 10, width, palette::message, palette::message_border);
}

}  // namespace

int thermistor_list_key(kit::Window& w, std::uint16_t key) {
    // PgDn does not page this list.
    if (key == pc::key::PgDn) return 1;
    return form_and_list_keys(w, key);
}

int choose_thermistor(Guide& g) {
    tempnet::LibraryRead lib = tempnet::read_library(g.library_path);
    if (!lib.ok) {
        std::string message = lib.message;
        if (lib.locked) warning_box(g, "  " + message.substr(0, message.size() - 1) + "  ", palette::warning, palette::warning);
        // No library here: name the shipped one and how to copy it.
        std::error_code ec;
        if (!std::filesystem::exists(g.library_path, ec))
            message += tempnet::shipped_library_hint(tempnet::HintFor::guide);
        throw pc::ProgramExit{lib.exit_status != 0 ? lib.exit_status : 1, message, true};
    }
    g.library = std::move(lib.entries);

    kit::TextBuffer* title_text = buffer_or_exit(g, kTitleMenu, OnFailure::keep_display);
    kit::menu_Printf(title_text, "%-15s%s", kManufacturer, kPartName);
    kit::Window* title = open_or_exit(g, title_text, kTitleSed, OnFailure::keep_display);

    kit::TextBuffer* rows = buffer_or_exit(g, kListMenu, OnFailure::keep_display);
    // The title window's frame, 4 columns wider than the list, must fit
    // on the screen when it is centred.
    const std::size_t max_cells = static_cast<std::size_t>(std::max(screen_cols(g) - 5, kRowWidth));
    for (const tempnet::ThermistorEntry& e : g.library) add_row(rows, e, max_cells);
    if (g.library.empty()) kit::menu_Printf(rows, "%*s", kRowWidth, "");
    kit::Window* list = open_or_exit(g, rows, kListSed, OnFailure::keep_display);

    kit::set_border(*list, kit::Border::scroll_bar);
    kit::set_border_attr(*list, palette::scroll_bar);
    kit::set_colours(*list, palette::list_row, palette::window, palette::current);
    kit::set_height(*list, kListRows);
    kit::set_key_hook(*list, [&g](kit::Window& w, std::uint16_t key) {
        if (key != pc::key::F3) return thermistor_list_key(w, key);
        show_part_figures(g, kit::current_field(w));
        return 1;
    });

    kit::set_height(*title, kit::get_height(*list) + 2);
    kit::set_width(*title, kit::get_width(*list) + 2);
    kit::center_window(*title);
    kit::set_colours(*title, palette::label, palette::label, palette::label);
    kit::set_border(*title, kit::Border::titled_box);
    kit::set_title(*title, kTitle);
    kit::set_border_attr(*title, palette::border);
    kit::set_shadow(*title, true);
    const kit::Pos at = kit::get_position(*title);
    kit::set_position(*list, at.row + 3, at.col + 1);

    kit::paint(*title);
    kit::paint(*list);
    draw_title_bar(g, bars::guide_title);
    draw_key_bar(g, bars::thermistor_list_figures);

    const int code = g.library.empty() ? run_empty_list(g) : kit::run(*list);
    kit::close_window(*list);
    kit::close_window(*title);
    return code;
}

}  // namespace guide
