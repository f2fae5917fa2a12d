#include "core/vts_table.h"

#include "core/network.h"

namespace tempnet {

std::vector<VtsRow> vts_table(const DesignRecord& d) {
    std::vector<VtsRow> rows;
    const NetworkValues v = network_values(d);
    // T + 1 == T only for infinite or enormous ranges: stop rather than loop forever.
    for (double t = d.vts_t_from; t < d.vts_t_to + 1 && t + 1 != t; t = t + 1) {
        const double f = ts_fraction(v, thermistor_res(d.C, t));
        rows.push_back({t, ts_supply(v, true) * f, ts_supply(v, false) * f});
    }
    return rows;
}

}  // namespace tempnet
