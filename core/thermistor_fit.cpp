#include "core/thermistor_fit.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "core/number_format.h"

namespace tempnet {

bool least_squares_fit(LeastSquares& acc, int n, double* v, int mode) {
    if (n < 1) n = 1;
    if (n > 10) n = 10;
    acc.n = n;
    auto& a = acc.m;
    constexpr int b = 11;
    bool pivots_ok = true;
    switch (mode) {
    case -1:
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 11; ++j) a[i][j] = 0;
        break;
    case 0:
        a[0][0] = a[0][0] + 1;
        a[0][b] = a[0][b] + v[0];
        for (int i = 1; i <= n; ++i) {
            a[0][i] = a[0][i] + v[i];
            a[i][0] = a[i][0] + v[i];
        }
        for (int i = 1; i <= n; ++i) {
            a[i][b] = a[i][b] + v[0] * v[i];
            for (int j = 1; j <= n; ++j) a[i][j] = a[i][j] + v[i] * v[j];
        }
        break;
    case 1:
        for (int i = 0; i <= n; ++i) {
            if (a[i][i] == 0) {
                pivots_ok = false;
                continue;
            }
            for (int j = 0; j <= n; ++j) {
                if (j == i) continue;
                acc.factor = (-a[j][i]) / a[i][i];
                for (int k = 0; k <= n; ++k) a[j][k] = a[j][k] + acc.factor * a[i][k];
                a[j][b] = a[j][b] + acc.factor * a[i][b];
            }
        }
        for (int i = 0; i <= n; ++i) {
            if (a[i][i] != 0) {
                v[i] = a[i][b] / a[i][i];
            } else {
                v[i] = 0;
                pivots_ok = false;
            }
        }
        break;
    default:
        break;
    }
    return pivots_ok;
}

bool scan_data_line(std::string_view line, double& t, double& r) {
    const char* end = line.data() + line.size();
    const char* p = scan_double(line.data(), end, t);
    return p && scan_double(p, end, r);
}

namespace {

constexpr long long block_points = 32768;

// least_squares_fit mode 0 written out for n = 2, element for element the
// same sums: the fit's inner loop runs once per data line.
inline void add_observation_n2(LeastSquares& acc, const double* v) {
    auto& a = acc.m;
    acc.n = 2;
    a[0][0] = a[0][0] + 1;
    a[0][11] = a[0][11] + v[0];
    a[0][1] = a[0][1] + v[1];
    a[1][0] = a[1][0] + v[1];
    a[0][2] = a[0][2] + v[2];
    a[2][0] = a[2][0] + v[2];
    a[1][11] = a[1][11] + v[0] * v[1];
    a[1][1] = a[1][1] + v[1] * v[1];
    a[1][2] = a[1][2] + v[1] * v[2];
    a[2][11] = a[2][11] + v[0] * v[2];
    a[2][1] = a[2][1] + v[2] * v[1];
    a[2][2] = a[2][2] + v[2] * v[2];
}

// Not measurements: the logarithm or 1/(T + 273) has no meaning there.
inline bool is_data_point(double t, double r) {
    return r > 0 && t > -273 && std::isfinite(t) && std::isfinite(r);
}

// Measured minus fitted temperature.
inline double residual(double t, double L, double c0, double c1, double c2) {
    const double d = ((L * L) * c2 + c1) * L + c0;
    const double tf = 1 / d - 273;
    return t - tf;
}

// The coefficients from the sums, or the reason there are none.
bool solve_fit(const LeastSquares& acc, long long count, FitResult& res) {
    res.data_lines = count;
    if (count < 3) {
        res.reason = "Only " + std::to_string(count) + " data line" + (count == 1 ? "" : "s") +
                     " found: at least 3 are needed";
        return false;
    }
    LeastSquares solver = acc;
    double v[3] = {};
    if (!least_squares_fit(solver, 2, v, 1)) {
        res.reason = "The data do not determine three coefficients (zero pivot)";
        return false;
    }
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        res.reason = "The calculated coefficients are not finite numbers";
        return false;
    }
    res.C0 = v[0];
    res.C1 = v[1];
    res.C2 = v[2];
    return true;
}

