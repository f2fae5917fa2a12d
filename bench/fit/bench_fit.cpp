// Benchmark of fit_thermistor on a large data file, side by side with a bare
// read loop over the same lines and with numpy (loadtxt + lstsq).
//
//   bench_fit generate <file> [lines]   write the data file (default 1,000,000 lines)
//   bench_fit fit <file> [threads]      fit once, print the result and the time
//   bench_fit read <file>               split the lines once (chunks + memchr), print the time
//   bench_fit fgets <file>              read the lines once with fgets, print the time
//   bench_fit compare <file> <numpy_fit.py> [runs]
//                                       run each of the three as its own process
//                                       `runs` times; best wall time, peak memory
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/fit/thermistor_fit.h"
#include "core/model/thermistor_model.h"

// The current environment, passed to each child that run_process spawns.
extern char** environ;

using namespace tempnet;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Writes lines of temperature, tab and resistance. Temperatures are uniform in -40 to 150 and
// rounded to 0.01; resistances come from thermistor_res with a relative Gaussian error of standard
// deviation 0.002. The fixed seed makes the file identical on every run.
int generate(const char* path, long lines) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    const Coefficients c = {1.129148e-3, 2.34125e-4, 8.76741e-8};
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> temp(-40.0, 150.0);
    std::normal_distribution<double> noise(0.0, 0.002);
    char line[64];
    for (long i = 0; i < lines; ++i) {
        const double t = std::round(temp(rng) * 100) / 100;
        const double r = thermistor_res(c, t) * (1 + noise(rng));
        // The temperature goes into the first 32 bytes and the resistance ends by byte 63, so the
        // newline still fits in the 64-byte buffer.
        char* p = std::to_chars(line, line + 32, t, std::chars_format::fixed, 2).ptr;
        *p++ = '\t';
        p = std::to_chars(p, line + 63, r, std::chars_format::general, 7).ptr;
        *p++ = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(p - line), f);
    }
    // A failed close, which can carry a delayed write error, gives status 1.
    return std::fclose(f) == 0 ? 0 : 1;
}

// The practical limit: the same chunked read and line split as the fit, nothing else.
int bare_read(const char* path) {
    const auto t0 = Clock::now();
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    // held is the unfinished line kept at the front of the buffer; the buffer doubles whenever one
    // line fills it, so a line of any length fits.
    std::vector<char> buf(1 << 16);
    std::size_t held = 0, lines = 0, bytes = 0;
    for (;;) {
        if (held == buf.size()) buf.resize(buf.size() * 2);
        const std::size_t got = std::fread(buf.data() + held, 1, buf.size() - held, f);
        const char* p = buf.data();
        const char* end = p + held + got;
        while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
            ++lines;
            // bytes counts each line without its newline.
            bytes += static_cast<std::size_t>(nl - p);
            p = nl + 1;
        }
        held = static_cast<std::size_t>(end - p);
        // At end of file, a tail without a final newline is left uncounted.
        if (got == 0) break;
        // The unfinished tail moves to the front so the next read appends after it.
        std::memmove(buf.data(), p, held);
    }
    std::fclose(f);
    std::printf("read: %zu lines, %zu bytes, %.4f s\n", lines, bytes, seconds_since(t0));
    return 0;
}

// A plain line-by-line loop: each line copied into a buffer, nothing else.
int fgets_read(const char* path) {
    const auto t0 = Clock::now();
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    char line[4096];
    std::size_t lines = 0, bytes = 0;
    // A line longer than 4095 characters is counted as several, and bytes here include each
    // newline, unlike bare_read's count.
    while (std::fgets(line, sizeof line, f)) {
        ++lines;
        bytes += std::strlen(line);
    }
    std::fclose(f);
    std::printf("fgets: %zu lines, %zu bytes, %.4f s\n", lines, bytes, seconds_since(t0));
    return 0;
}

int fit(const char* path, int threads) {
    FitReadOptions options;
    options.threads = threads;
    const auto t0 = Clock::now();
    const FitResult r = fit_thermistor(path, options);
    const double s = seconds_since(t0);
    if (!r.ok) {
        std::printf("fit refused: %s\n", r.reason.c_str());
        return 1;
    }
    std::printf("fit: %lld lines, C0 %.10g C1 %.10g C2 %.10g STD Res %.6g, %.4f s\n", r.data_lines, r.C0, r.C1,
                r.C2, r.std_res, s);
    // Hex floats print the exact bits, so results from two builds or thread counts can be compared
    // bit for bit.
    if (std::getenv("BENCH_FIT_HEX"))
        std::printf("bits: %a %a %a %a %a\n", r.C0, r.C1, r.C2, r.std_res, r.max_error);
    return 0;
}

