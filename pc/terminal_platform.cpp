#include "pc/terminal_platform.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "pc/keys.h"

namespace pc {

namespace {

constexpr int kEscDelayMs = 25;     // a lone Esc counts once this much passes
constexpr int kPaceSliceUs = 4000;  // pacing sleeps in slices of at least this
constexpr int kIdlePollMs = 10;     // repeated empty polls wait this long

const char* program_name() { return program_invocation_short_name; }

// What the signal handlers need to give the terminal back. Signal handlers
// can reach nothing else, so this is the one piece of static state; only one
// terminal platform exists at a time.
struct TerminalRescue {
    volatile sig_atomic_t armed = 0;
    termios saved{};
    char reset[256] = {};
    std::size_t reset_len = 0;
    int wake_write = -1;  // SIGWINCH and SIGCONT wake the key wait through this pipe
    volatile pid_t child = 0;  // a command running on our terminal
    volatile sig_atomic_t deferred_signal = 0;
    bool in_use = false;
    bool at_exit_registered = false;
};
TerminalRescue rescue;

void restore_terminal_now() {
    if (!rescue.armed) return;
    if (rescue.reset_len > 0) {
        ssize_t ignored = write(STDOUT_FILENO, rescue.reset, rescue.reset_len);
        (void)ignored;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &rescue.saved);
}

extern "C" void on_fatal_signal(int sig) {
    // While a command has the terminal, it goes first: run_command passes
    // the signal on, the command gives the terminal back itself, and we
    // follow once it has ended.
    if (rescue.child > 0) {
        rescue.deferred_signal = sig;
        return;
    }
    restore_terminal_now();
    rescue.armed = 0;
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

extern "C" void on_winch(int) {
    const int saved_errno = errno;
    if (rescue.wake_write >= 0) {
        ssize_t ignored = write(rescue.wake_write, "w", 1);
        (void)ignored;
    }
    errno = saved_errno;
}

extern "C" void restore_at_exit() { restore_terminal_now(); }

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void set_reset_sequence(const std::string& seq) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    rescue.reset_len = std::min(seq.size(), sizeof rescue.reset);
    std::memcpy(rescue.reset, seq.data(), rescue.reset_len);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::string terminfo_string(const char* cap) {
    const char* s = tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

timespec now_monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

long long us_between(const timespec& a, const timespec& b) {
    return (b.tv_sec - a.tv_sec) * 1000000LL + (b.tv_nsec - a.tv_nsec) / 1000;
}

// Box lines, blocks and a few signs for terminals whose locale is not UTF-8,
// through the terminal's own line-drawing set.
chtype acs_fallback(char32_t g) {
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

class TerminalPlatform final : public Platform {
public:
    TerminalPlatform();
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    Screen& screen() override { return screen_; }
    void present() override;
    bool monochrome() const override { return mono_; }

    std::uint16_t wait_key() override;
    std::optional<std::uint16_t> poll_key() override;
    bool key_waiting() override;

    double time_of_day() override;
    void sleep_ms(int ms) override;
    void pace_us(int us) override;
    void bell() override;
    int run_command(const std::string& command_line) override;

private:
    void suspend_key_only();
    void install_signals();
    void restore_signals();
    void setup_colours();
    void draw_cell(int row, int col, const Cell& cell);
    void draw_small_message();
    void set_cursor(bool visible);
    void check_size();
    void take_wakeups();
    bool read_input(int timeout_ms);
    void flush_lone_esc();
    bool idle_check();
    void sleep_us(long long us);

    Screen screen_;
    Screen shown_;
    bool full_redraw_ = true;
    bool small_shown_ = false;
    int shown_lines_ = -1, shown_cols_ = -1;
    int picture_lines_ = -1, picture_cols_ = -1;  // the size the picture was laid out for
    int cursor_state_ = -1;  // what curs_set was last given

    SCREEN* term_ = nullptr;
    bool utf8_ = true;
    bool mono_ = false;
    int colour_step_ = 0;      // pairs per background: 16, 8, or 0 for none
    bool swap_pair0_ = false;  // 8-colour terminals with only 64 pairs

    int wake_read_ = -1;
    KeyDecoder decoder_;
    std::deque<std::uint16_t> keys_;
    timespec last_byte_{};
    int idle_polls_ = 0;
    long long paced_us_ = 0;

    struct sigaction old_actions_[6] = {};
};

TerminalPlatform::TerminalPlatform() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw ProgramExit{1, std::string(program_name()) + ": needs a terminal: run it in a terminal window\n", true};
    if (rescue.in_use) throw std::logic_error("a terminal platform already exists");
    if (tcgetattr(STDIN_FILENO, &rescue.saved) != 0)
        throw ProgramExit{1, std::string(program_name()) + ": cannot read the terminal settings\n", true};

    // Only the character set: numbers keep the C format ("%lg" with a point)
    // whatever the user's locale.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw ProgramExit{1, std::string(program_name()) + ": cannot set up the terminal\n", true};
    wake_read_ = fds[0];
    rescue.wake_write = fds[1];
    rescue.in_use = true;

    // Until terminfo is read, the usual xterm resets.
    set_reset_sequence("\033[0m\033[?25h\033[?1049l");
    rescue.armed = 1;
    // Before newterm, so that ncurses keeps these handlers instead of its own.
    install_signals();

    term_ = newterm(nullptr, stdout, stdin);
    if (term_ == nullptr) {
        rescue.armed = 0;
        restore_signals();
        close(wake_read_);
        close(rescue.wake_write);
        rescue.wake_write = -1;
        rescue.in_use = false;
        const char* t = std::getenv("TERM");
        throw ProgramExit{1,
                          std::string(program_name()) + ": cannot use this terminal (TERM=" + (t ? t : "") + ")\n",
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

    std::string reset = terminfo_string("sgr0") + terminfo_string("cnorm");
    const std::string rmcup = terminfo_string("rmcup");
    reset += rmcup.empty() ? "\r\n" : rmcup;
    set_reset_sequence(reset);
    if (!rescue.at_exit_registered) {
        std::atexit(restore_at_exit);
        rescue.at_exit_registered = true;
    }

    setup_colours();
    last_byte_ = now_monotonic();
}

TerminalPlatform::~TerminalPlatform() {
    endwin();
    delscreen(term_);
    tcsetattr(STDIN_FILENO, TCSANOW, &rescue.saved);
    rescue.armed = 0;
    restore_signals();
    close(wake_read_);
    close(rescue.wake_write);
    rescue.wake_write = -1;
    rescue.in_use = false;
}

// Raw keys, except that the suspend key (Ctrl-Z) still stops the program
// as in any shell job; curses redraws the screen when it is continued.
// Ctrl-C and Ctrl-\ stay keys: they must not throw away the user's work.
void TerminalPlatform::suspend_key_only() {
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0) return;
    if (t.c_cc[VSUSP] == _POSIX_VDISABLE) return;
    t.c_lflag |= ISIG;
    t.c_cc[VINTR] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) def_prog_mode();
}

void TerminalPlatform::install_signals() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_fatal_signal;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i], nullptr, &old_actions_[i]);
        // A signal ignored by whoever started us stays ignored.
        if (old_actions_[i].sa_handler != SIG_IGN) sigaction(kFatalSignals[i], &sa, nullptr);
    }
    sa.sa_handler = on_winch;
    sigaction(SIGWINCH, &sa, &old_actions_[4]);
    // The window may have been resized while we were stopped.
    sigaction(SIGCONT, &sa, &old_actions_[5]);
}

