#include "core/evaluation.h"

#include "core/network.h"

namespace tempnet {
namespace {

// Thermistor resistance at which the TS divider ratio term reaches a.
double threshold_res(const DesignRecord& d, double a) { return (-d.rt2) / (1 - (a * d.rt2) / d.rt1); }

}  // namespace

void evaluate_network(DesignRecord& d) {
    const double k1 = 2.0 / d.vcc;
    const double a1 = (1 - k1) / k1;
    const double k2 = d.tcov / (d.vcc - d.vsns);
    const double a2 = (1 - k2) / k2;
    const double k3 = ((2.0 - d.tcov) * 0.125 + d.tcov) / d.vcc;
    const double a3 = (1 - k3) / k3;
    const double ra = threshold_res(d, a1);
    const double rb = threshold_res(d, a2);
    const double rc = threshold_res(d, a3);
    d.vts_t_from = d.ltf;
    d.vts_t_to = d.tco;
    d.ltf = thermistor_temp(d.C, ra);
    d.tco = thermistor_temp(d.C, rb);
    d.t_prohibit = thermistor_temp(d.C, rc);
    d.dTdt_min_rate = dTdt_rate(d, d.rt1, d.rt2, 0.006);
    d.dTdt_typ_rate = dTdt_rate(d, d.rt1, d.rt2, 0.008);
    d.dTdt_max_rate = dTdt_rate(d, d.rt1, d.rt2, 0.010);
}

}  // namespace tempnet
