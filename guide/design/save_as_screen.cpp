/*
 * Carries out F7 on the result screen and draws the F7 and F8 hints the result screen shows.
 * save_as opens a two-button chooser and, for the entry picked, writes either the design file or
 * the one-page design sheet. Each writer asks for a name through choose_file and stops when
 * confirm_overwrite returns false. Each ends either in a warning box with a bell or in a
 * one-second wait box. guide_design_file builds what the design file holds from the kept design
 * file and the guide's current state.
 */
#include "design/save_as_screen.h"

#include <string>

#include "core/output/design_sheet.h"
#include "core/output/file_write.h"
#include "design/report_screen.h"
#include "pc/platform.h"
#include "base/utf8.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"
#include "tempnet_version.h"

namespace guide {

namespace {

constexpr const char* kSaveAsMenu = "Error -- unable to open save-as menu\n";
constexpr const char* kSaveAsSed = "Error -- unable to open save-as sed\n";
constexpr const char* kTitle = " Save as ";
constexpr const char* kWriting = "Writing file ...";

// The result screen's keys beyond its bar, on the line above it.
struct KeyHint {
    const char* key;
    const char* what;
};
const KeyHint kResultKeyHints[] = {
    {"F7", "save as"},
    {"F8", "schematic"},
};
constexpr int kHintRowFromBottom = 2;  // the line above the key-help bar

// What F7 offers, in this order.
enum class SaveAs { nothing, design_file, design_sheet };
struct SaveAsEntry {
    const char* label;  // a button's picture: its width is the entry's
    SaveAs what;
};
const SaveAsEntry kSaveAsEntries[] = {
    {" design file  ", SaveAs::design_file},
    {" design sheet ", SaveAs::design_sheet},
};
constexpr int kEntryCount = static_cast<int>(std::size(kSaveAsEntries));

// Longest warning text: the box keeps inside 80 columns.
constexpr std::size_t kWarningColumns = 72;

SaveAs choose_save_as(Guide& g) {
    kit::TextBuffer* b = buffer_or_exit(g, kSaveAsMenu, OnFailure::keep_display);
    // Rows 1 and 2 hold the buttons in kSaveAsEntries order, which is why the window's height is
    // that count plus 2.
    for (int i = 0; i < kEntryCount; ++i) kit::menu_Printf(b, "@p[%d,2]@f[%s]\n", i + 1, kSaveAsEntries[i].label);
    kit::Window* w = open_or_exit(g, b, kSaveAsSed, OnFailure::keep_display);
    kit::set_height(*w, kEntryCount + 2);
    kit::set_width(*w, 20);
    kit::set_colours(*w, palette::field, palette::window, palette::current);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, kTitle);
    kit::set_border_attr(*w, palette::border);
    kit::set_shadow(*w, true);
    kit::center_window(*w);
    draw_key_bar(g, bars::buttons);
    kit::paint(*w);
    const int code = kit::run(*w);  // a button's number + 1; Esc 0
    kit::close_window(*w);
    // Any code outside 1 to kEntryCount, Esc's 0 included, means nothing was chosen.
    return code >= 1 && code <= kEntryCount ? kSaveAsEntries[code - 1].what : SaveAs::nothing;
}

}  // namespace

void draw_result_key_hints(Guide& g) {
    const int row = screen_rows(g) - kHintRowFromBottom;
    // Keeps key_text's upper four bits and ORs in separator_foreground: 0x74 with 0x08 gives 0x78.
    const std::uint8_t sep_attr = (palette::key_text & 0xF0) | palette::separator_foreground;
    const std::string separator = "\u2502";  // code page 437's 179, as the bar has it
    int col = 0;
    for (const KeyHint& h : kResultKeyHints) {
        kit::put_screen_text(g.kit, row, col, separator, sep_attr);
        col += 1;
        const std::string key = std::string(h.key) + " ";
        kit::put_screen_text(g.kit, row, col, key, palette::key);
        // Columns advance by displayed width, not bytes: after the separator at 0, "F7 save as"
        // takes columns 1 to 10 and the next separator lands on 11.
        col += static_cast<int>(base::utf8::columns(key));
        kit::put_screen_text(g.kit, row, col, h.what, palette::key_text);
        col += static_cast<int>(base::utf8::columns(h.what));
    }
    kit::put_screen_text(g.kit, row, col, separator, sep_attr);
}