void TerminalPlatform::restore_signals() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &old_actions_[i], nullptr);
    sigaction(SIGWINCH, &old_actions_[4], nullptr);
    sigaction(SIGCONT, &old_actions_[5], nullptr);
}

void TerminalPlatform::setup_colours() {
    const char* no_color = std::getenv("NO_COLOR");
    mono_ = (no_color != nullptr && no_color[0] != '\0') || !has_colors();
    if (mono_) return;
    start_color();
    // PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
    // grey) in curses order.
    static constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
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

void TerminalPlatform::draw_cell(int row, int col, const Cell& cell) {
    const std::uint8_t a = cell.attr;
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
        int p = bg * colour_step_ + (colour_step_ == 16 ? fg : (fg & 7));
        if (swap_pair0_)
            p = p == 0 ? 7 : (p == 7 ? 0 : p);
        else
            ++p;
        pair = static_cast<short>(p);
        if (colour_step_ == 8 && (fg & 8)) attrs |= A_BOLD;
    }

    char32_t g = invisible ? U' ' : cell.glyph;
    if (g < 0x20) g = cp437_to_unicode(static_cast<std::uint8_t>(g));
    if (g == 0x7F) g = U'\u2302';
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

void TerminalPlatform::set_cursor(bool visible) {
    const int want = visible ? 1 : 0;
    if (cursor_state_ == want) return;
    curs_set(want);
    cursor_state_ = want;
}

void TerminalPlatform::draw_small_message() {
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
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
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

void TerminalPlatform::check_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    if (ws.ws_row != LINES || ws.ws_col != COLS) {
        resizeterm(ws.ws_row, ws.ws_col);
        full_redraw_ = true;
    }
}

void TerminalPlatform::take_wakeups() {
    char buf[64];
    bool woken = false;
    while (read(wake_read_, buf, sizeof buf) > 0) woken = true;
    if (woken) check_size();
}

void TerminalPlatform::present() {
    take_wakeups();
    if (LINES < kRows || COLS < kCols) {
        draw_small_message();
        full_redraw_ = true;
        return;
    }
    // Curses may have taken a new size by itself (on a resume after Ctrl-Z):
    // the picture is then centred anew.
    if (LINES != picture_lines_ || COLS != picture_cols_) full_redraw_ = true;
    if (full_redraw_ || small_shown_) {
        erase();
        clearok(curscr, TRUE);
        small_shown_ = false;
        full_redraw_ = true;
    }
    const int top = (LINES - kRows) / 2;
    const int left = (COLS - kCols) / 2;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (full_redraw_ || screen_.at(r, c) != shown_.at(r, c)) draw_cell(top + r, left + c, screen_.at(r, c));
    const bool cursor_on = screen_.cursor_visible && screen_.cursor_row >= 0 && screen_.cursor_row < kRows &&
                           screen_.cursor_col >= 0 && screen_.cursor_col < kCols;
    if (cursor_on) move(top + screen_.cursor_row, left + screen_.cursor_col);
    set_cursor(cursor_on);
    refresh();
    shown_ = screen_;
    full_redraw_ = false;
    picture_lines_ = LINES;
    picture_cols_ = COLS;
}

// Waits up to timeout_ms (-1: no limit) for terminal bytes or a resize and
// decodes what came. Returns true when anything happened.
bool TerminalPlatform::read_input(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    const int n = poll(fds, 2, timeout_ms);
    if (n < 0) {
        if (errno == EINTR) return true;
        throw ProgramExit{1, std::string(program_name()) + ": cannot read the keyboard\n", true};
    }
    if (n == 0) return false;
    if (fds[1].revents != 0) present();  // a resize: redraw at once
    if (fds[0].revents != 0) {
        char buf[256];
        const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
        if (got > 0) {
            last_byte_ = now_monotonic();
            for (auto k : decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)))) keys_.push_back(k);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            throw ProgramExit{1, std::string(program_name()) + ": the terminal has gone away\n", true};
        }
    }
    return true;
}

