// Time to first frame and peak memory of whole programs on an 80x25
// pseudo-terminal, measured side by side.
//
//   startup_bench RUNS NAME MARKER [MARKER2] -- PROGRAM ARGS... [;; NAME ...]
//
// Each run starts the program on a fresh pty, reads its output until the
// marker text appears (escape sequences removed), notes the time since the
// fork, reads the process's VmHWM, then ends it with SIGTERM (programs that
// exit by themselves are simply waited for) and takes ru_maxrss from wait4.
// Further markers are timed the same way in the same run, and so is the
// first byte of output.
// The programs are run in turn, RUNS rounds; medians are printed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Program {
    std::string name;
    std::vector<std::string> markers;
    std::vector<std::string> argv;
};

struct Sample {
    std::vector<double> marker_ms;  // -1 when not seen
    double first_output_ms = -1;
    long hwm_kb = -1;               // VmHWM just before SIGTERM, -1 when gone
    long maxrss_kb = 0;
};

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Output with CSI/OSC and other escape sequences dropped.
void strip_append(std::string& out, const std::string& raw, int& state) {
    for (char c : raw) {
        switch (state) {
        case 0:
            if (c == '\x1b') state = 1;
            else if (c != '\r' && c != '\n' && c != '\x0f' && c != '\x0e') out += c;
            break;
        case 1:  // after ESC
            state = c == '[' ? 2 : c == ']' ? 3 : (c == '(' || c == ')') ? 4 : 0;
            break;
        case 2:  // CSI: parameters until a final byte
            if (c >= 0x40 && c <= 0x7e) state = 0;
            break;
        case 3:  // OSC: until BEL (or ST, whose ESC restarts)
            if (c == '\x07') state = 0;
            else if (c == '\x1b') state = 1;
            break;
        case 4:  // charset designation: one byte
            state = 0;
            break;
        }
    }
}

long vm_hwm_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

Sample run_once(const Program& p, double timeout_ms) {
    Sample s;
    s.marker_ms.assign(p.markers.size(), -1);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pty");
        std::exit(1);
    }
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    const std::string slave_name = ptsname(master);

    std::vector<char*> args;
    for (const auto& a : p.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const double t0 = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        if (slave < 0) _exit(126);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        close(master);
        execv(args[0], args.data());
        _exit(127);
    }

    std::string text;
    int state = 0;
    std::size_t found = 0;
    bool exited = false;
    int status = 0;
    rusage ru{};
    char buf[8192];
    while (found < p.markers.size() && now_ms() - t0 < timeout_ms) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, 5) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) {
                strip_append(text, std::string(buf, static_cast<std::size_t>(n)), state);
                const double t = now_ms() - t0;
                if (s.first_output_ms < 0) s.first_output_ms = t;
                while (found < p.markers.size() && text.find(p.markers[found]) != std::string::npos)
                    s.marker_ms[found++] = t;
            } else if (exited) {
                break;  // all output read
            }
        }
        if (!exited && wait4(pid, &status, WNOHANG, &ru) == pid) exited = true;
    }
    if (!exited) {
        s.hwm_kb = vm_hwm_kb(pid);
        kill(pid, SIGTERM);
        // Keep draining so that a program restoring the terminal never blocks.
        const double t_kill = now_ms();
        while (wait4(pid, &status, WNOHANG, &ru) != pid) {
            pollfd pfd{master, POLLIN, 0};
            if (poll(&pfd, 1, 5) > 0 && read(master, buf, sizeof buf) <= 0) {
            }
            if (now_ms() - t_kill > 2000) {
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &ru);
                break;
            }
        }
    }
    s.maxrss_kb = ru.ru_maxrss;
    close(master);
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS NAME MARKER [MARKER2] -- PROGRAM ARGS... [;; NAME ...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i < argc;) {
        Program p;
        p.name = argv[i++];
        while (i < argc && std::strcmp(argv[i], "--") != 0) p.markers.push_back(argv[i++]);
        ++i;
        while (i < argc && std::strcmp(argv[i], ";;") != 0) p.argv.push_back(argv[i++]);
        ++i;
        if (p.markers.empty() || p.argv.empty()) {
            std::fprintf(stderr, "program %s: markers and a command are needed\n", p.name.c_str());
            return 2;
        }
        programs.push_back(p);
    }

    std::vector<std::vector<Sample>> samples(programs.size());
    for (int r = 0; r < runs; ++r)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            // Rotate the order so no program always runs first.
            const std::size_t i = (k + static_cast<std::size_t>(r)) % programs.size();
            samples[i].push_back(run_once(programs[i], 5000));
        }

    std::printf("%-10s %-28s %10s %10s %10s %12s\n", "program", "marker", "median ms", "min ms", "max ms", "seen");
    std::vector<double> first_ms(programs.size());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        for (std::size_t m = 0; m < programs[i].markers.size(); ++m) {
            std::vector<double> t;
            for (const Sample& s : samples[i])
                if (s.marker_ms[m] >= 0) t.push_back(s.marker_ms[m]);
            const double med = median(t);
            if (m == 0) first_ms[i] = med;
            std::printf("%-10s %-28.28s %10.2f %10.2f %10.2f %7zu/%-4d\n", programs[i].name.c_str(),
                        programs[i].markers[m].c_str(), med, t.empty() ? -1 : *std::min_element(t.begin(), t.end()),
                        t.empty() ? -1 : *std::max_element(t.begin(), t.end()), t.size(), runs);
        }
    }
    std::printf("\n%-10s %22s\n", "program", "first output median ms");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> t;
        for (const Sample& s : samples[i])
            if (s.first_output_ms >= 0) t.push_back(s.first_output_ms);
        std::printf("%-10s %22.2f\n", programs[i].name.c_str(), median(t));
    }
    std::printf("\n%-10s %16s %16s\n", "program", "VmHWM MB (med)", "ru_maxrss MB");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> hwm, rss;
        for (const Sample& s : samples[i]) {
            if (s.hwm_kb >= 0) hwm.push_back(static_cast<double>(s.hwm_kb) / 1024.0);
            rss.push_back(static_cast<double>(s.maxrss_kb) / 1024.0);
        }
        std::printf("%-10s %16.2f %16.2f\n", programs[i].name.c_str(), median(hwm), median(rss));
    }
    const double base = first_ms.back();
    std::printf("\nratio of the first marker's median to %s's:\n", programs.back().name.c_str());
    for (std::size_t i = 0; i + 1 < programs.size(); ++i)
        std::printf("%-10s %6.2fx\n", programs[i].name.c_str(), first_ms[i] / base);
    return 0;
}
