// A tiny program on the terminal platform for the end-to-end test: draws
// CP437 glyphs and colours, echoes the BIOS code of each key, and ends on q.
//   q  exit code 3          c  runs argv[1] through the shell, shows its status
//   x  ProgramExit (4, message on stderr)    e  internal error (exit 70)
//   w  polls (key_waiting, poll_key) for the next key and shows it
//   g  fills a block cell by cell, paced as the launcher's windows grow
//   v  writes through a null pointer (a real SIGSEGV)   z  abort()
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/utf8.h"
#include "pc/terminal_platform.h"

namespace {

void put(pc::Screen& s, int row, int col, const std::u32string& text, std::uint8_t attr) {
    for (char32_t g : text) {
        if (col >= pc::kCols) break;
        s.at(row, col++) = pc::Cell{g, attr};
    }
}

void put_ascii(pc::Screen& s, int row, int col, const std::string& text, std::uint8_t attr) {
    put(s, row, col, base::utf8::decode(text), attr);
}

int probe(pc::Platform& p, const std::string& command) {
    pc::Screen& s = p.screen();
    put_ascii(s, 0, 0, "probe ready", 0x07);
    std::u32string glyphs;
    for (int code : {176, 177, 178, 196, 218, 191, 192, 217, 248, 234, 24, 25, 26, 27, 30, 31, 205, 186})
        glyphs += pc::cp437_to_unicode(static_cast<std::uint8_t>(code));
    put(s, 1, 0, glyphs, 0x1E);
    put_ascii(s, 2, 0, "white on red", 0x4F);
    put_ascii(s, 2, 20, "bright green", 0x0A);
    put_ascii(s, 3, 0, "M\xc3\xbcller 25\xc2\xb0" "C", 0x07);
    put_ascii(s, 24, 70, "bottom-end", 0x70);
    put_ascii(s, 5, 0, "last key: none", 0x07);
    s.cursor_visible = true;
    s.cursor_row = 5;
    s.cursor_col = 20;
    char buf[64];
    for (;;) {
        const std::uint16_t k = p.wait_key();
        std::snprintf(buf, sizeof buf, "last key: %04X", k);
        put_ascii(s, 5, 0, buf, 0x07);
        switch (k & 0xFF) {
        case 'q': return 3;
        case 'x': throw pc::ProgramExit{4, "probe: ended on request\n", true};
        case 'e': throw std::runtime_error("requested failure");
        case 'c': {
            const int rc = p.run_command(command);
            std::snprintf(buf, sizeof buf, "command status: %d  ", rc);
            put_ascii(s, 6, 0, buf, 0x07);
            break;
        }
        case 'w': {
            put_ascii(s, 7, 0, "polling", 0x07);
            while (!p.key_waiting()) {
            }
            const auto polled = p.poll_key();
            std::snprintf(buf, sizeof buf, "polled key: %04X", polled ? *polled : 0xFFFF);
            put_ascii(s, 7, 0, buf, 0x07);
            break;
        }
        case 'v': {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
            break;
        }
        case 'z': std::abort();
        case 'g':
            for (int r = 10; r < 20; ++r)
                for (int c = 20; c < 60; ++c) {
                    s.at(r, c) = pc::Cell{pc::cp437_to_unicode(177), 0x1F};
                    p.pace_us(64);
                }
            put_ascii(s, 8, 0, "grown", 0x07);
            break;
        default: break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "true";
    return pc::run_on_terminal([&](pc::Platform& p) { return probe(p, command); });
}