// A lone Esc (or an unfinished sequence) becomes keys once the delay passed.
void TerminalPlatform::flush_lone_esc() {
    if (decoder_.pending.empty()) return;
    if (us_between(last_byte_, now_monotonic()) < kEscDelayMs * 1000LL) return;
    for (auto k : decoder_.flush_pending()) keys_.push_back(k);
}

std::uint16_t TerminalPlatform::wait_key() {
    present();
    paced_us_ = 0;
    idle_polls_ = 0;
    for (;;) {
        flush_lone_esc();
        if (!keys_.empty()) {
            const auto k = keys_.front();
            keys_.pop_front();
            return k;
        }
        int timeout = -1;
        if (!decoder_.pending.empty()) {
            const long long left = kEscDelayMs * 1000LL - us_between(last_byte_, now_monotonic());
            timeout = static_cast<int>(std::max(0LL, (left + 999) / 1000));
        }
        read_input(timeout);
    }
}

// Checks for keys without blocking; a program that keeps polling an idle
// keyboard is slowed to a gentle pace instead of spinning the CPU.
bool TerminalPlatform::idle_check() {
    present();
    while (read_input(0)) {
        if (!keys_.empty()) break;
    }
    flush_lone_esc();
    if (keys_.empty() && idle_polls_++ > 0) {
        read_input(kIdlePollMs);
        flush_lone_esc();
    }
    if (!keys_.empty()) idle_polls_ = 0;
    return !keys_.empty();
}

