// The 80x25 cell screen shown through ncursesw: colours or a monochrome
// rendering, CP437 glyphs (line-drawing fallbacks off UTF-8), the picture
// centred, a message when the window is too small.
#pragma once

#include <string>

#include "pc/platform.h"

struct screen;  // curses' SCREEN

namespace pc {

class CursesPresenter {
public:
    // Takes over the terminal in curses mode with raw keys. Throws
    // ProgramExit (code 1) when the terminal type is unusable.
    CursesPresenter();
    ~CursesPresenter();  // curses mode ended
    CursesPresenter(const CursesPresenter&) = delete;
    CursesPresenter& operator=(const CursesPresenter&) = delete;

    // What gives the terminal back from here (sgr0, cnorm, rmcup), for the
    // signal rescue.
    std::string reset_sequence() const { return reset_; }
    bool monochrome() const { return mono_; }

    // Shows the screen, sending only the cells that changed.
    void present(const Screen& screen);
    // Takes a new window size (after a resize signal); the next present redraws.
    void check_size();
    void bell();

    // Around a command run on the terminal: curses mode left, then taken
    // back with everything painted anew on the next present.
    void hand_over();
    void take_back();

private:
    void setup_colours();
    void draw_cell(int row, int col, const Cell& cell);
    void draw_small_message();
    void set_cursor(bool visible);

    screen* term_ = nullptr;
    std::string reset_;
    Screen shown_;
    bool full_redraw_ = true;
    bool small_shown_ = false;
    int shown_lines_ = -1, shown_cols_ = -1;
    int picture_lines_ = -1, picture_cols_ = -1;  // the size the picture was laid out for
    int cursor_state_ = -1;                       // what curs_set was last given

    bool utf8_ = true;
    bool mono_ = false;
    int colour_step_ = 0;      // pairs per background: 16, 8, or 0 for none
    bool swap_pair0_ = false;  // 8-colour terminals with only 64 pairs
};

}  // namespace pc
