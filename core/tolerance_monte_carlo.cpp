// Monte Carlo over random boards. The boards come in fixed blocks, each with
// its own generator seeded from (seed, block), and everything kept per
// thread is a count, a minimum or a maximum, or an exact value: merged, they
// are the same whichever thread ran which block.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "core/tolerance.h"

namespace tempnet {
namespace {

constexpr long block_size = 4096;
constexpr long max_bins = 1L << 20;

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

// Fixed bins over a figure's expected range.
struct Bins {
    double lo = 0, width = 1, per_width = 1;
    long count = 1;
};

// The resolution each figure is counted with: degrees C, degrees C/min, V.
double resolution(int figure) { return figure == tf_max_cell_voltage ? 1e-5 : 1e-3; }

Bins make_bins(Range r, double nominal, int figure, Distribution dist) {
    const double unit = resolution(figure);
    if (!std::isfinite(r.min) || !std::isfinite(r.max)) r = std::isfinite(nominal) ? Range{nominal, nominal} : Range{0, 0};
    // Normal boards reach past the corners now and then; those few are kept exactly.
    const double margin = (dist == Distribution::normal ? 0.5 : 0.05) * (r.max - r.min) + 10 * unit;
    Bins b;
    b.lo = r.min - margin;
    const double span = r.max + margin - b.lo;
    b.count = std::clamp(static_cast<long>(std::ceil(span / unit)), 1L, max_bins);
    b.width = std::fmax(unit, span / static_cast<double>(b.count));
    b.per_width = 1 / b.width;
    return b;
}

struct FigureCounts {
    std::vector<std::uint64_t> bins;
    std::vector<double> outside;  // exact values outside the bins
    long finite = 0;
    double min = INFINITY, max = -INFINITY;

    void add(const Bins& b, double x) {
        if (!std::isfinite(x)) return;
        ++finite;
        if (x < min) min = x;
        if (x > max) max = x;
        const double k = (x - b.lo) * b.per_width;
        if (k >= 0 && k < static_cast<double>(b.count))
            ++bins[static_cast<std::size_t>(k)];
        else
            outside.push_back(x);
    }
    void merge(const FigureCounts& o) {
        for (std::size_t i = 0; i < bins.size(); ++i) bins[i] += o.bins[i];
        outside.insert(outside.end(), o.outside.begin(), o.outside.end());
        finite += o.finite;
        min = std::fmin(min, o.min);
        max = std::fmax(max, o.max);
    }
};

struct Counts {
    std::array<FigureCounts, tolerance_figure_count> figures;
    long in_window = 0;

    explicit Counts(const std::array<Bins, tolerance_figure_count>& bins) {
        for (std::size_t i = 0; i < figures.size(); ++i) figures[i].bins.assign(static_cast<std::size_t>(bins[i].count), 0);
    }
};

// The value of rank r (from 1) among the figure's finite values: exact outside
// the bins, a bin's middle inside (at most half a bin off).
double ranked(const FigureCounts& c, const Bins& b, long r) {
    const auto below = static_cast<long>(std::lower_bound(c.outside.begin(), c.outside.end(), b.lo) - c.outside.begin());
    if (r <= below) return c.outside[static_cast<std::size_t>(r - 1)];
    long seen = below;
    for (std::size_t i = 0; i < c.bins.size(); ++i) {
        seen += static_cast<long>(c.bins[i]);
        if (seen >= r)
            return std::clamp(b.lo + (static_cast<double>(i) + 0.5) * b.width, c.min, c.max);
    }
    return c.outside[static_cast<std::size_t>(r - 1 - (seen - below))];
}

// Nearest rank: the smallest value with at least p of the values at or below it.
double percentile(const FigureCounts& c, const Bins& b, double p) {
    if (c.finite == 0) return NAN;
    const long r = std::clamp(static_cast<long>(std::ceil(p * static_cast<double>(c.finite) - 1e-9)), 1L, c.finite);
    return ranked(c, b, r);
}

}  // namespace

MonteCarlo monte_carlo(const ToleranceBase& b, const Deviations& tolerances, const FigureRanges& range,
                       const MonteCarloSettings& s) {
    std::vector<int> active;
    for (int i = 0; i < tolerance_variable_count; ++i)
        if (tolerances[static_cast<std::size_t>(i)] != 0) active.push_back(i);

    const FigureSet nominal = toleranced_figures(b, Deviations{});
    std::array<Bins, tolerance_figure_count> bins;
    for (int i = 0; i < tolerance_figure_count; ++i)
        bins[static_cast<std::size_t>(i)] = make_bins(range[static_cast<std::size_t>(i)], nominal[static_cast<std::size_t>(i)], i, s.distribution);

    const long samples = std::max(0L, s.samples);
    const long blocks = (samples + block_size - 1) / block_size;
    std::atomic<long> next_block{0};

    auto run = [&](Counts& counts) {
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
                for (std::size_t i = 0; i < f.size(); ++i) counts.figures[i].add(bins[i], f[i]);
                if (std::fabs(f[tf_ltf] - b.ltf_target) <= s.window && std::fabs(f[tf_tco] - b.tco_target) <= s.window)
                    ++counts.in_window;
            }
        }
    };

    unsigned threads = s.threads > 0 ? static_cast<unsigned>(s.threads) : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::clamp<long>(threads, 1, std::max(1L, blocks)));
    std::vector<Counts> counts(threads, Counts(bins));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(run, std::ref(counts[t]));
    run(counts[0]);
    for (std::thread& w : workers) w.join();

    Counts& total = counts[0];
    for (unsigned t = 1; t < threads; ++t) {
        for (std::size_t i = 0; i < total.figures.size(); ++i) total.figures[i].merge(counts[t].figures[i]);
        total.in_window += counts[t].in_window;
    }

    MonteCarlo m;
    m.boards = samples;
    m.in_window = total.in_window;
    m.yield = samples ? static_cast<double>(m.in_window) / static_cast<double>(samples) : NAN;
    const Range w = wilson_interval(m.in_window, samples);
    m.yield_low = samples ? w.min : NAN;
    m.yield_high = samples ? w.max : NAN;
    for (std::size_t i = 0; i < total.figures.size(); ++i) {
        FigureCounts& c = total.figures[i];
        std::sort(c.outside.begin(), c.outside.end());
        Percentiles& p = m.figures[i];
        p.min = c.finite ? c.min : NAN;
        p.max = c.finite ? c.max : NAN;
        p.p0_135 = percentile(c, bins[i], 0.00135);
        p.p50 = percentile(c, bins[i], 0.5);
        p.p99_865 = percentile(c, bins[i], 0.99865);
    }
    return m;
}

}  // namespace tempnet