// STD Res from the sum S and the sum of squares Q of the residuals.
void set_deviation(FitResult& res, double s, double q, double max_error) {
    const double n = static_cast<double>(res.data_lines);
    // Equal residuals can leave a tiny negative variance after rounding.
    const double variance = (n * q - s * s) / (n * (n - 1));
    res.std_res = variance > 0 ? std::sqrt(variance) : 0;
    if (std::isnan(variance)) res.std_res = variance;
    res.max_error = max_error;
    res.ok = true;
}

}  // namespace

FitAccumulator::FitAccumulator() {
    double v[3] = {};
    least_squares_fit(acc, 2, v, -1);
}

void FitAccumulator::add_point(double t, double r) {
    if (!is_data_point(t, r)) return;
    double v[3];
    v[0] = 1 / (273 + t);
    const double L = std::log(r);
    v[1] = L;
    v[2] = (L * L) * L;
    add_observation_n2(acc, v);
    const long long slot = count % block_points;
    if (slot == 0) blocks.push_back(std::make_unique_for_overwrite<double[]>(2 * block_points));
    double* pair = blocks.back().get() + 2 * slot;
    pair[0] = t;
    pair[1] = L;
    ++count;
}

void FitAccumulator::add_line(std::string_view line) {
    double t, r;
    if (scan_data_line(line, t, r)) add_point(t, r);
}

FitResult FitAccumulator::finish() const {
    FitResult res;
    if (!solve_fit(acc, count, res)) return res;
    double s = 0, q = 0, max_error = 0;
    for (long long i = 0; i < count; ++i) {
        const double* pair = blocks[static_cast<std::size_t>(i / block_points)].get() + 2 * (i % block_points);
        const double r = residual(pair[0], pair[1], res.C0, res.C1, res.C2);
        s = s + r;
        q = q + r * r;
        max_error = std::fmax(max_error, std::fabs(r));
    }
    set_deviation(res, s, q, max_error);
    return res;
}

