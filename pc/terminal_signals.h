// Signals while the program has the terminal: the rescue that gives the
// terminal back before a signal ends the program, the wake-up pipe for
// resizes and resumes, and what a command running on the terminal needs.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <iterator>
#include <string>

namespace pc {

// A pipe that the signal handlers write to, so that a wait for keys or a
// sleep wakes up on a resize or a resume. Both ends close with it.
class WakePipe {
public:
    WakePipe();  // throws ProgramExit when no pipe can be made
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    int read_fd() const { return fds_[0]; }
    int write_fd() const { return fds_[1]; }
    // Empties the pipe; true when anything had been written to it.
    bool drain();

private:
    int fds_[2] = {-1, -1};
};

// The signals that end the program while it has the terminal. Each gives
// the terminal back first and then ends the program as it would have
// (default action: the same exit status, a core dump where there is one).
// Broken pipes and file-size limits are among them only for the terminal
// programs: the command line never arms the rescue.
inline constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                                         SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGSYS,  SIGXCPU, SIGXFSZ};

// While it lives, the rescue is armed: an ending signal writes the reset
// string (async-signal-safe, built beforehand) and puts back the saved
// terminal settings before the program dies; SIGWINCH and SIGCONT write to
// the wake pipe. Destroying it puts back the settings and the old handlers.
// A signal ignored by whoever started us stays ignored. Only one may exist
// at a time: signal handlers reach it through the one piece of static state.
class SignalRescue {
public:
    SignalRescue(const termios& saved, int wake_fd);
    ~SignalRescue();
    SignalRescue(const SignalRescue&) = delete;
    SignalRescue& operator=(const SignalRescue&) = delete;

    // What to write to the terminal before dying: attributes reset, cursor
    // shown, alternate screen left. Longer strings are cut at 255 bytes.
    void set_reset_sequence(const std::string& seq);

private:
    struct sigaction old_actions_[std::size(kEndingSignals) + 2] = {};
};

// For a command that has the terminal: while its shell's pid is published,
// an ending signal sent to us is only recorded (the command must give the
// terminal back first); a fault in our own code is not deferred.
void publish_command_child(pid_t pid);  // 0: no command runs
int deferred_signal();                  // the last one recorded, 0 for none
void clear_deferred_signal();

}  // namespace pc
