#include "pc/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "pc/platform.h"

namespace pc {

namespace {

// What the signal handlers need to give the terminal back. Handlers can
// reach nothing else, so this is the one piece of static state.
struct RescueState {
    volatile sig_atomic_t armed = 0;
    termios saved{};
    char reset[256] = {};
    std::size_t reset_len = 0;
    volatile sig_atomic_t wake_write = -1;
    volatile sig_atomic_t child = 0;  // the shell of a command running on our terminal
    volatile sig_atomic_t deferred = 0;
    bool in_use = false;
    bool at_exit_registered = false;
};
RescueState state;

void restore_terminal_now() {
    if (!state.armed) return;
    if (state.reset_len > 0) {
        ssize_t ignored = write(STDOUT_FILENO, state.reset, state.reset_len);
        (void)ignored;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
}

bool is_fault(int sig, const siginfo_t* info) {
    // si_code > 0: raised by the kernel for an instruction of ours, not sent.
    return (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) && info != nullptr &&
           info->si_code > 0;
}

extern "C" void on_ending_signal(int sig, siginfo_t* info, void*) {
    // While a command has the terminal, it goes first: the command gives the
    // terminal back itself, and we follow once it has ended. A fault cannot
    // wait: returning would run the faulting instruction again.
    if (state.child > 0 && !is_fault(sig, info)) {
        state.deferred = sig;
        return;
    }
    restore_terminal_now();
    state.armed = 0;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

extern "C" void on_wake_signal(int) {
    const int saved_errno = errno;
    if (state.wake_write >= 0) {
        ssize_t ignored = write(state.wake_write, "w", 1);
        (void)ignored;
    }
    errno = saved_errno;
}

extern "C" void restore_at_exit() { restore_terminal_now(); }

std::string program_name() { return program_invocation_short_name; }

}  // namespace

WakePipe::WakePipe() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0)
        throw ProgramExit{1, program_name() + ": cannot set up the terminal\n", true};
}

WakePipe::~WakePipe() {
    close(fds_[0]);
    close(fds_[1]);
}

bool WakePipe::drain() {
    char buf[64];
    bool woken = false;
    while (read(fds_[0], buf, sizeof buf) > 0) woken = true;
    return woken;
}

SignalRescue::SignalRescue(const termios& saved, int wake_fd) {
    if (state.in_use) throw std::logic_error("a terminal platform already exists");
    state.in_use = true;
    state.saved = saved;
    state.wake_write = wake_fd;
    // Until terminfo is read, the usual xterm resets.
    set_reset_sequence("\033[0m\033[?25h\033[?1049l");
    state.armed = 1;

    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_sigaction = on_ending_signal;
    sa.sa_flags = SA_SIGINFO;
    std::size_t i = 0;
    for (int sig : kEndingSignals) {
        sigaction(sig, nullptr, &old_actions_[i]);
        if (old_actions_[i].sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
        ++i;
    }
    struct sigaction wake {};
    sigemptyset(&wake.sa_mask);
    wake.sa_handler = on_wake_signal;
    sigaction(SIGWINCH, &wake, &old_actions_[i++]);
    // The window may have been resized while we were stopped.
    sigaction(SIGCONT, &wake, &old_actions_[i]);

    // exit() called anywhere while the terminal is ours still restores it.
    if (!state.at_exit_registered) {
        std::atexit(restore_at_exit);
        state.at_exit_registered = true;
    }
}

SignalRescue::~SignalRescue() {
    tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
    state.armed = 0;
    std::size_t i = 0;
    for (int sig : kEndingSignals) sigaction(sig, &old_actions_[i++], nullptr);
    sigaction(SIGWINCH, &old_actions_[i++], nullptr);
    sigaction(SIGCONT, &old_actions_[i], nullptr);
    state.wake_write = -1;
    state.in_use = false;
}

void SignalRescue::set_reset_sequence(const std::string& seq) {
    // The handlers must never see half a string.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    state.reset_len = std::min(seq.size(), sizeof state.reset - 1);
    std::memcpy(state.reset, seq.data(), state.reset_len);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void publish_command_child(pid_t pid) { state.child = pid; }
int deferred_signal() { return state.deferred; }
void clear_deferred_signal() { state.deferred = 0; }

}  // namespace pc