// One child's measurements: wall time, peak resident size from wait4, and everything it wrote to
// standard output.
struct Run {
    double wall = 0;  // seconds, process start to exit
    long peak_kb = 0;
    std::string output;
};

// args is taken by value so the char pointers handed to posix_spawn point into strings alive for
// the whole call. argv[0] is used as a path, not searched for, so callers pass full paths.
Run run_process(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const auto t0 = Clock::now();
    pid_t pid;
    Run run;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        close(out[0]);
        close(out[1]);
        return run;
    }
    // The parent closes its write end so read returns 0 once the child exits. Reading all output
    // before wait4 keeps the child from blocking on a full pipe.
    close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status;
    rusage usage;
    wait4(pid, &status, 0, &usage);
    run.wall = seconds_since(t0);
    // On Linux ru_maxrss is in kilobytes.
    run.peak_kb = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&fa);
    return run;
}

Run best_of(const std::vector<std::string>& args, int runs) {
    Run best;
    for (int i = 0; i < runs; ++i) {
        Run r = run_process(args);
        // Output and wall time come from the fastest run, but peak memory is the largest over all
        // runs. Walls of 1.2 and 1.0 s with peaks of 30000 and 28000 kB give 1.0 s and 30000 kB.
        if (i == 0 || r.wall < best.wall) best = r;
        best.peak_kb = std::max(best.peak_kb, r.peak_kb);
    }
    return best;
}

int compare(const char* self, const char* path, const char* script, int runs) {
    const std::string me = self;
    // Its result is discarded, so every timed run reads a file that is already cached.
    run_process({me, "read", path});  // warm the page cache
    const Run read = best_of({me, "read", path}, runs);
    const Run lines = best_of({me, "fgets", path}, runs);
    const Run fitted = best_of({me, "fit", path}, runs);
    const Run numpy = best_of({"/usr/bin/python3", script, path}, runs);
    std::printf("%s%s%s%s\n", read.output.c_str(), lines.output.c_str(), fitted.output.c_str(), numpy.output.c_str());
    std::printf("%-28s %10s %12s   (best of %d)\n", "process", "wall s", "peak memory", runs);
    auto row = [](const char* name, const Run& r) {
        std::printf("%-28s %10.4f %9.1f MB\n", name, r.wall, r.peak_kb / 1024.0);
    };
    row("bare read loop (memchr)", read);
    row("bare read loop (fgets)", lines);
    row("fit_thermistor", fitted);
    row("python3 + numpy", numpy);
    // Each ratio divides the fit's best wall time by another's, so 0.2 against numpy means the fit
    // took a fifth of numpy's time.
    std::printf("\nfit / numpy      %6.3f   (target <= 0.25)\n", fitted.wall / numpy.wall);
    std::printf("fit / bare read  %6.3f   (target <= 3.5; chunked memchr loop)\n", fitted.wall / read.wall);
    std::printf("fit / fgets loop %6.3f   (same target, line-by-line loop)\n", fitted.wall / lines.wall);
    std::printf("fit peak memory  %6.1f MB (target <= 32 MB)\n", fitted.peak_kb / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Each mode needs its exact argument count; anything else falls through to the usage text and
    // status 2.
    if (mode == "generate" && argc >= 3) return generate(argv[2], argc > 3 ? std::atol(argv[3]) : 1000000);
    if (mode == "fit" && (argc == 3 || argc == 4)) return fit(argv[2], argc == 4 ? std::atoi(argv[3]) : 0);
    if (mode == "read" && argc == 3) return bare_read(argv[2]);
    if (mode == "fgets" && argc == 3) return fgets_read(argv[2]);
    if (mode == "compare" && argc >= 4) {
        char self[4096];
        // readlink writes no terminating zero, so one byte is kept free for it. compare reruns
        // this program by that path in each child.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return 1;
        self[n] = 0;
        return compare(self, argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 5);
    }
    std::fprintf(stderr,
                 "usage: bench_fit generate <file> [lines] | fit <file> [threads] | read <file> |"
                 " compare <file> <numpy_fit.py> [runs]\n");
    return 2;
}
