/*
 * Turns a picture of glyph and attribute cells into a text buffer, row by row. It then shows that
 * buffer in a titled, shadowed window sized to the picture, waits for one key, and closes the
 * window. The window's width is taken from the first row, or 0 for an empty picture.
 */
#include "design/picture_window.h"

#include "base/utf8.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// Each row as runs of one attribute, so the buffer holds few attribute codes.
void write_rows(kit::TextBuffer* b, const Picture& picture) {
    for (std::size_t r = 0; r < picture.size(); ++r) {
        // Each row starts at its own row, column 0.
        kit::menu_Printf(b, "@p[%d,0]", static_cast<int>(r));
        std::string run;
        // The value -1 means no run yet. The first cell never flushes anything, because run is
        // still empty at that point.
        int attr = -1;
        for (const PictureCell& cell : picture[r]) {
            if (cell.attr != attr && !run.empty()) {
                kit::menu_Printf(b, "@a[%d]%s", attr, run.c_str());
                run.clear();
            }
            attr = cell.attr;
            base::utf8::append(run, cell.glyph);
        }
        // The last run of the row is written after the loop.
        kit::menu_Printf(b, "@a[%d]%s", attr, run.c_str());
    }
}

}  // namespace

void show_picture(Guide& g, const Picture& picture, const PictureTexts& texts) {
    kit::TextBuffer* b = buffer_or_exit(g, texts.buffer_error, OnFailure::close_display);
    write_rows(b, picture);
    kit::Window* w = open_or_exit(g, b, texts.window_error, OnFailure::close_display);
    kit::set_height(*w, static_cast<int>(picture.size()));
    kit::set_width(*w, picture.empty() ? 0 : static_cast<int>(picture.front().size()));
    // Row 0 is left free for the title bar.
    kit::set_position(*w, 1, 0);
    kit::set_colours(*w, palette::form_text, palette::form_text, palette::form_text);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, texts.title);
    kit::set_border_attr(*w, palette::border);
    kit::set_shadow(*w, true);

    // The key bar is drawn before painting, so both show while the program waits for the key.
    draw_key_bar(g, bars::plot);
    kit::paint(*w);
    read_key(g);
    kit::close_window(*w);
}

}  // namespace guide
