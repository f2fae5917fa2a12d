#include "core/vts_table.h"

namespace tempnet {

std::vector<VtsRow> vts_table(const DesignRecord& d) {
    std::vector<VtsRow> rows;
    // T + 1 == T only for infinite or enormous ranges: stop rather than loop forever.
    for (double t = d.vts_t_from; t < d.vts_t_to + 1 && t + 1 != t; t = t + 1) {
        const double r = thermistor_res(d.C, t);
        const double rp = (r * d.rt2) / (r + d.rt2);
        const double f = rp / (rp + d.rt1);
        rows.push_back({t, (d.vcc - d.vsns) * f, d.vcc * f});
    }
    return rows;
}

}  // namespace tempnet
