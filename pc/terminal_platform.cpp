#include "pc/terminal_platform.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "pc/child_process.h"
#include "pc/curses_presenter.h"
#include "pc/terminal_input.h"
#include "pc/terminal_signals.h"

namespace pc {

namespace {

constexpr int kPaceSliceUs = 4000;  // pacing sleeps in slices of at least this

const char* program_name() { return program_invocation_short_name; }

timespec now_monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

long long us_between(const timespec& a, const timespec& b) {
    return (b.tv_sec - a.tv_sec) * 1000000LL + (b.tv_nsec - a.tv_nsec) / 1000;
}

// The settings the terminal had when we came, to be given back.
termios terminal_settings() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw ProgramExit{1, std::string(program_name()) + ": needs a terminal: run it in a terminal window\n", true};
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0)
        throw ProgramExit{1, std::string(program_name()) + ": cannot read the terminal settings\n", true};
    return t;
}

// The platform is its parts, built in this order and torn down in reverse:
// the wake pipe, the armed rescue (before curses, so that curses keeps our
// handlers instead of installing its own), curses, the key input.
class TerminalPlatform final : public Platform {
public:
    TerminalPlatform()
        : rescue_(terminal_settings(), wake_.write_fd()),
          input_(wake_.read_fd(), [this] { present(); }) {
        rescue_.set_reset_sequence(presenter_.reset_sequence());
    }

    Screen& screen() override { return screen_; }
    void present() override;
    bool monochrome() const override { return presenter_.monochrome(); }

    std::uint16_t wait_key() override;
    std::optional<std::uint16_t> poll_key() override;
    bool key_waiting() override;

    double time_of_day() override;
    void sleep_ms(int ms) override;
    void pace_us(int us) override;
    void bell() override { presenter_.bell(); }
    int run_command(const std::string& command_line) override;

private:
    void sleep_us(long long us);

    WakePipe wake_;
    SignalRescue rescue_;
    CursesPresenter presenter_;
    TerminalInput input_;
    Screen screen_;
    long long paced_us_ = 0;
};

void TerminalPlatform::present() {
    if (wake_.drain()) presenter_.check_size();
    presenter_.present(screen_);
}

std::uint16_t TerminalPlatform::wait_key() {
    present();
    paced_us_ = 0;
    return input_.wait_key();
}

std::optional<std::uint16_t> TerminalPlatform::poll_key() {
    present();
    return input_.poll_key();
}

bool TerminalPlatform::key_waiting() {
    present();
    return input_.key_waiting();
}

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
        pollfd fd{wake_.read_fd(), POLLIN, 0};
        if (ppoll(&fd, 1, &ts, nullptr) > 0) present();
    }
}

void TerminalPlatform::sleep_ms(int ms) {
    present();
    paced_us_ = 0;
    input_.reset_idle();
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

int TerminalPlatform::run_command(const std::string& command_line) {
    if (access("/bin/sh", X_OK) != 0) return -1;
    present();
    presenter_.hand_over();
    std::fflush(stdout);
    std::fflush(stderr);
    const int status = run_shell_command(command_line);
    // Take the terminal back and paint everything anew.
    presenter_.take_back();
    input_.clear_pending();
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