std::optional<std::uint16_t> TerminalPlatform::poll_key() {
    if (!idle_check()) return std::nullopt;
    const auto k = keys_.front();
    keys_.pop_front();
    return k;
}

bool TerminalPlatform::key_waiting() { return idle_check(); }

double TerminalPlatform::time_of_day() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    tm local{};
    localtime_r(&t.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + t.tv_nsec / 1e9;
}

// Sleeps, redrawing if the terminal is resized meanwhile.
void TerminalPlatform::sleep_us(long long us) {
    const timespec start = now_monotonic();
    for (;;) {
        const long long left = us - us_between(start, now_monotonic());
        if (left <= 0) return;
        const timespec ts{static_cast<time_t>(left / 1000000), static_cast<long>((left % 1000000) * 1000)};
        pollfd fd{wake_read_, POLLIN, 0};
        if (ppoll(&fd, 1, &ts, nullptr) > 0) present();
    }
}

void TerminalPlatform::sleep_ms(int ms) {
    present();
    paced_us_ = 0;
    idle_polls_ = 0;
    if (ms > 0) sleep_us(ms * 1000LL);
}

void TerminalPlatform::pace_us(int us) {
    if (us <= 0) return;
    paced_us_ += us;
    if (paced_us_ < kPaceSliceUs) return;
    present();
    sleep_us(paced_us_);
    paced_us_ = 0;
}

void TerminalPlatform::bell() {
    beep();
}

// The processes below pid (the shell's command, and what that started).
std::vector<pid_t> descendants(pid_t pid) {
    std::vector<std::pair<pid_t, pid_t>> parent_of;  // (pid, ppid)
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* e = readdir(proc)) {
            char* end = nullptr;
            const long p = std::strtol(e->d_name, &end, 10);
            if (p <= 0 || *end != '\0') continue;
            const std::string path = std::string("/proc/") + e->d_name + "/stat";
            std::FILE* f = std::fopen(path.c_str(), "r");
            if (f == nullptr) continue;
            char buf[512];
            const std::size_t got = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            buf[got] = '\0';
            // "pid (name) state ppid ...": the name may hold anything but
            // ends at the last ')'.
            const char* close = std::strrchr(buf, ')');
            int ppid = 0;
            if (close != nullptr && std::sscanf(close + 1, " %*c %d", &ppid) == 1)
                parent_of.emplace_back(static_cast<pid_t>(p), static_cast<pid_t>(ppid));
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> todo{pid};
    while (!todo.empty()) {
        const pid_t parent = todo.back();
        todo.pop_back();
        for (const auto& [p, pp] : parent_of)
            if (pp == parent) {
                found.push_back(p);
                todo.push_back(p);
            }
    }
    return found;
}

// A signal meant for us while a command runs goes to the program the shell
// started (so that it gives the terminal back and ends, and the shell after
// it), or to the shell when it has started nothing.
void pass_signal_on(pid_t shell, int sig) {
    const std::vector<pid_t> below = descendants(shell);
    if (below.empty()) kill(shell, sig);
    for (pid_t p : below) kill(p, sig);
}

