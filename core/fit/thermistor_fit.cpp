#include "core/fit/thermistor_fit.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "core/text/number_format.h"
#include "core/text/text_input.h"
#include "core/model/thermistor_model.h"

namespace tempnet {

FitSums::FitSums() { least_squares_reset(acc, 2); }

void add_points(FitSums& sums, const double* pairs, std::size_t count) {
    // The used part of the matrix, right side in column 3, in registers.
    double a[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) a[i][j] = sums.acc.m[i][j];
        a[i][3] = sums.acc.m[i][11];
    }
    double t_min = sums.t_min, t_max = sums.t_max, l_min = sums.l_min, l_max = sums.l_max;
    bool between = sums.t_between;
    for (std::size_t k = 0; k < count; ++k, pairs += 2) {
        const double t = pairs[0], L = pairs[1];
        const double v[3] = {1 / (273 + t), L, (L * L) * L};
        add_observation<2, 3>(a, v);
        // A new end leaves the old one between, once there were two.
        if (t < t_min || t > t_max ? t_min < t_max : t != t_min && t != t_max) between = true;
        t_min = t < t_min ? t : t_min;
        t_max = t > t_max ? t : t_max;
        l_min = L < l_min ? L : l_min;
        l_max = L > l_max ? L : l_max;
    }
    sums.l_min = l_min;
    sums.l_max = l_max;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) sums.acc.m[i][j] = a[i][j];
        sums.acc.m[i][11] = a[i][3];
    }
    sums.t_min = t_min;
    sums.t_max = t_max;
    sums.t_between = between;
    sums.count += static_cast<long long>(count);
}

