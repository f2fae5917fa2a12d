#include "core/output/vts_table.h"

#include "core/design/network.h"
#include "core/analysis/plot_data.h"

namespace tempnet {
namespace {

// Rows at from, from + 1, ... while below `end` (or up to it when inclusive).
// Counted, not accumulated, and at most max_plot_points: a range where
// t + 1 == t still ends.
std::vector<VtsRow> rows(const DesignRecord& d, double from, double end, bool inclusive) {
    const NetworkValues v = network_values(d);
    std::vector<VtsRow> out;
    for (int i = 0; i < max_plot_points; ++i) {
        const double t = from + i;
        if (inclusive ? !(t <= end) : !(t < end)) break;
        if (i > 0 && t == out.back().t) break;
        const double f = ts_fraction(v, thermistor_res(d.C, t));
        out.push_back({t, ts_supply(v, true) * f, ts_supply(v, false) * f});
    }
    return out;
}

}  // namespace

std::vector<VtsRow> vts_table(const DesignRecord& d) {
    // As the report has always had it: no rows where T + 1 == T (infinite or enormous).
    if (!(d.vts_t_from + 1 != d.vts_t_from)) return {};
    return rows(d, d.vts_t_from, d.vts_t_to + 1, false);
}

std::vector<VtsRow> vts_rows(const DesignRecord& d, double from, double to) { return rows(d, from, to, true); }

}  // namespace tempnet
