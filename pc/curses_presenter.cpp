/*
 * Shows the cell screen through curses, centred in the terminal. The constructor picks the
 * locale's character set, opens curses with raw keys where only the suspend key still signals,
 * builds the reset string, and sets up colour pairs or a monochrome mode. present compares each
 * cell with the copy kept from the last call and draws only those that differ through draw_cell;
 * full_redraw_ forces every cell instead. full_redraw_ is set by a size change, by the too-small
 * message, and by take_back. hand_over and take_back bracket a command that runs on the terminal.
 */
#include "pc/curses_presenter.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace pc {

namespace {

std::string terminfo_string(const char* cap) {
    const char* s = tigetstr(cap);
    // tigetstr gives null for an unknown capability and (char*)-1 for one that is not a string;
    // both give an empty string, so reset_ simply lacks that part.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

// Box lines, blocks and a few signs for terminals whose locale is not UTF-8,
// through the terminal's own line-drawing set.
chtype acs_fallback(char32_t g) {
    // Double and mixed single/double lines fall back to the single-line shape of the same
    // position; anything not listed is shown as '?'.
    switch (g) {
    case U'\u2500': case U'\u2550': return ACS_HLINE;
    case U'\u2502': case U'\u2551': return ACS_VLINE;
    case U'\u250C': case U'\u2554': case U'\u2552': case U'\u2553': return ACS_ULCORNER;
    case U'\u2510': case U'\u2557': case U'\u2555': case U'\u2556': return ACS_URCORNER;
    case U'\u2514': case U'\u255A': case U'\u2558': case U'\u2559': return ACS_LLCORNER;
    case U'\u2518': case U'\u255D': case U'\u255B': case U'\u255C': return ACS_LRCORNER;
    case U'\u251C': case U'\u2560': case U'\u255E': case U'\u255F': return ACS_LTEE;
    case U'\u2524': case U'\u2563': case U'\u2561': case U'\u2562': return ACS_RTEE;
    case U'\u252C': case U'\u2566': case U'\u2564': case U'\u2565': return ACS_TTEE;
    case U'\u2534': case U'\u2569': case U'\u2567': case U'\u2568': return ACS_BTEE;
    case U'\u253C': case U'\u256C': case U'\u256A': case U'\u256B': return ACS_PLUS;
    case U'\u2591': case U'\u2592': return ACS_CKBOARD;
    case U'\u2593': case U'\u2588': case U'\u2584': case U'\u258C': case U'\u2590': case U'\u2580':
    case U'\u25A0': return ACS_BLOCK;
    case U'\u00B0': return ACS_DEGREE;
    case U'\u00B1': return ACS_PLMINUS;
    case U'\u2191': case U'\u25B2': return ACS_UARROW;
    case U'\u2193': case U'\u25BC': return ACS_DARROW;
    case U'\u2192': case U'\u25BA': return ACS_RARROW;
    case U'\u2190': case U'\u25C4': return ACS_LARROW;
    case U'\u00B7': case U'\u2219': case U'\u2022': return ACS_BULLET;
    case U'\u2264': return ACS_LEQUAL;
    case U'\u2265': return ACS_GEQUAL;
    case U'\u03C0': return ACS_PI;
    case U'\u00A3': return ACS_STERLING;
    case U'\u00A0': return ' ';
    default: return '?';
    }
}

// Raw keys, except that the suspend key (Ctrl-Z) still stops the program
// as in any shell job; curses redraws the screen when it is continued.
// Ctrl-C and Ctrl-\ stay keys: they must not throw away the user's work.
void suspend_key_only() {
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0) return;
    // With no suspend character there is nothing to keep, and the raw settings are left as they
    // are.
    if (t.c_cc[VSUSP] == _POSIX_VDISABLE) return;
    // raw() cleared ISIG; turning it back on also arms the interrupt and quit characters, so those
    // two are disabled next and only the suspend character signals.
    t.c_lflag |= ISIG;
    t.c_cc[VINTR] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    // def_prog_mode records these settings as curses' program mode, so they are what curses puts
    // back after endwin or a resume.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) def_prog_mode();
}

}  // namespace

