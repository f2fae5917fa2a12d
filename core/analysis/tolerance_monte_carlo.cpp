// Monte Carlo over random boards. The boards come in fixed blocks, each with
// its own generator seeded from (seed, block), and everything kept per
// thread is a count, a minimum or a maximum, or an exact value: merged, they
// are the same whichever thread ran which block.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <mutex>
#include <system_error>
#include <cmath>
#include <thread>

#include "core/analysis/tolerance.h"

namespace tempnet {
namespace {

constexpr long block_size = 4096;
constexpr long max_bins = 1L << 20;  // per figure: 4 MiB of counts
constexpr long batch_size = 256;     // boards a thread counts before it hands them over

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// splitmix64, one stream per block.
struct Generator {
    std::uint64_t state;
    double spare = 0;
    bool has_spare = false;

    Generator(std::uint64_t seed, std::uint64_t block) : state(mix(seed ^ mix(block + 0x9E3779B97F4A7C15ULL))) {}

    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        return mix(state);
    }
    // In [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    // Standard normal, Box-Muller; both values of a pair are used.
    double normal() {
        if (has_spare) {
            has_spare = false;
            return spare;
        }
        const double u1 = 1 - uniform();  // (0, 1]
        const double u2 = uniform();
        const double radius = std::sqrt(-2 * std::log(u1));
        const double angle = 2 * M_PI * u2;
        spare = radius * std::sin(angle);
        has_spare = true;
        return radius * std::cos(angle);
    }
};

// Bins over a figure's expected range, where the counting starts.
struct Bins {
    double lo = 0, width = 1, per_width = 1;
    long count = 1;
};

// The resolution each figure is counted with: degrees C, degrees C/min, V.
double resolution(int figure) { return figure == tf_max_cell_voltage ? 1e-5 : 1e-3; }

Bins make_bins(Range r, double nominal, int figure, Distribution dist) {
    const double unit = resolution(figure);
    if (!std::isfinite(r.min) || !std::isfinite(r.max)) r = std::isfinite(nominal) ? Range{nominal, nominal} : Range{0, 0};
    // Normal boards reach past the corners now and then.
    const double margin = (dist == Distribution::normal ? 0.5 : 0.05) * (r.max - r.min) + 10 * unit;
    Bins b;
    b.lo = r.min - margin;
    const double span = r.max + margin - b.lo;
    b.count = std::isfinite(span) ? std::clamp(static_cast<long>(std::fmin(std::ceil(span / unit), 1e18)), 1L, max_bins) : 1;
    b.width = std::isfinite(span) ? std::fmax(unit, span / static_cast<double>(b.count)) : unit;
    b.per_width = 1 / b.width;
    return b;
}

// One figure's counts on a grid of bins anchored at `lo`: bin k holds
// [lo + k w, lo + (k+1) w) with w = width x 2^level. Only the bins between
// the values met are held, grown as values arrive; where they would be more
// than max_bins, 2^n neighbours become one (level + n). A bin at level
// n + 1 is exactly two at level n, so the counts at the end do not depend on
// the order of the values: which thread ran which block changes nothing.
struct FigureCounts {
    double lo = 0, per_width = 1, width = 1;
    int level = 0;
    std::int64_t first = 0;             // grid index of bins[0]
    std::vector<std::uint32_t> bins;    // never more than max_bins; counts never above the boards
    std::int64_t met_first = 0, met_last = -1;  // grid indices of the lowest and highest value met
    long finite = 0;
    double min = INFINITY, max = -INFINITY;

    explicit FigureCounts(const Bins& b) : lo(b.lo), per_width(b.per_width), width(b.width) {}

    // The grid index of x at a level, as a double (saturated, never infinite).
    double index_of(double x, int at_level) const {
        const double d = std::clamp((x - lo) * per_width, -DBL_MAX, DBL_MAX);
        return std::floor(std::ldexp(d, -at_level));
    }
    double bin_width() const { return std::ldexp(width, level); }
    std::int64_t last() const { return first + static_cast<std::int64_t>(bins.size()) - 1; }

    void add(double x) {
        if (!std::isfinite(x)) return;
        ++finite;
        if (x < min) min = x;
        if (x > max) max = x;
        double k = index_of(x, level);
        if (bins.empty() || k < static_cast<double>(first) || k > static_cast<double>(last())) {
            reach(k);
            k = index_of(x, level);
        }
        const auto i = static_cast<std::int64_t>(k);
        met_first = finite == 1 ? i : std::min(met_first, i);
        met_last = finite == 1 ? i : std::max(met_last, i);
        ++bins[static_cast<std::size_t>(i - first)];
    }

