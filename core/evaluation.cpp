#include "core/evaluation.h"

#include "core/network.h"

namespace tempnet {

void evaluate_network(DesignRecord& d) {
    // The levels of the searched cut-off voltage; the MCV pin as entered.
    const NetworkFigures f = network_figures(network_values(d), levels_with_tcov(d.tcov, d.vmcv));
    d.vts_t_from = d.ltf;
    d.vts_t_to = d.tco;
    d.ltf = f.ltf;
    d.tco = f.tco;
    d.t_prohibit = f.t_prohibit;
    d.dTdt_min_rate = f.dTdt_min_rate;
    d.dTdt_typ_rate = f.dTdt_typ_rate;
    d.dTdt_max_rate = f.dTdt_max_rate;
}

}  // namespace tempnet
