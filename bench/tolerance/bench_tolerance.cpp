// Benchmark of the tolerance analyses on one design of the shipped library.
//
//   bench_tolerance pair <library> <row> [runs]
//       worst case and the best-pair search (169 pairs x all corners); best time
//   bench_tolerance mc <library> <row> <boards> [threads] [tolerance %] [normal]
//       one Monte Carlo run; its time and percentiles as one JSON line
//       (a tolerance given: every resistor, R25 and B at it)
//
// The design takes the guide's default parameters; tolerances are the
// command line's defaults (resistors, R25 and B 1 %).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/design/design_pipeline.h"
#include "core/library/thermistor_library.h"
#include "core/analysis/tolerance.h"

using namespace tempnet;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

bool design_of(const char* library, int row, ToleranceBase& base) {
    const LibraryRead lib = read_library(library);
    if (!lib.ok || row < 1 || row > static_cast<int>(lib.entries.size())) {
        std::fprintf(stderr, "no thermistor %d in %s\n", row, library);
        return false;
    }
    ThermistorEntry t;
    t.C = lib.entries[static_cast<std::size_t>(row - 1)].C;
    const DesignResult r = run_design(t, default_entries);
    if (!r.cutoff.check.passed) {
        std::fprintf(stderr, "the design of thermistor %d is refused\n", row);
        return false;
    }
    base = tolerance_base(r);
    return true;
}

int pair(const ToleranceBase& b, int runs) {
    const Deviations t = variable_tolerances({});
    double best = 1e300;
    WorstCase w;
    BestPair p;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        w = worst_case(b, t);
        p = best_pair(b, t, ResistorSeries::e96);
        best = std::min(best, seconds_since(t0));
    }
    std::printf("{\"corners\": %ld, \"pairs\": 169, \"seconds\": %.6f, \"rt1\": %g, \"rt2\": %g, \"worst_error\": %.6f}\n",
                w.corners, best, p.rt1, p.rt2, p.worst_error);
    return 0;
}

int mc(const ToleranceBase& b, long boards, int threads, double tolerance, bool normal) {
    Tolerances given;
    if (tolerance > 0) given.resistor = given.r25 = given.beta = tolerance;
    const Deviations t = variable_tolerances(given);
    const auto t0 = Clock::now();
    const WorstCase w = worst_case(b, t);
    MonteCarloSettings s;
    s.samples = boards;
    s.threads = threads;
    if (normal) s.distribution = Distribution::normal;
    const MonteCarlo m = monte_carlo(b, t, w.figures, s);
    const double seconds = seconds_since(t0);
    std::printf("{\"seconds\": %.6f, \"boards\": %ld, \"threads\": %u, \"yield\": %.6f", seconds, m.boards,
                m.threads_used, m.yield);
    for (int i = 0; i < tolerance_figure_count; ++i) {
        const Percentiles& p = m.figures[static_cast<std::size_t>(i)];
        std::printf(", \"%s\": [%.6f, %.6f, %.6f, %.6f, %.6f]", std::string(tolerance_figure_name(i)).c_str(), p.min,
                    p.p0_135, p.p50, p.p99_865, p.max);
    }
    std::printf("}\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_tolerance pair <library> <row> [runs]\n"
                             "       bench_tolerance mc <library> <row> <boards> [threads] [tolerance %%] [normal]\n");
        return 2;
    }
    const std::string what = argv[1];
    ToleranceBase b;
    if (!design_of(argv[2], std::atoi(argv[3]), b)) return 1;
    if (what == "pair") return pair(b, argc > 4 ? std::atoi(argv[4]) : 5);
    if (what == "mc" && argc > 4)
        return mc(b, std::atol(argv[4]), argc > 5 ? std::atoi(argv[5]) : 0, argc > 6 ? std::atof(argv[6]) : 0,
                  argc > 7 && std::string(argv[7]) == "normal");
    std::fprintf(stderr, "unknown benchmark %s\n", what.c_str());
    return 2;
}
