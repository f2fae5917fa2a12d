// Small helpers shared by the kit's tests.
#pragma once

#include <string>

#include "base/utf8.h"
#include "kit/kit.h"
#include "pc/scripted_platform.h"

namespace kit_test {

inline std::string row_text(pc::ScriptedPlatform& p, int row) { return pc::screen_row_text(p.screen(), row); }

// Characters from column col, n cells, as UTF-8.
inline std::string cells(pc::ScriptedPlatform& p, int row, int col, int n) {
    std::string out;
    for (int c = col; c < col + n; ++c) base::utf8::append(out, p.screen().at(row, c).glyph);
    return out;
}

inline std::string u8(char32_t c) {
    std::string out;
    base::utf8::append(out, c);
    return out;
}

inline std::string cp(int code) { return u8(pc::cp437_to_unicode(static_cast<std::uint8_t>(code))); }

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// A window over a buffer filled by the caller; fails the test on nullptr.
template <typename Fill>
kit::Window* make_window(kit::Kit& k, Fill fill) {
    kit::TextBuffer* b = kit::create_buffer(k);
    if (!b) return nullptr;
    fill(b);
    kit::finish_buffer(b);
    return kit::open_window(k, b);
}

}  // namespace kit_test