CursesPresenter::CursesPresenter() {
    // Only the character set: numbers keep the C format ("%lg" with a point)
    // whatever the user's locale.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    // Anything but these two codeset spellings (including a null result) uses the line-drawing
    // fallbacks.
    utf8_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

    // A null type makes curses take the terminal type from TERM.
    term_ = newterm(nullptr, stdout, stdin);
    if (term_ == nullptr) {
        const char* t = std::getenv("TERM");
        throw ProgramExit{1,
                          std::string(program_invocation_short_name) + ": cannot use this terminal (TERM=" +
                              (t ? t : "") + ")\n",
                          true};
    }
    set_term(term_);
    raw();
    noecho();
    nonl();
    suspend_key_only();
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // keys waiting must not hold back the picture
    set_cursor(false);

    reset_ = terminfo_string("sgr0") + terminfo_string("cnorm");
    const std::string rmcup = terminfo_string("rmcup");
    // Without rmcup the reset ends with CR LF, so that later output starts on a fresh line.
    reset_ += rmcup.empty() ? "\r\n" : rmcup;
    setup_colours();
}

CursesPresenter::~CursesPresenter() {
    endwin();
    delscreen(term_);
}

void CursesPresenter::setup_colours() {
    const char* no_color = std::getenv("NO_COLOR");
    // NO_COLOR counts only when set and non-empty.
    mono_ = (no_color != nullptr && no_color[0] != '\0') || !has_colors();
    if (mono_) return;
    start_color();
    // PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
    // grey) in curses order.
    static constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // Sixteen foregrounds over eight backgrounds use pairs 1-128, so more than 128 pairs are
    // needed; eight foregrounds use 1-64.
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
        colour_step_ = 16;
    } else if (COLOR_PAIRS > 64) {
        colour_step_ = 8;
    } else if (COLOR_PAIRS >= 64) {
        // Pair 0 cannot be set: make the default grey on black and give the
        // black-on-black pair its number instead.
        colour_step_ = 8;
        swap_pair0_ = true;
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
        mono_ = true;
        return;
    }
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < colour_step_; ++fg) {
            // Example with step 16: bg 1, fg 12 gives pair 1*16+12+1 = 29, with foreground
            // COLOR_RED+8, the bright red. With swap_pair0_, black on black moves to pair 7, and
            // grey on black (pair 7) is skipped because default pair 0 already shows it.
            int pair = bg * colour_step_ + fg;
            if (swap_pair0_) {
                if (pair == 0) pair = 7;
                else if (pair == 7) continue;
            } else {
                ++pair;
            }
            const short fore = static_cast<short>(kCurses[fg & 7] + (fg & 8));
            init_pair(static_cast<short>(pair), fore, kCurses[bg]);
        }
    }
}