void write_failed(Guide& g, const std::string& why) {
    bell(g);
    // The text is cut to 72 columns so the box fits in 80, and it is kept in g.message_buffer for
    // warning_box.
    g.message_buffer = std::string(base::utf8::cut(why, kWarningColumns));
    warning_box(g, g.message_buffer, palette::file_error, palette::file_error);
}

void show_writing(Guide& g) {
    wait_box_open(g, kWriting, palette::message, palette::message_border);
    wait_seconds(g, 1.0);
    wait_box_close(g);
}

// The one-page sheet of the design on the screen, with the tolerances and
// self-heating the design file or the tolerance screen last gave.
bool write_design_sheet(Guide& g) {
    const std::string path = choose_file(g, g.sheet_name);
    if (!confirm_overwrite(g, path, exists_as_file(path))) return false;
    // Even after the overwrite is confirmed, a path the library refusal names gets the warning and
    // nothing is written.
    if (const std::string why = tempnet::library_overwrite_refusal(path, g.library_path); !why.empty()) {
        write_failed(g, why);
        return false;
    }
    tempnet::ToleranceSettings settings;
    std::optional<double> dissipation;
    // Without a kept design file, the sheet uses default ToleranceSettings and no dissipation.
    if (g.design_kept) {
        if (g.design_kept->tolerances) settings.tolerances = *g.design_kept->tolerances;
        if (g.design_kept->monte_carlo) settings.monte_carlo = *g.design_kept->monte_carlo;
        dissipation = g.design_kept->dissipation;
    }
    tempnet::SheetOptions options;
    options.date = tempnet::sheet_date_today();
    options.version = tempnet::version_line;
    const std::string text =
        tempnet::design_sheet_for_record(g.record, g.design.entries, settings, dissipation, options);
    const tempnet::FileReplace written = tempnet::write_file_replacing(path, text);
    if (!written.ok) {
        write_failed(g, written.message);
        return false;
    }
    show_writing(g);
    return true;
}

bool save_as(Guide& g) {
    switch (choose_save_as(g)) {
    case SaveAs::design_file: return write_design_file(g);
    case SaveAs::design_sheet: return write_design_sheet(g);
    case SaveAs::nothing: break;
    }
    return false;
}

tempnet::DesignFile guide_design_file(const Guide& g) {
    // Starts from the kept design file so that its other fields, such as the tolerances, carry
    // over; the fields set below replace what it held.
    tempnet::DesignFile f = g.design_kept.value_or(tempnet::DesignFile{});
    f.thermistor = g.design.thermistor;
    f.entries = g.design.entries;
    f.pick = tempnet::PartPick::nearest;
    f.series = tempnet::ResistorSeries::e96;
    // The RT form's values unless the user typed others (or took the best pair).
    const tempnet::Parts nearest = tempnet::nearest_e96_parts(g.design.network, {});
    // An RT equal to the network's nearest E96 part is left out of the file, so only a typed or
    // best-pair value is stored; the comparison is exact.
    f.rt1 = g.record.rt1 == nearest.rt1 ? std::nullopt : std::optional(g.record.rt1);
    f.rt2 = g.record.rt2 == nearest.rt2 ? std::nullopt : std::optional(g.record.rt2);
    return f;
}

bool write_design_file(Guide& g) {
    const std::string path = choose_file(g, g.design_name);
    if (!confirm_overwrite(g, path, exists_as_file(path))) return false;
    // Written whole before the wait box shows; a failure gets the warning box
    // and leaves any old file as it was.
    const std::string why = tempnet::write_design_file(path, guide_design_file(g));
    // A non-empty text from the writer means failure, and it gets the same bell, 72-column cut and
    // warning box as write_failed.
    if (!why.empty()) {
        bell(g);
        g.message_buffer = std::string(base::utf8::cut(why, kWarningColumns));
        warning_box(g, g.message_buffer, palette::file_error, palette::file_error);
        return false;
    }
    wait_box_open(g, kWriting, palette::message, palette::message_border);
    wait_seconds(g, 1.0);
    wait_box_close(g);
    return true;
}

}  // namespace guide