    // Indices stay well inside 64 bits and exact in a double.
    static constexpr double largest_index = 0x1p52;

    // Whether grid indices from..to (at the current level) fit the bins
    // `shift` levels up.
    static bool fits(double from, double to, int shift) {
        const double f = std::floor(std::ldexp(from, -shift)), t = std::floor(std::ldexp(to, -shift));
        return t - f + 1 <= static_cast<double>(max_bins) && std::fabs(f) < largest_index && std::fabs(t) < largest_index;
    }

    // Widens the bins held to take grid index k (at the current level),
    // first going up as few levels as the values met and k need: the
    // level depends on nothing but the values.
    void reach(double k) {
        const bool none = finite == 1;  // k is the first value
        double from = none ? k : std::fmin(static_cast<double>(met_first), k);
        double to = none ? k : std::fmax(static_cast<double>(met_last), k);
        if (!fits(from, to, 0)) {
            int shift = static_cast<int>(std::clamp(std::ceil(std::log2((to - from + 1) / static_cast<double>(max_bins))), 1.0, 2200.0));
            while (!fits(from, to, shift)) ++shift;
            while (shift > 1 && fits(from, to, shift - 1)) --shift;
            coarsen(shift);
            k = std::floor(std::ldexp(k, -shift));
            from = std::floor(std::ldexp(from, -shift));
            to = std::floor(std::ldexp(to, -shift));
        }
        if (k >= static_cast<double>(first) && k <= static_cast<double>(last()) && !bins.empty()) return;
        // Room for as many again on the side that grew, so that a drift of
        // values does not copy the bins each time.
        const auto span = static_cast<std::int64_t>(to - from) + 1;
        const std::int64_t room = std::min(max_bins - span, std::max<std::int64_t>(span, 64));
        const bool down = !none && k < static_cast<double>(met_first);
        const std::int64_t new_first = static_cast<std::int64_t>(from) - (down ? room : 0);
        std::vector<std::uint32_t> wider(static_cast<std::size_t>(span + room), 0);
        if (!none) {
            // Every count lies between the values met.
            std::copy(bins.begin() + (met_first - first), bins.begin() + (met_last - first) + 1,
                      wider.begin() + (met_first - new_first));
        }
        bins = std::move(wider);
        first = new_first;
    }

    // 2^shift neighbouring bins become one.
    void coarsen(int shift) {
        // floor(i / 2^shift); indices are below 2^52, so 63 bits say it all.
        const auto down = [shift](std::int64_t i) { return i >> std::min(shift, 63); };
        level += shift;
        const std::int64_t new_first = down(met_first), new_last = down(met_last);
        std::vector<std::uint32_t> merged(static_cast<std::size_t>(new_last - new_first + 1), 0);
        for (std::int64_t i = met_first; i <= met_last; ++i)
            merged[static_cast<std::size_t>(down(i) - new_first)] += bins[static_cast<std::size_t>(i - first)];
        bins = std::move(merged);
        first = met_first = new_first;
        met_last = new_last;
    }

    // The value of rank r (from 1) among the finite values: a bin's middle,
    // at most half a bin off, and never beyond the minimum or maximum.
    double ranked(long r) const {
        long seen = 0;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            seen += static_cast<long>(bins[i]);
            if (seen >= r)
                return std::clamp(lo + (static_cast<double>(first + static_cast<std::int64_t>(i)) + 0.5) * bin_width(), min, max);
        }
        return max;
    }

    // Nearest rank: the smallest value with at least p of the values at or below it.
    double percentile(double p) const {
        if (finite == 0) return NAN;
        const long r = std::clamp(static_cast<long>(std::ceil(p * static_cast<double>(finite) - 1e-9)), 1L, finite);
        return ranked(r);
    }
};

// What all threads count into, under a lock. Each thread hands over its
// boards' figures a few hundred at a time, so memory does not grow with the
// number of threads.
struct Counts {
    std::vector<FigureCounts> figures;
    long in_window = 0;
    long done = 0;
    std::mutex lock;
};

struct Batch {
    std::vector<FigureSet> figures;
    long in_window = 0;
};

