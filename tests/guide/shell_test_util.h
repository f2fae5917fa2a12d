// Helpers for the shell's screen tests: a guide on a scripted platform and
// ways to read the screen.
#pragma once

#include <string>

#include "base/utf8.h"
#include "pc/scripted_platform.h"
#include "shell/bars.h"
#include "shell/guide_state.h"

namespace shell_test {

inline std::string u8(char32_t c) {
    std::string out;
    base::utf8::append(out, c);
    return out;
}
inline std::string cp(int code) { return u8(pc::cp437_to_unicode(static_cast<std::uint8_t>(code))); }

// n cells of a screen row from column col, as UTF-8.
inline std::string cells(const pc::Screen& s, int row, int col, int n) {
    std::string out;
    for (int c = col; c < col + n && c < pc::kCols; ++c) base::utf8::append(out, s.at(row, c).glyph);
    return out;
}
inline std::string row_text(const pc::Screen& s, int row) { return pc::screen_row_text(s, row); }
inline bool shows(const pc::Screen& s, const std::string& text) {
    return pc::screen_text(s).find(text) != std::string::npos;
}

// The frame corners of a window on the screen.
inline bool frame_at(const pc::Screen& s, int top, int left, int bottom, int right) {
    return cells(s, top, left, 1) == cp(218) && cells(s, top, right, 1) == cp(191) &&
           cells(s, bottom, left, 1) == cp(192) && cells(s, bottom, right, 1) == cp(217);
}

// A guide with its background open, keys from a script.
struct Fixture {
    explicit Fixture(const std::string& keys = "") : p(keys), g(p) { guide::open_background(g); }
    const pc::Screen& screen() { return p.screen(); }
    // Makes the next text buffer or window the kit creates fail.
    void fail_next_buffer() { g.kit.fail_buffer_at = g.kit.buffers_created + 1; }
    void fail_next_window() { g.kit.fail_window_at = g.kit.windows_created + 1; }

    pc::ScriptedPlatform p;
    guide::Guide g;
};

}  // namespace shell_test
