#include "design/report_screen.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/utf8.h"
#include "core/output/file_write.h"
#include "core/output/report.h"
#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace fs = std::filesystem;

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kTitleMenu = "Error -- unable to open file screen's title menu.\n";
constexpr const char* kTitleSed = "Error -- unable to open file-screen's title sed.\n";
constexpr const char* kListMenu = "Error -- unable to open file-screen menu\n";
constexpr const char* kListSed = "Error -- unable to open file-screen sed\n";
constexpr const char* kSearching = "  Searching files in your current directory ...";
constexpr const char* kTitle = " Enter or Choose a File Name ";
constexpr const char* kFileName = "@a[%d]File Name : @a[%d]";
constexpr const char* kFilesFound = "   Files Found @a[%d]\n";
constexpr const char* kWriting = "Writing file ...";
constexpr const char* kLibraryRefused = "This file is the thermistor library in use: choose another name.";

constexpr int kListRows = 10;
// Longer names are cut in the list so that its window stays on the screen;
// the whole name is what Enter copies into the field.
constexpr std::size_t kShownNameMax = 40;

// Cut between UTF-8 characters, with an ellipsis. A line break in a name
// would start a new list row, so it shows as the PC's glyph for it, as the
// other control characters do.
std::string shown_name(const std::string& full) {
    std::string name;
    for (char c : full) {
        if (c == '\n') name += "\u25D9";
        else name += c;
    }
    if (base::utf8::columns(name) <= kShownNameMax) return name;
    return std::string(base::utf8::cut(name, kShownNameMax - 1)) + "\u2026";
}

}  // namespace

bool exists_as_file(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    const fs::file_status st = fs::status(name, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

std::vector<std::string> list_directory() {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(".", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxListedFiles) names.resize(kMaxListedFiles);
    return names;
}

int choose_file_key(kit::Window& w, std::uint16_t key, const std::vector<std::string>& names) {
    if (key != pc::key::Enter) return 0;
    const int current = kit::current_field(w);
    if (current == 0) {
        // Enter on the File Name field ends the chooser once it holds a name.
        if (!kit::field_text(w, 0).empty()) kit::end_run(w, 1);
        return 1;
    }
    const auto n = static_cast<std::size_t>(current);
    if (n <= names.size()) {
        kit::set_field_text(w, 0, names[n - 1]);
        kit::go_to_field(w, 0);
    }
    return 1;
}

std::string choose_file(Guide& g, std::string& name) {
    wait_box_open(g, kSearching, palette::search, palette::search_border);

    kit::TextBuffer* tb = buffer_or_exit(g, kTitleMenu, OnFailure::keep_display);
    kit::menu_Printf(tb, "\n");
    kit::Window* title = open_or_exit(g, tb, kTitleSed, OnFailure::keep_display);
    kit::set_border(*title, kit::Border::titled_box);
    kit::set_title(*title, kTitle);
    kit::set_border_attr(*title, palette::border);
    kit::set_colours(*title, palette::label, palette::label, palette::label);

    kit::TextBuffer* lb = buffer_or_exit(g, kListMenu, OnFailure::keep_display);
    kit::menu_Printf(lb, kFileName, palette::label, palette::window);
    kit::menu_Printf(lb, "@f[############]\n", &name, kit::string_field);
    kit::menu_Printf(lb, "@a[%d]@[24,%c]\n\n", palette::figure, 196);
    kit::menu_Printf(lb, kFilesFound, palette::window);
    const std::vector<std::string> names = list_directory();
    for (std::size_t i = 0; i < names.size(); ++i)
        kit::menu_Printf(lb, "@f[%d  %-20s]\n", static_cast<int>(i + 1), shown_name(names[i]).c_str());
    kit::Window* list = open_or_exit(g, lb, kListSed, OnFailure::keep_display);
    kit::set_height(*list, kListRows);
    kit::set_colours(*list, palette::window, palette::window, palette::chooser_current);
    kit::set_border(*list, kit::Border::scroll_bar);
    kit::set_border_attr(*list, palette::scroll_bar);
    // Names are not 8.3 here: the field keeps its 12 columns and scrolls.
    kit::set_field_max_length(*list, 0, kReportNameMax);
    kit::set_key_hook(*list, [&names](kit::Window& w, std::uint16_t key) { return choose_file_key(w, key, names); });

    kit::set_height(*title, kit::get_height(*list) + 2);
    kit::set_width(*title, kit::get_width(*list) + 6);
    kit::center_window(*title);
    kit::set_shadow(*title, true);
    // Three rows below the title window's inner corner, under the title's
    // empty row; the list's last row lies on the frame's bottom line.
    const kit::Pos inner = kit::get_position(*title);
    kit::set_position(*list, inner.row + 3, inner.col + 1);

    wait_seconds(g, 1.0);
    wait_box_close(g);
    kit::paint(*title);
    kit::paint(*list);
    draw_key_bar(g, bars::file_chooser);

    kit::run(*list);
    kit::close_window(*list);
    kit::close_window(*title);
    return name;
}

bool write_report(Guide& g) {
    const std::string path = choose_file(g, g.report_name);
    // Writing over the library would lose every thermistor in it.
    if (const std::string why = tempnet::library_overwrite_refusal(path, g.library_path); !why.empty()) {
        bell(g);
        warning_box(g, kLibraryRefused, palette::file_error, palette::file_error);
        return false;
    }

    if (!confirm_overwrite(g, path, exists_as_file(path))) return false;

    // The whole report is written before the wait box shows: an open or
    // write failure gets the warning box instead, and nothing counts as saved.
    const tempnet::WriteOutcome out = tempnet::write_report_file(path, g.record);
    if (!out.ok) {
        bell(g);
        warning_box(g, out.message, palette::file_error, palette::file_error);
        return false;
    }
    wait_box_open(g, kWriting, palette::message, palette::message_border);
    wait_seconds(g, 1.0);
    wait_box_close(g);
    return true;
}

}  // namespace guide