void hand_over(Counts& counts, Batch& batch, long samples, const MonteCarloSettings& s) {
    const std::lock_guard<std::mutex> hold(counts.lock);
    for (const FigureSet& f : batch.figures)
        for (std::size_t i = 0; i < f.size(); ++i) counts.figures[i].add(f[i]);
    counts.in_window += batch.in_window;
    counts.done += static_cast<long>(batch.figures.size());
    if (s.progress) s.progress(counts.done, samples);
    batch.figures.clear();
    batch.in_window = 0;
}

}  // namespace

unsigned max_monte_carlo_threads() { return std::max(1u, std::thread::hardware_concurrency()) * monte_carlo_threads_per_core; }

MonteCarlo monte_carlo(const ToleranceBase& b, const Deviations& tolerances, const FigureRanges& range,
                       const MonteCarloSettings& s) {
    std::vector<int> active;
    for (int i = 0; i < tolerance_variable_count; ++i)
        if (tolerances[static_cast<std::size_t>(i)] != 0) active.push_back(i);

    const FigureSet nominal = toleranced_figures(b, Deviations{});
    std::array<Bins, tolerance_figure_count> bins;
    for (int i = 0; i < tolerance_figure_count; ++i)
        bins[static_cast<std::size_t>(i)] = make_bins(range[static_cast<std::size_t>(i)], nominal[static_cast<std::size_t>(i)], i, s.distribution);

    const long samples = std::clamp(s.samples, 0L, max_monte_carlo_samples);
    const long blocks = (samples + block_size - 1) / block_size;
    std::atomic<long> next_block{0};
    Counts counts;
    counts.figures.reserve(bins.size());
    for (const Bins& bin : bins) counts.figures.emplace_back(bin);

    auto run = [&] {
        Batch batch;
        batch.figures.reserve(static_cast<std::size_t>(batch_size));
        for (long block = next_block++; block < blocks; block = next_block++) {
            Generator g(s.seed, static_cast<std::uint64_t>(block));
            const long end = std::min(samples, (block + 1) * block_size);
            for (long board = block * block_size; board < end; ++board) {
                Deviations d{};
                for (int v : active) {
                    const double t = tolerances[static_cast<std::size_t>(v)];
                    d[static_cast<std::size_t>(v)] =
                        s.distribution == Distribution::normal ? (t / 3) * g.normal() : t * (2 * g.uniform() - 1);
                }
                const FigureSet f = toleranced_figures(b, d);
                batch.figures.push_back(f);
                if (std::fabs(f[tf_ltf] - b.ltf_target) <= s.window && std::fabs(f[tf_tco] - b.tco_target) <= s.window)
                    ++batch.in_window;
                if (static_cast<long>(batch.figures.size()) == batch_size) hand_over(counts, batch, samples, s);
            }
        }
        if (!batch.figures.empty()) hand_over(counts, batch, samples, s);
    };

    unsigned wanted = s.threads > 0 ? static_cast<unsigned>(s.threads) : std::max(1u, std::thread::hardware_concurrency());
    wanted = std::min(wanted, max_monte_carlo_threads());
    const unsigned threads = static_cast<unsigned>(std::clamp<long>(wanted, 1, std::max(1L, blocks)));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        // A system out of threads: the ones started share the blocks.
        try {
            workers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
    for (std::thread& w : workers) w.join();

    MonteCarlo m;
    m.threads_wanted = threads;
    m.threads_used = static_cast<unsigned>(workers.size()) + 1;
    m.boards = samples;
    m.in_window = counts.in_window;
    m.yield = samples ? static_cast<double>(m.in_window) / static_cast<double>(samples) : NAN;
    const Range w = wilson_interval(m.in_window, samples);
    m.yield_low = samples ? w.min : NAN;
    m.yield_high = samples ? w.max : NAN;
    for (std::size_t i = 0; i < counts.figures.size(); ++i) {
        const FigureCounts& c = counts.figures[i];
        Percentiles& p = m.figures[i];
        p.min = c.finite ? c.min : NAN;
        p.max = c.finite ? c.max : NAN;
        p.p0_135 = c.percentile(0.00135);
        p.p50 = c.percentile(0.5);
        p.p99_865 = c.percentile(0.99865);
        m.bin_width[i] = c.bin_width();
    }
    return m;
}

}  // namespace tempnet