namespace {

// Below this the scaled normal equations leave fewer than ~4 significant
// digits of the coefficients: the resistances do not tell three apart.
constexpr double min_conditioning = 1e-12;

// Why the data cannot be a thermistor's table in degrees C and ohms, or "".
std::string implausible_table(const FitSums& sums) {
    if (!sums.t_between) return "Fewer than 3 different temperatures: the fit needs at least 3";
    // Short enough for the guide's one-line warning box.
    if (sums.t_min > 200) return "All temperatures above 200: kelvin? Give degrees C, then ohms";
    // An NTC's ln R rises with 1/(T + 273): their covariance is above 0.
    const auto& m = sums.acc.m;
    if (!(m[0][0] * m[1][11] - m[0][11] * m[0][1] > 0))
        return "Resistance rises with temperature: a PTC? The model is for NTCs";
    return "";
}

// The coefficients from the sums, or the reason there are none.
bool solve_fit(const FitSums& sums, FitResult& res) {
    const long long count = sums.count;
    res.data_lines = count;
    if (count < 3) {
        res.reason = "Only " + std::to_string(count) + " data line" + (count == 1 ? "" : "s") +
                     " found: at least 3 are needed";
        return false;
    }
    double v[3] = {};
    // Relative, as the temperatures below: resistances equal up to their last
    // digits leave only rounding to fit, however well the scaled sums look.
    const bool resistances_vary = sums.l_max - sums.l_min > 1e-9 * (1 + std::fmax(std::fabs(sums.l_min), std::fabs(sums.l_max)));
    if (!resistances_vary || !(least_squares_conditioning(sums.acc) > min_conditioning) ||
        !least_squares_solve(sums.acc, v)) {
        res.reason = "The resistances do not vary enough to fit three coefficients";
        return false;
    }
    // Equal up to the last digits: one temperature.
    if (!(sums.t_max - sums.t_min > 1e-9 * (273 + std::fabs(sums.t_max)))) {
        res.reason = "The temperatures do not vary enough to fit three coefficients";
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

// The second pass: measured minus fitted temperatures.
struct Residuals {
    double c0 = 0, c1 = 0, c2 = 0;
    double s = 0, q = 0, max_error = 0;
    long long count = 0;

    double of(double t, double L) const {
        const double d = ((L * L) * c2 + c1) * L + c0;
        const double tf = 1 / d - 273;
        return t - tf;
    }

    // Adds the residuals of n (T, ln R) pairs; with `done`, pairs[0] of each
    // already holds its residual.
    template <bool done = false>
    void add(const double* pairs, std::size_t n) {
        double s_ = s, q_ = q, m_ = max_error;
        for (std::size_t k = 0; k < n; ++k, pairs += 2) {
            double r;
            if constexpr (done) r = pairs[0];
            else r = of(pairs[0], pairs[1]);
            s_ = s_ + r;
            q_ = q_ + r * r;
            const double e = std::fabs(r);
            m_ = e > m_ ? e : m_;  // fmax, inline: a NaN leaves it as it was
        }
        s = s_;
        q = q_;
        max_error = m_;
        count += static_cast<long long>(n);
    }
};

// STD Res from the residual sums; false with a reason when it is no number.
bool set_deviation(FitResult& res, const Residuals& r) {
    const double n = static_cast<double>(res.data_lines);
    // Equal residuals can leave a tiny negative variance after rounding.
    const double variance = (n * r.q - r.s * r.s) / (n * (n - 1));
    res.std_res = variance > 0 ? std::sqrt(variance) : 0;
    if (std::isnan(variance)) res.std_res = variance;
    res.max_error = r.max_error;
    if (!std::isfinite(res.std_res) || !std::isfinite(res.max_error)) {
        res.reason = "The residuals are not finite numbers (STD Res = " + std::to_string(res.std_res) + ")";
        return false;
    }
    // Coefficients that fit the numbers but describe no part a charger could use.
    const Coefficients C{res.C0, res.C1, res.C2};
    const double r25 = thermistor_res(C, 25), beta = beta_25_85(C);
    if (!(r25 >= fit_r25_least && r25 <= fit_r25_most)) {
        res.reason = "The fit describes no thermistor: its R25 would be " + format_lg(r25) +
                     " ohms, outside 1 ohm to 100 Mohms";
        return false;
    }
    if (!(beta >= fit_beta_least && beta <= fit_beta_most)) {
        res.reason = "The fit describes no thermistor: its B25/85 would be " + format_lg(beta) +
                     " K, outside 500 K to 10000 K";
        return false;
    }
    res.ok = true;
    return true;
}

// After the residuals, so that numbers beyond range keep their own reason;
// a table that is no NTC's in degrees C explains odd coefficients better than
// the coefficients do.
void refuse_implausible(const FitSums& sums, FitResult& res) {
    const bool no_thermistor = res.reason.rfind("The fit describes no thermistor", 0) == 0;
    if (!res.ok && !no_thermistor) return;
    const std::string why = implausible_table(sums);
    if (why.empty()) return;
    res.reason = why;
    res.ok = false;
}

Residuals residuals_for(const FitResult& res) {
    Residuals r;
    r.c0 = res.C0;
    r.c1 = res.C1;
    r.c2 = res.C2;
    return r;
}

// The points kept for the residual pass, packed in 2 MB chunks: huge pages
// where the system gives them, so few page faults.
class KeptPoints {
public:
    static constexpr std::size_t chunk_bytes = std::size_t{2} << 20;
    static constexpr std::size_t per_chunk = chunk_bytes / (2 * sizeof(double));

    std::size_t bytes() const { return count_ * 2 * sizeof(double); }

    // Copies n pairs after those held; false when memory runs out.
    bool add(const double* pairs, std::size_t n) {
        while (n > 0) {
            const std::size_t slot = count_ % per_chunk;
            if (slot == 0) {
                void* mem = std::aligned_alloc(chunk_bytes, chunk_bytes);
                if (!mem) return false;
#ifdef MADV_HUGEPAGE
                ::madvise(mem, chunk_bytes, MADV_HUGEPAGE);  // a hint: small pages work as well
#endif
                chunks_.emplace_back(static_cast<double*>(mem));
            }
            const std::size_t take = std::min(n, per_chunk - slot);
            std::memcpy(chunks_.back().get() + 2 * slot, pairs, take * 2 * sizeof(double));
            pairs += 2 * take;
            n -= take;
            count_ += take;
        }
        return true;
    }

    std::size_t chunks() const { return chunks_.size(); }
    std::size_t count() const { return count_; }
    // The pairs of chunk c and their number.
    double* chunk(std::size_t c, std::size_t& n) const {
        n = std::min(per_chunk, count_ - c * per_chunk);
        return chunks_[c].get();
    }

private:
    struct Free {
        void operator()(double* p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<double[], Free>> chunks_;
    std::size_t count_ = 0;
};

// The residuals of the kept points, each in place of its temperature, by
// several threads for many points; then their sums in file order.
void add_kept_residuals(KeptPoints& kept, Residuals& r, int threads) {
    constexpr std::size_t parallel_min_points = 1 << 16;
    if (threads <= 0) threads = kept.count() >= parallel_min_points ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
    // Work in parts of a chunk, so that a few threads share even a small file.
    constexpr std::size_t part_points = 8192;
    constexpr std::size_t parts_per_chunk = KeptPoints::per_chunk / part_points;
    const std::size_t parts = (kept.count() + part_points - 1) / part_points;
    threads = std::clamp(threads, 1, static_cast<int>(std::min<std::size_t>(parts, 16)));
    if (threads == 1) {
        for (std::size_t c = 0; c < kept.chunks(); ++c) {
            std::size_t n;
            const double* pairs = kept.chunk(c, n);
            r.add(pairs, n);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    const Residuals& model = r;
    auto work = [&kept, &next, &model, parts] {
        for (std::size_t p; (p = next.fetch_add(1)) < parts;) {
            std::size_t n;
            double* pair = kept.chunk(p / parts_per_chunk, n);
            const std::size_t from = (p % parts_per_chunk) * part_points;
            const std::size_t to = std::min(n, from + part_points);
            pair += 2 * from;
            for (std::size_t k = from; k < to; ++k, pair += 2) pair[0] = model.of(pair[0], pair[1]);
        }
    };
    std::vector<std::thread> workers;
    try {
        for (int i = 1; i < threads; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads: fewer work.
    }
    work();
    for (std::thread& w : workers) w.join();
    for (std::size_t c = 0; c < kept.chunks(); ++c) {
        std::size_t n;
        const double* pairs = kept.chunk(c, n);
        r.add<true>(pairs, n);
    }
}

std::string read_refusal(DataRead status, const std::string& path) {
    switch (status) {
    case DataRead::ok: break;
    case DataRead::read_error: return "Can not read file " + path;
    case DataRead::out_of_memory: return "Not enough memory to fit file " + path;
    case DataRead::line_too_long:
        return path + " has a line longer than " + std::to_string(max_line_bytes) + " characters";
    case DataRead::bad_unit: return path + " has a resistance whose unit cannot be read";
    }
    return "";
}

// "Line 3: ..." naming the value as written; the caller names the file.
std::string unreadable_value_refusal(const UnreadableValue& bad) {
    return "Line " + std::to_string(bad.line) + ": cannot read \"" + bad.value + "\" as ohms (write 10000, 10k, 4k7 or 1.2M)";
}

std::string pipe_too_long(const std::string& path) {
    return path + " is a pipe with more data than the fit keeps in memory: fit a file instead";
}

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};


}  // namespace

void FitAccumulator::add_point(double t, double r) {
    if (!is_data_point(t, r)) return;
    const double pair[2] = {t, std::log(r)};
    add_points(sums, pair, 1);
    pairs.insert(pairs.end(), pair, pair + 2);
}

void FitAccumulator::add_line(std::string_view line) {
    double t, r;
    if (scan_data_line(line, t, r)) add_point(t, r);
}

FitResult FitAccumulator::finish() const {
    FitResult res;
    if (!solve_fit(sums, res)) return res;
    Residuals r = residuals_for(res);
    r.add(pairs.data(), pairs.size() / 2);
    set_deviation(res, r);
    refuse_implausible(sums, res);
    return res;
}

FitResult fit_thermistor_text(std::string_view text) {
    FitResult res;
    PointBlock points;
    if (const DataRead s = parse_data_points(text, points); s != DataRead::ok) {
        res.reason = s == DataRead::bad_unit ? unreadable_value_refusal(find_unreadable_value(text))
                                             : read_refusal(s, "The data");
        return res;
    }
    FitSums sums;
    add_points(sums, points.pairs.get(), points.count);
    if (!solve_fit(sums, res)) return res;
    Residuals r = residuals_for(res);
    r.add(points.pairs.get(), points.count);
    set_deviation(res, r);
    refuse_implausible(sums, res);
    return res;
}

FitResult fit_thermistor(const std::string& path) { return fit_thermistor(path, FitReadOptions{}); }

FitResult fit_thermistor(const std::string& path, const FitReadOptions& options) {
    FitResult res;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        res.reason = "\a\nCan not open file " + path + "\n";
        res.exit_status = 255;
        return res;
    }
    const FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        res.reason = "Can not read file " + path + ": " + std::strerror(errno);
        return res;
    }
    if (std::string why = text_file_refusal(path, st.st_mode); !why.empty()) {
        res.reason = std::move(why);
        return res;
    }
    const bool seekable = S_ISREG(st.st_mode);

    // First pass: the sums, and the points of the file's start as far as
    // they fit in keep_bytes.
    FitSums sums;
    KeptPoints kept;
    bool keeping = true, memory_ok = true;
    long long rest_from = 0;  // where the lines not kept start
    DataRead status = read_data_points(fd, seekable, 0, options, [&](PointBlock& b) {
        add_points(sums, b.pairs.get(), b.count);
        if (keeping && kept.bytes() + b.bytes() <= options.keep_bytes) {
            memory_ok = kept.add(b.pairs.get(), b.count);
            rest_from = b.end_offset;
        } else {
            keeping = false;
        }
        // A pipe cannot be read twice: past keep_bytes the refusal is certain,
        // so an endless one is not read for ever.
        return memory_ok && (keeping || seekable);
    });
    if (!memory_ok) status = DataRead::out_of_memory;
    // A file still being written may end in a line cut short: a bad value,
    // or worse a shorter number that reads as a wrong point. Its fit would
    // describe no table the user has.
    const auto changed = [&] {
        struct stat now {};
        return seekable && ::fstat(fd, &now) == 0 && now.st_size != st.st_size;
    };
    if (changed()) {
        res.reason = path + " changed while it was read";
        return res;
    }
    if (status == DataRead::bad_unit && seekable) {
        res.reason = unreadable_value_refusal(find_unreadable_value(fd));
        return res;
    }
    if (status != DataRead::ok) {
        res.reason = read_refusal(status, path);
        return res;
    }
    if (!keeping && !seekable) {
        res.reason = pipe_too_long(path);
        return res;
    }
    if (!solve_fit(sums, res)) return res;

    // Second pass, in file order: the points kept, then the rest read again.
    Residuals r = residuals_for(res);
    add_kept_residuals(kept, r, options.threads);
    if (!keeping) {
        if (!seekable) {
            res.reason = pipe_too_long(path);
            return res;
        }
        status = read_data_points(fd, seekable, rest_from, options, [&r](PointBlock& b) {
            r.add(b.pairs.get(), b.count);
            return true;
        });
        if (status != DataRead::ok) {
            res.reason = read_refusal(status, path);
            return res;
        }
        if (r.count != sums.count || changed()) {
            res.reason = path + " changed while it was read";
            return res;
        }
    }
    set_deviation(res, r);
    refuse_implausible(sums, res);
    return res;
}

}  // namespace tempnet