int TerminalPlatform::run_command(const std::string& command_line) {
    if (access("/bin/sh", X_OK) != 0) return -1;
    present();
    def_prog_mode();
    endwin();
    std::fflush(stdout);
    std::fflush(stderr);

    // As system() does: the shell's child takes Ctrl-C and Ctrl-\, we wait.
    // A suspend stops us silently with the child, which redraws on its own.
    struct sigaction ignore {}, dfl_tstp {}, old_int {}, old_quit {}, old_tstp {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    dfl_tstp.sa_handler = SIG_DFL;
    sigemptyset(&dfl_tstp.sa_mask);
    sigaction(SIGTSTP, &dfl_tstp, &old_tstp);
    // The child's pid is published with the fatal signals held, so that one
    // arriving in between is passed on rather than lost.
    sigset_t fatal, old_mask;
    sigemptyset(&fatal);
    for (int sig : kFatalSignals) sigaddset(&fatal, sig);
    sigprocmask(SIG_BLOCK, &fatal, &old_mask);
    rescue.deferred_signal = 0;

    // Reports a failed exec back to us, so that it is not taken for a
    // command that ended with 127.
    int report[2] = {-1, -1};
    const bool have_report = pipe2(report, O_CLOEXEC) == 0;

    int status = -1;
    const pid_t pid = fork();
    if (pid == 0) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP, SIGPIPE}) sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (have_report) close(report[0]);
        execl("/bin/sh", "sh", "-c", command_line.c_str(), static_cast<char*>(nullptr));
        const int err = errno;
        if (have_report) {
            ssize_t ignored = write(report[1], &err, sizeof err);
            (void)ignored;
        }
        _exit(127);
    }
    if (have_report) close(report[1]);
    if (pid > 0) rescue.child = pid;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (pid > 0) {
        int exec_error = 0;
        bool exec_failed = false;
        if (have_report) {
            ssize_t got;
            do {
                got = read(report[0], &exec_error, sizeof exec_error);
            } while (got < 0 && errno == EINTR);
            exec_failed = got == static_cast<ssize_t>(sizeof exec_error);
        }
        int wstatus = 0;
        pid_t done;
        int passed_on = 0;
        do {
            if (rescue.deferred_signal != passed_on) {
                passed_on = rescue.deferred_signal;
                pass_signal_on(pid, passed_on);
            }
            done = waitpid(pid, &wstatus, 0);
        } while (done < 0 && errno == EINTR);
        if (done == pid && !exec_failed) {
            if (WIFEXITED(wstatus))
                status = WEXITSTATUS(wstatus);
            else if (WIFSIGNALED(wstatus))
                status = 128 + WTERMSIG(wstatus);
        }
    }
    if (have_report) close(report[0]);
    rescue.child = 0;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    sigaction(SIGTSTP, &old_tstp, nullptr);
    // Ended by a signal meant for us while the command ran: end now.
    if (rescue.deferred_signal != 0) raise(rescue.deferred_signal);

    // Take the terminal back and paint everything anew.
    reset_prog_mode();
    decoder_.pending.clear();
    cursor_state_ = -1;
    check_size();
    full_redraw_ = true;
    present();
    return status;
}

}  // namespace

std::unique_ptr<Platform> make_terminal_platform() { return std::make_unique<TerminalPlatform>(); }

int run_on_terminal(const std::function<int(Platform&)>& program) {
    int code = 0;
    std::string message;
    bool to_stderr = false;
    try {
        // Unwinding destroys the platform (the terminal is given back) before
        // a handler runs, and the message is printed only after that.
        auto platform = make_terminal_platform();
        code = program(*platform);
    } catch (const ProgramExit& e) {
        code = e.code;
        message = e.message;
        to_stderr = e.to_stderr;
    } catch (const std::exception& e) {
        code = 70;
        message = std::string(program_name()) + ": internal error: " + e.what() + "\n";
        to_stderr = true;
    } catch (...) {
        code = 70;
        message = std::string(program_name()) + ": internal error\n";
        to_stderr = true;
    }
    if (!message.empty()) {
        std::FILE* out = to_stderr ? stderr : stdout;
        std::fputs(message.c_str(), out);
        std::fflush(out);
    }
    return code;
}

}  // namespace pc
