#include "pc/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "pc/platform.h"

namespace pc {

namespace {

constexpr int kEscDelayMs = 25;  // a lone Esc counts once this much passes
constexpr int kIdlePollMs = 10;  // repeated empty polls wait this long

long long monotonic_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

std::string program_name() { return program_invocation_short_name; }

}  // namespace

TerminalInput::TerminalInput(int wake_fd, std::function<void()> on_wake)
    : wake_fd_(wake_fd), on_wake_(std::move(on_wake)), last_byte_us_(monotonic_us()) {}

// Waits up to timeout_ms (-1: no limit) for terminal bytes or a wake-up and
// decodes what came. Returns true when anything happened.
bool TerminalInput::read_input(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int n = poll(fds, 2, timeout_ms);
    if (n < 0) {
        if (errno == EINTR) return true;
        throw ProgramExit{1, program_name() + ": cannot read the keyboard\n", true};
    }
    if (n == 0) return false;
    if (fds[1].revents != 0) on_wake_();  // a resize: redraw at once
    if (fds[0].revents != 0) {
        char buf[256];
        const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
        if (got > 0) {
            last_byte_us_ = monotonic_us();
            for (auto k : decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)))) keys_.push_back(k);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            throw ProgramExit{1, program_name() + ": the terminal has gone away\n", true};
        }
    }
    return true;
}

// A lone Esc (or an unfinished sequence) becomes keys once the delay passed.
void TerminalInput::flush_lone_esc() {
    if (decoder_.pending.empty()) return;
    if (monotonic_us() - last_byte_us_ < kEscDelayMs * 1000LL) return;
    for (auto k : decoder_.flush_pending()) keys_.push_back(k);
}

std::uint16_t TerminalInput::take() {
    const auto k = keys_.front();
    keys_.pop_front();
    return k;
}

std::uint16_t TerminalInput::wait_key() {
    idle_polls_ = 0;
    for (;;) {
        flush_lone_esc();
        if (!keys_.empty()) return take();
        int timeout = -1;
        if (!decoder_.pending.empty()) {
            const long long left = kEscDelayMs * 1000LL - (monotonic_us() - last_byte_us_);
            timeout = static_cast<int>(std::max(0LL, (left + 999) / 1000));
        }
        read_input(timeout);
    }
}

bool TerminalInput::key_waiting() {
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

std::optional<std::uint16_t> TerminalInput::poll_key() {
    if (!key_waiting()) return std::nullopt;
    return take();
}

}  // namespace pc