void CursesPresenter::draw_cell(int row, int col, const Cell& cell) {
    const std::uint8_t a = cell.attr;
    // The attribute byte holds the foreground in bits 0-3, the background in bits 4-6 and blink in
    // bit 7.
    const int fg = a & 0x0F;
    const int bg = (a >> 4) & 0x07;
    attr_t attrs = (a & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    bool invisible = false;
    if (mono_) {
        // As a monochrome adapter shows it: intensity bold, light
        // backgrounds reversed, blue underlined, black on black nothing.
        if (bg != 0) attrs |= A_REVERSE;
        else if ((fg & 7) == 0) invisible = true;
        else if ((fg & 7) == 1) attrs |= A_UNDERLINE;
        if (fg & 8) attrs |= A_BOLD;
    } else {
        // Must match the numbering in setup_colours. Example: attr 0x1E with step 8 gives fg 14,
        // bg 1, p = 8+6 = 14, then pair 15, with bold for the intensity bit.
        int p = bg * colour_step_ + (colour_step_ == 16 ? fg : (fg & 7));
        if (swap_pair0_)
            p = p == 0 ? 7 : (p == 7 ? 0 : p);
        else
            ++p;
        pair = static_cast<short>(p);
        if (colour_step_ == 8 && (fg & 8)) attrs |= A_BOLD;
    }

    char32_t g = invisible ? U' ' : cell.glyph;
    // Codes below 0x20 are taken as CP437 glyph codes rather than control characters, which curses
    // would otherwise print as two cells.
    if (g < 0x20) g = cp437_to_unicode(static_cast<std::uint8_t>(g));
    if (g == 0x7F) g = U'\u2302';
    // Outside UTF-8, nothing above ASCII goes out as text; the terminal's line-drawing set or '?'
    // is used instead.
    if (!utf8_ && g >= 0x80) {
        mvaddch(row, col, acs_fallback(g) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
        return;
    }
    // One cell per glyph: wide or unprintable characters would shift the row.
    if (g >= 0x80 && wcwidth(static_cast<wchar_t>(g)) != 1) g = U'?';
    const wchar_t text[2] = {static_cast<wchar_t>(g), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &cc);
}

void CursesPresenter::set_cursor(bool visible) {
    const int want = visible ? 1 : 0;
    // curs_set is only called on a change; cursor_state_ -1 forces the next call through.
    if (cursor_state_ == want) return;
    curs_set(want);
    cursor_state_ = want;
}

void CursesPresenter::draw_small_message() {
    // Nothing is redrawn while the message is already shown for this same size.
    if (small_shown_ && shown_lines_ == LINES && shown_cols_ == COLS) return;
    const std::string text = "Please make this window at least " + std::to_string(kCols) + " x " +
                             std::to_string(kRows) + " (now " + std::to_string(COLS) + " x " +
                             std::to_string(LINES) + ")";
    // Word-wrapped to the width there is.
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    const std::size_t width = static_cast<std::size_t>(std::max(COLS, 1));
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(pos, end - pos);
        // A word longer than the width still gets a line of its own, and mvaddnstr cuts it at the
        // right edge.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Skips the space after the word; past the last word pos goes beyond the end and the loop
        // stops.
        pos = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    erase();
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
        mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), COLS - left);
    }
    set_cursor(false);
    refresh();
    small_shown_ = true;
    shown_lines_ = LINES;
    shown_cols_ = COLS;
}

void CursesPresenter::check_size() {
    winsize ws{};
    // A failed query or a zero size keeps the current size.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    if (ws.ws_row != LINES || ws.ws_col != COLS) {
        // resizeterm updates LINES and COLS, which present compares against picture_lines_ and
        // picture_cols_.
        resizeterm(ws.ws_row, ws.ws_col);
        full_redraw_ = true;
    }
}

void CursesPresenter::present(const Screen& screen) {
    if (LINES < kRows || COLS < kCols) {
        draw_small_message();
        full_redraw_ = true;
        return;
    }
    // Curses may have taken a new size by itself (on a resume after Ctrl-Z):
    // the picture is then centred anew.
    if (LINES != picture_lines_ || COLS != picture_cols_) full_redraw_ = true;
    // The message has overwritten the picture, so every cell must be sent again.
    if (full_redraw_ || small_shown_) {
        erase();
        // clearok on curscr makes the next refresh clear and repaint the whole terminal rather
        // than trust curses' idea of what is shown.
        clearok(curscr, TRUE);
        small_shown_ = false;
        full_redraw_ = true;
    }
    // An odd surplus leaves the extra row or column on the bottom or right; example: five spare
    // rows give top 2.
    const int top = (LINES - kRows) / 2;
    const int left = (COLS - kCols) / 2;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (full_redraw_ || screen.at(r, c) != shown_.at(r, c)) draw_cell(top + r, left + c, screen.at(r, c));
    const bool cursor_on = screen.cursor_visible && screen.cursor_row >= 0 && screen.cursor_row < kRows &&
                           screen.cursor_col >= 0 && screen.cursor_col < kCols;
    if (cursor_on) move(top + screen.cursor_row, left + screen.cursor_col);
    set_cursor(cursor_on);
    refresh();
    // Kept after the refresh as the reference for the next call's comparison.
    shown_ = screen;
    full_redraw_ = false;
    picture_lines_ = LINES;
    picture_cols_ = COLS;
}

void CursesPresenter::bell() { beep(); }

void CursesPresenter::hand_over() {
    // The current curses mode is saved so that take_back can restore it after the command.
    def_prog_mode();
    endwin();
}

void CursesPresenter::take_back() {
    reset_prog_mode();
    // The command may have changed the cursor, so the cached state is dropped.
    cursor_state_ = -1;
    // Picks up a resize that happened while the command had the terminal.
    check_size();
    full_redraw_ = true;
}

}  // namespace pc
