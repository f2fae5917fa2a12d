// The design options as a user could give them: a byte string read as the
// entries, RT1/RT2, a plot range, counts and a name, then run through
// run_design, the plot data, the SVG, the TS table and a small Monte Carlo.
// Every call must return, and within its bounds: point counts, table rows,
// boards, percentiles between minimum and maximum, output as valid UTF-8
// without a control that would act on a terminal.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "core/design/design_pipeline.h"
#include "core/analysis/plot_data.h"
#include "core/output/plot_svg.h"
#include "core/text/printable.h"
#include "core/output/report.h"
#include "core/analysis/tolerance.h"
#include "core/analysis/tolerance_model.h"
#include "core/output/vts_table.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Takes the input a few bytes at a time; zeros once it runs out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;

    std::uint64_t take(std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = (v << 8) | (size ? *data : 0);
            if (size) ++data, --size;
        }
        return v;
    }
    // Mostly near a usual value, now and then any double at all.
    double number(double usual, double spread) {
        const std::uint64_t kind = take(1);
        if (kind < 16) {
            double any;
            const std::uint64_t bits = take(8);
            std::memcpy(&any, &bits, sizeof any);
            return any;
        }
        const auto step = static_cast<double>(static_cast<std::int16_t>(take(2)));
        return usual + spread * step / 32768.0;
    }
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(data), size);
        size = 0;
        return s;
    }
};

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const base::utf8::Decoded d = base::utf8::decode_next(s, i);
        if (d.status != base::utf8::Status::Ok) return false;
        i += d.length;
    }
    return true;
}

// No C0 (but line breaks and tabs), no C1, no direction control, valid UTF-8.
bool safe_text(std::string_view s) {
    if (!valid_utf8(s)) return false;
    for (char32_t c : base::utf8::decode(s)) {
        if ((c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c <= 0x9F)) return false;
        if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
    }
    return true;
}

void check_percentiles(const tempnet::MonteCarlo& m) {
    for (const tempnet::Percentiles& p : m.figures) {
        if (std::isnan(p.min)) continue;
        for (double x : {p.p0_135, p.p50, p.p99_865}) FUZZ_CHECK(x >= p.min && x <= p.max);
        FUZZ_CHECK(p.p0_135 <= p.p50 && p.p50 <= p.p99_865);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    tempnet::DesignRecord d;
    d.C = {in.number(1.129148e-3, 1e-4), in.number(2.34125e-4, 1e-5), in.number(8.76741e-8, 1e-8)};
    tempnet::load_parameter_defaults(d);
    d.vcc = in.number(5, 2);
    d.vsns = in.number(0.235, 0.2);
    d.ltf = in.number(10, 40);
    d.tco = in.number(50, 40);
    d.t_typ = in.number(30, 30);
    d.dTdt_typ_rate = in.number(1, 1);
    d.vmcv = in.number(1.8, 0.5);
    d.cells = in.number(4, 4);
    tempnet::RtValues rt;
    if (in.take(1) & 1) rt.rt1 = in.number(5000, 5000);
    if (in.take(1) & 1) rt.rt2 = in.number(4000, 4000);
    tempnet::PlotRange range{in.number(0, 300), 0};
    range.to = range.from + in.number(50, 100);
    const auto points = static_cast<int>(static_cast<std::int32_t>(in.take(4)));
    const long samples = static_cast<long>(in.take(2) % 200);
    const int threads = static_cast<int>(in.take(1) % 4);
    const double tolerance = static_cast<double>(in.take(1) % 50);
    const std::string name = in.rest();
    d.maker_name = name;
    d.part_name = name.substr(0, name.size() / 2);

    const tempnet::DesignResult r = tempnet::run_design(d, rt);
    FUZZ_CHECK(safe_text(tempnet::report_text(r.record)));
    if (!r.cutoff.check.passed) return 0;

    const tempnet::PlotInput plot = tempnet::plot_input(r.record, r.entries.ltf, r.entries.tco);
    const tempnet::PlotRange fallback = tempnet::default_plot_range(plot);
    FUZZ_CHECK(fallback.from < fallback.to);
    tempnet::PlotData p = tempnet::plot_data(plot, range, points);
    FUZZ_CHECK(p.samples.size() >= 2 && p.samples.size() <= static_cast<std::size_t>(tempnet::max_plot_points));
    const std::string svg = tempnet::plot_svg(plot, p);
    FUZZ_CHECK(valid_utf8(svg) && svg.size() < (std::size_t{4} << 20));
    FUZZ_CHECK(tempnet::tick_step(range.to - range.from, 12) > 0);

    tempnet::DesignRecord table = r.record;
    table.vts_t_from = range.from;
    table.vts_t_to = range.to;
    FUZZ_CHECK(tempnet::vts_table(table).size() <= static_cast<std::size_t>(tempnet::max_plot_points));
    FUZZ_CHECK(tempnet::vts_rows(r.record, range.from, range.to).size() <= static_cast<std::size_t>(tempnet::max_plot_points));

    tempnet::Tolerances t;
    t.resistor = t.r25 = t.beta = tolerance;
    const tempnet::ToleranceBase base = tempnet::tolerance_base(r);
    const tempnet::Deviations dev = tempnet::variable_tolerances(t);
    tempnet::MonteCarloSettings s;
    s.samples = samples;
    s.threads = threads;
    s.distribution = samples % 2 ? tempnet::Distribution::normal : tempnet::Distribution::uniform;
    const tempnet::MonteCarlo m = tempnet::monte_carlo(base, dev, tempnet::worst_case(base, dev).figures, s);
    FUZZ_CHECK(m.boards == samples);
    FUZZ_CHECK(m.in_window >= 0 && m.in_window <= m.boards);
    FUZZ_CHECK(m.threads_used >= 1 && m.threads_used <= m.threads_wanted);
    check_percentiles(m);
    return 0;
}
