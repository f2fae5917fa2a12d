#include "pc/child_process.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pc/terminal_signals.h"

namespace pc {

namespace {

// A signal meant for us while a command runs goes to the program the shell
// started (so that it gives the terminal back and ends, and the shell after
// it), or to the shell when it has started nothing.
void pass_signal_on(pid_t shell, int sig) {
    const std::vector<pid_t> below = descendants(shell);
    if (below.empty()) kill(shell, sig);
    for (pid_t p : below) kill(p, sig);
}

}  // namespace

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

namespace {

// The handlers run_shell_command replaces while the command runs.
struct ShellSignals {
    struct sigaction old_int {}, old_quit {}, old_tstp {};
};

// As system() does: the shell's child takes Ctrl-C and Ctrl-\, we wait.
// A suspend stops us silently with the child, which redraws on its own.
ShellSignals hand_signals_to_child() {
    ShellSignals saved;
    struct sigaction ignore {}, dfl_tstp {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved.old_int);
    sigaction(SIGQUIT, &ignore, &saved.old_quit);
    dfl_tstp.sa_handler = SIG_DFL;
    sigemptyset(&dfl_tstp.sa_mask);
    sigaction(SIGTSTP, &dfl_tstp, &saved.old_tstp);
    return saved;
}

void take_signals_back(const ShellSignals& saved) {
    sigaction(SIGINT, &saved.old_int, nullptr);
    sigaction(SIGQUIT, &saved.old_quit, nullptr);
    sigaction(SIGTSTP, &saved.old_tstp, nullptr);
}

// In the forked child: default signals, then the shell; a failed exec
// writes its errno to `report` (when open) and exits 127.
[[noreturn]] void exec_shell(const std::string& command_line, int report) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // Our rescue is not the command's: caught signals go back to their
    // default before the exec can (ignored ones stay ignored).
    for (int sig : kEndingSignals) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        if (now.sa_handler != SIG_IGN) sigaction(sig, &dfl, nullptr);
    }
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP, SIGPIPE}) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execl("/bin/sh", "sh", "-c", command_line.c_str(), static_cast<char*>(nullptr));
    const int err = errno;
    if (report >= 0) {
        ssize_t ignored = write(report, &err, sizeof err);
        (void)ignored;
    }
    _exit(127);
}

// Waits for the child, passing on ending signals that arrive meanwhile; its
// exit status, 128 + signal, or -1 when the exec failed (reported on `report`).
int wait_for_shell(pid_t pid, int report) {
    int exec_error = 0;
    bool exec_failed = false;
    if (report >= 0) {
        ssize_t got;
        do {
            got = read(report, &exec_error, sizeof exec_error);
        } while (got < 0 && errno == EINTR);
        exec_failed = got == static_cast<ssize_t>(sizeof exec_error);
    }
    int wstatus = 0;
    pid_t done;
    int passed_on = 0;
    do {
        if (deferred_signal() != passed_on) {
            passed_on = deferred_signal();
            pass_signal_on(pid, passed_on);
        }
        done = waitpid(pid, &wstatus, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid || exec_failed) return -1;
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
    return -1;
}

}  // namespace

int run_shell_command(const std::string& command_line) {
    const ShellSignals saved = hand_signals_to_child();
    // The child's pid is published with the ending signals held, so that one
    // arriving in between is passed on rather than lost.
    sigset_t ending, old_mask;
    sigemptyset(&ending);
    for (int sig : kEndingSignals) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &old_mask);
    clear_deferred_signal();

    // Reports a failed exec back to us, so that it is not taken for a
    // command that ended with 127.
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;

    const pid_t pid = fork();
    if (pid == 0) {
        if (report[0] >= 0) close(report[0]);
        exec_shell(command_line, report[1]);
    }
    if (report[1] >= 0) close(report[1]);
    if (pid > 0) publish_command_child(pid);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    const int status = pid > 0 ? wait_for_shell(pid, report[0]) : -1;
    if (report[0] >= 0) close(report[0]);
    publish_command_child(0);
    take_signals_back(saved);
    // Ended by a signal meant for us while the command ran: end now.
    if (deferred_signal() != 0) raise(deferred_signal());
    return status;
}

}  // namespace pc
