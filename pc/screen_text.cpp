/*
 * Derives BIOS timer ticks from the clock and renders a Screen as test text: glyphs become UTF-8
 * rows, each ended by a newline, and attributes become two hex digits per cell.
 */
#include <cmath>
#include <cstdio>

#include "pc/platform.h"
#include "base/utf8.h"

namespace pc {

// Rounds down, so one second (18.206 ticks) gives 18.
std::uint32_t ticks_since_midnight(double seconds_of_day) {
    return static_cast<std::uint32_t>(std::floor(seconds_of_day * kTicksPerSecond));
}

std::string screen_row_text(const Screen& s, int row) {
    std::string line;
    for (int c = 0; c < kCols; ++c) base::utf8::append(line, s.at(row, c).glyph);
    return line;
}

std::string screen_text(const Screen& s) {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
        out += screen_row_text(s, r);
        out += '\n';
    }
    return out;
}

std::string screen_attrs(const Screen& s) {
    std::string out;
    // 25 rows of 160 hex digits plus a newline each: 4025 bytes.
    out.reserve(kRows * (kCols * 2 + 1));
    char hex[3];
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // An 8-bit attribute always fits two digits plus the terminator.
            std::snprintf(hex, sizeof hex, "%02X", s.at(r, c).attr);
            out += hex;
        }
        out += '\n';
    }
    return out;
}

}  // namespace pc