FitResult fit_thermistor_text(std::string_view text) {
    FitAccumulator fit;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        fit.add_line(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return fit.finish();
}

namespace {

// (T, ln R) pairs in 2 MB blocks (few page faults). One per reading thread;
// the summing thread reads blocks that another thread has finished with, so
// the block table is sized up front and never moves while they run. Each on
// its own cache line: the threads update their counts all the time.
struct alignas(64) PairBlocks {
    static constexpr std::size_t block_bytes = std::size_t{2} << 20;
    static constexpr long long per_block = static_cast<long long>(block_bytes / (2 * sizeof(double)));
    struct Free {
        void operator()(double* p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<double[], Free>> blocks;
    long long count = 0;

    bool push(double t, double L) {
        const long long slot = count % per_block;
        if (slot == 0) {
            const std::size_t b = static_cast<std::size_t>(count / per_block);
            if (b == blocks.size()) blocks.resize(b + 1);  // only where one thread reads: see fit_thermistor
            void* mem = std::aligned_alloc(block_bytes, block_bytes);
            if (!mem) return false;
#ifdef MADV_HUGEPAGE
            ::madvise(mem, block_bytes, MADV_HUGEPAGE);  // a hint: small pages work as well
#endif
            blocks[b].reset(static_cast<double*>(mem));
        }
        double* pair = blocks[static_cast<std::size_t>(count / per_block)].get() + 2 * slot;
        pair[0] = t;
        pair[1] = L;
        ++count;
        return true;
    }
};

// Calls f(pair) for the pairs [from, to) in order.
template <class F>
void for_pairs(PairBlocks& pb, long long from, long long to, F&& f) {
    while (from < to) {
        const long long b = from / PairBlocks::per_block;
        const long long stop = std::min(to, (b + 1) * PairBlocks::per_block);
        double* pair = pb.blocks[static_cast<std::size_t>(b)].get() + 2 * (from % PairBlocks::per_block);
        for (; from < stop; ++from, pair += 2) f(pair);
    }
}

// The normal-equation sums over pairs [from, to) in order: add_observation_n2
// operation for operation, kept in registers. A[1][0], A[2][0] and A[2][1]
// get the same sums as A[0][1], A[0][2] and A[1][2] (the products commute),
// so those are made once; the sums start from a reset accumulator.
void add_pairs(LeastSquares& acc, PairBlocks& pb, long long from, long long to) {
    auto& a = acc.m;
    acc.n = 2;
    double m00 = a[0][0], b0 = a[0][11], m01 = a[0][1], m02 = a[0][2];
    double b1 = a[1][11], m11 = a[1][1], m12 = a[1][2], b2 = a[2][11], m22 = a[2][2];
    for_pairs(pb, from, to, [&](const double* pair) {
        const double t = pair[0], L = pair[1];
        const double v0 = 1 / (273 + t), v1 = L, v2 = (L * L) * L;
        m00 = m00 + 1;
        b0 = b0 + v0;
        m01 = m01 + v1;
        m02 = m02 + v2;
        b1 = b1 + v0 * v1;
        m11 = m11 + v1 * v1;
        m12 = m12 + v1 * v2;
        b2 = b2 + v0 * v2;
        m22 = m22 + v2 * v2;
    });
    a[0][0] = m00;
    a[0][11] = b0;
    a[0][1] = a[1][0] = m01;
    a[0][2] = a[2][0] = m02;
    a[1][11] = b1;
    a[1][1] = m11;
    a[1][2] = a[2][1] = m12;
    a[2][11] = b2;
    a[2][2] = m22;
}

// Blanks within a line: the line's own '\n' ends the scan.
inline bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The data points of the whole lines in [p, end): the same scan as
// scan_data_line on each line, without splitting the lines first (the number
// scan stops at the '\n' anyway). False when memory runs out.
bool parse_lines(const char* p, const char* end, PairBlocks& out) {
    while (p < end) {
        const char* q = p;
        double t = 0, r = 0;
        bool data = false;
        while (q != end && is_line_blank(*q)) ++q;
        if (q != end && *q != '\n' && (q = scan_double(q, end, t))) {
            while (q != end && is_line_blank(*q)) ++q;
            if (q != end && *q != '\n' && (q = scan_double(q, end, r))) data = true;
        }
        if (!q) q = p;
        const char* nl = q != end && *q == '\n'
                             ? q
                             : static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q)));
        if (data && is_data_point(t, r) && !out.push(t, std::log(r))) return false;
        if (!nl) break;
        p = nl + 1;
    }
    return true;
}

// A piece of the file: the lines that start after the first '\n' at or after
// `begin` (from `begin` itself for the first piece) up to and including the
// line whose '\n' lies at or after `stop_at`. Every line falls in one piece.
struct Piece {
    long long begin = 0;
    bool skip_first = false;
    bool has_stop = false;
    long long stop_at = 0;
    // Where its pairs went: pairs [from, to) of the reading thread's blocks.
    int reader = 0;
    long long from = 0, to = 0;
    std::atomic<bool> done{false};
};

enum class ReadStatus { ok, read_error, out_of_memory };

long long read_at(int fd, bool seekable, char* buf, std::size_t n, long long offset) {
    for (;;) {
        const ssize_t got = seekable ? ::pread(fd, buf, n, static_cast<off_t>(offset)) : ::read(fd, buf, n);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

ReadStatus read_piece(int fd, bool seekable, std::vector<char>& buf, const Piece& piece, PairBlocks& out) {
    long long pos = piece.begin;  // file offset of buf[0]
    std::size_t held = 0;         // bytes of an unfinished line at buf[0]
    bool skipping = piece.skip_first;
    for (;;) {
        if (held == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the buffer
        const long long got =
            read_at(fd, seekable, buf.data() + held, buf.size() - held, pos + static_cast<long long>(held));
        if (got < 0) return ReadStatus::read_error;
        const bool at_eof = got == 0;
        const char* const first = buf.data();
        const std::size_t filled = held + static_cast<std::size_t>(got);
        std::size_t from = 0;
        // Whole lines end after the last '\n'; at the end of the file the rest is a line too.
        std::size_t end = filled;
        if (!at_eof) {
            const void* last_nl = ::memrchr(first, '\n', filled);
            end = last_nl ? static_cast<std::size_t>(static_cast<const char*>(last_nl) - first) + 1 : 0;
        }
        if (skipping) {
            const void* nl = std::memchr(first, '\n', end);
            if (!nl) {
                if (at_eof) return ReadStatus::ok;
                pos += static_cast<long long>(filled);  // all of it belongs to the piece before
                held = 0;
                continue;
            }
            skipping = false;
            from = static_cast<std::size_t>(static_cast<const char*>(nl) - first) + 1;
            if (piece.has_stop && pos + static_cast<long long>(from) - 1 >= piece.stop_at) return ReadStatus::ok;
        }
        bool last = at_eof;
        if (piece.has_stop) {
            const long long stop = std::max(piece.stop_at - pos, static_cast<long long>(from));
            if (stop < static_cast<long long>(end)) {
                const void* nl = std::memchr(first + stop, '\n', end - static_cast<std::size_t>(stop));
                if (nl) {
                    end = static_cast<std::size_t>(static_cast<const char*>(nl) - first) + 1;
                    last = true;
                }
            }
        }
        if (!parse_lines(first + from, first + end, out)) return ReadStatus::out_of_memory;
        if (last) return ReadStatus::ok;
        held = filled - end;
        std::memmove(buf.data(), first + end, held);
        pos += static_cast<long long>(end);
    }
}

// Reading threads take the pieces in turn; the first thread also makes the
// sums, in file order, of every piece that is ready, between its own pieces.
struct FitRun {
    int fd = -1;
    bool seekable = false;
    std::size_t read_bytes = 0;
    std::unique_ptr<Piece[]> pieces;
    std::size_t piece_count = 0;
    std::atomic<std::size_t> next_piece{0};
    std::atomic<bool> failed{false};
    std::vector<PairBlocks> pairs;  // one per thread
    std::vector<ReadStatus> status; // one per thread
    std::vector<double> max_error;  // one per thread
    LeastSquares acc;
    std::size_t summed = 0;         // pieces summed so far

    void sum_ready() {
        for (; summed < piece_count && pieces[summed].done.load(std::memory_order_acquire); ++summed) {
            const Piece& p = pieces[summed];
            add_pairs(acc, pairs[static_cast<std::size_t>(p.reader)], p.from, p.to);
        }
    }

    void read(int reader) {
        const std::size_t me = static_cast<std::size_t>(reader);
        std::vector<char> buf(read_bytes);
        while (!failed.load(std::memory_order_relaxed)) {
            const std::size_t i = next_piece.fetch_add(1);
            if (i >= piece_count) break;
            Piece& p = pieces[i];
            p.reader = reader;
            p.from = pairs[me].count;
            status[me] = read_piece(fd, seekable, buf, p, pairs[me]);
            if (status[me] != ReadStatus::ok) {
                failed = true;
                break;
            }
            p.to = pairs[me].count;
            p.done.store(true, std::memory_order_release);
            if (reader == 0) sum_ready();
        }
    }
};

// Runs work(i) for i in [0, n), i = 0 on this thread.
template <class Work>
void run_threads(int n, Work work) {
    std::vector<std::thread> workers;
    int started = 1;
    try {
        for (; started < n; ++started) workers.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No more threads: the rest runs here.
    }
    work(0);
    for (std::thread& w : workers) w.join();
    for (int i = started; i < n; ++i) work(i);
}

// Files below this are read by one thread: starting more costs more.
constexpr long long parallel_min_bytes = 1 << 20;

}  // namespace

FitResult fit_thermistor(const std::string& path) { return fit_thermistor(path, FitReadOptions{}); }

FitResult fit_thermistor(const std::string& path, const FitReadOptions& options) {
    FitResult res;
    FitRun run;
    run.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (run.fd < 0) {
        res.reason = "\a\nCan not open file " + path + "\n";
        res.exit_status = 255;
        return res;
    }
    struct stat st {};
    run.seekable = ::fstat(run.fd, &st) == 0 && S_ISREG(st.st_mode);
    const long long size = run.seekable ? static_cast<long long>(st.st_size) : 0;
    const long long span = static_cast<long long>(std::max<std::size_t>(options.chunk_bytes, 64));
    run.read_bytes = static_cast<std::size_t>(span) + 4096;  // a piece and the end of its last line

    // Pieces of `span` bytes; a pipe is one piece.
    run.piece_count = run.seekable ? static_cast<std::size_t>(std::max((size + span - 1) / span, 1LL)) : 1;
    run.pieces = std::make_unique<Piece[]>(run.piece_count);
    for (std::size_t i = 0; i < run.piece_count; ++i) {
        Piece& p = run.pieces[i];
        const long long at = static_cast<long long>(i) * span;
        p.begin = i == 0 ? 0 : at - 1;
        p.skip_first = i > 0;
        p.has_stop = i + 1 < run.piece_count;
        p.stop_at = at + span - 1;
    }
    int threads = options.threads;
    if (threads <= 0) threads = size >= parallel_min_bytes ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
    threads = std::clamp(threads, 1, static_cast<int>(std::min<std::size_t>(run.piece_count, 16)));
    run.pairs.resize(static_cast<std::size_t>(threads));
    run.status.assign(static_cast<std::size_t>(threads), ReadStatus::ok);
    run.max_error.assign(static_cast<std::size_t>(threads), 0.0);
    if (threads > 1) {
        // A data line takes at least 4 bytes ("1 1\n"): room for every block any thread can need.
        const long long most_blocks = (size / 4 + 1) / PairBlocks::per_block + 2;
        for (PairBlocks& pb : run.pairs) pb.blocks.resize(static_cast<std::size_t>(most_blocks));
    }
    double v[3] = {};
    least_squares_fit(run.acc, 2, v, -1);

    run_threads(threads, [&run](int reader) { run.read(reader); });
    ::close(run.fd);
    for (ReadStatus s : run.status) {
        if (s != ReadStatus::ok) {
            res.reason = (s == ReadStatus::read_error ? "Can not read file " : "Not enough memory to fit file ") + path;
            return res;
        }
    }
    run.sum_ready();  // what the other threads read last
    long long count = 0;
    for (const PairBlocks& pb : run.pairs) count += pb.count;
    if (!solve_fit(run.acc, count, res)) return res;

    // Residuals replace the temperatures, each thread's own pairs in parallel;
    // then their sums run in file order.
    const double c0 = res.C0, c1 = res.C1, c2 = res.C2;
    run_threads(threads, [&run, c0, c1, c2](int reader) {
        const std::size_t me = static_cast<std::size_t>(reader);
        double max_error = 0;
        for_pairs(run.pairs[me], 0, run.pairs[me].count, [&](double* pair) {
            const double r = residual(pair[0], pair[1], c0, c1, c2);
            pair[0] = r;
            max_error = std::fmax(max_error, std::fabs(r));
        });
        run.max_error[me] = max_error;
    });
    double s = 0, q = 0, max_error = 0;
    for (std::size_t i = 0; i < run.piece_count; ++i) {
        const Piece& p = run.pieces[i];
        for_pairs(run.pairs[static_cast<std::size_t>(p.reader)], p.from, p.to, [&s, &q](const double* pair) {
            const double r = pair[0];
            s = s + r;
            q = q + r * r;
        });
    }
    for (double m : run.max_error) max_error = std::fmax(max_error, m);
    set_deviation(res, s, q, max_error);
    return res;
}

}  // namespace tempnet
