#include "core/design/network.h"

#include <cmath>

#include "core/model/e96.h"

namespace tempnet {

NetworkValues network_values(const DesignRecord& d) {
    NetworkValues v;
    v.C = d.C;
    v.vcc = d.vcc;
    v.vsns = d.vsns;
    v.r1 = d.r1;
    v.r2 = d.r2;
    v.r3 = d.r3;
    v.tco_upper = d.upper_pin == "TCO";
    v.rt1 = d.rt1;
    v.rt2 = d.rt2;
    v.rb1 = d.rb1;
    v.rb2 = d.rb2;
    v.cells = d.cells;
    v.t_typ = d.t_typ;
    return v;
}

TcovSearch find_tcov(const Coefficients& C, const Entries& e) {
    TcovSearch s;
    // Only the thermistor, the supplies, RT1/RT2 and t_typ enter the rate.
    NetworkValues n;
    n.C = C;
    n.vcc = e.vcc;
    n.vsns = e.vsns;
    n.t_typ = e.t_typ;
    double v = tcov_search_start;
    double step = tcov_search_step;
    // Each turn halves the step; a rate that never turns back would walk v
    // down for ever, so the passes are counted.
    while (v < tcov_search_end && s.passes < tcov_search_passes) {
        ++s.passes;
        const RtSolution rt = solve_rt_values(C, e.vcc, e.vsns, e.ltf, e.tco, v);
        n.rt1 = rt.rt1;
        n.rt2 = rt.rt2;
        const double rate = rate_at(n, typ_rate_window);
        if (rate > e.dTdt_typ_rate && step > 0) step = step * (-0.5);
        if ((rate < e.dTdt_typ_rate || std::isnan(rate)) && step < 0) step = step * (-0.5);
        if (std::fabs(step) < tcov_search_resolution) break;
        v = v + step;
    }
    s.tcov_searched = v;
    // Up to 2.0, the range the warning itself names.
    if (v < tcov_low || v > tcov_high || std::isnan(v)) {
        s.warning = true;
        v = tcov_fallback;
    }
    s.tcov = v;
    return s;
}

Network design_network(const Coefficients& C, const Entries& e, double tcov) {
    Network n;
    find_battery_divider(e.cells, n.rb1, n.rb2);
    n.tco_upper = !(e.vmcv >= tcov);
    const double vu = n.tco_upper ? tcov : e.vmcv;
    const double vl = n.tco_upper ? e.vmcv : tcov;
    n.r3 = (vl * divider_total) / e.vcc;
    n.r2 = (vu * divider_total) / e.vcc - n.r3;
    n.r1 = (divider_total - n.r3) - n.r2;
    const RtSolution rt = solve_rt_values(C, e.vcc, e.vsns, e.ltf, e.tco, tcov);
    n.rt1 = rt.rt1;
    n.rt2 = rt.rt2;
    return n;
}

const char* upper_pin(const Network& n) { return n.tco_upper ? "TCO" : "MCV"; }
const char* lower_pin(const Network& n) { return n.tco_upper ? "MCV" : "TCO"; }

}  // namespace tempnet
