#include "core/vts_table.h"

#include "core/plot_data.h"

namespace tempnet {
namespace {

VtsRow row_at(const DesignRecord& d, double t) {
    const double r = thermistor_res(d.C, t);
    const double rp = (r * d.rt2) / (r + d.rt2);
    const double f = rp / (rp + d.rt1);
    return {t, (d.vcc - d.vsns) * f, d.vcc * f};
}

// Rows at from, from + 1, ... while below `end` (or up to it when inclusive).
// Counted, not accumulated, and at most max_plot_points: a range where
// t + 1 == t still ends.
std::vector<VtsRow> rows(const DesignRecord& d, double from, double end, bool inclusive) {
    std::vector<VtsRow> out;
    for (int i = 0; i < max_plot_points; ++i) {
        const double t = from + i;
        if (inclusive ? !(t <= end) : !(t < end)) break;
        if (i > 0 && t == out.back().t) break;
        out.push_back(row_at(d, t));
    }
    return out;
}

}  // namespace

std::vector<VtsRow> vts_table(const DesignRecord& d) { return rows(d, d.vts_t_from, d.vts_t_to + 1, false); }

std::vector<VtsRow> vts_rows(const DesignRecord& d, double from, double to) { return rows(d, from, to, true); }

}  // namespace tempnet
