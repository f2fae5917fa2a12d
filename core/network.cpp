#include "core/network.h"

#include <cmath>

#include "core/e96.h"
#include "core/number_format.h"

namespace tempnet {

RtPair solve_rt(const DesignRecord& d, double v) {
    const double rl = thermistor_res(d.C, d.ltf);
    const double rh = thermistor_res(d.C, d.tco);
    const double k1 = 2.0 / d.vcc;
    const double a = ((1 - k1) * rl) / k1;
    const double k2 = v / (d.vcc - d.vsns);
    const double b = ((1 - k2) * rh) / k2;
    RtPair p;
    p.rt2 = (b * rl - a * rh) / (a - b);
    p.rt1 = p.rt2 / ((rl + p.rt2) / a);
    return p;
}

double vts_charging(const DesignRecord& d, double t, double rt1, double rt2) {
    const double r = thermistor_res(d.C, t);
    const double rp = (rt2 * r) / (rt2 + r);
    return ((d.vcc - d.vsns) * rp) / (rp + rt1);
}

double temp_at_vts(const DesignRecord& d, double v, double rt1, double rt2) {
    const double k = v / (d.vcc - d.vsns);
    const double rx = (k * rt1) / (1 - k);
    const double r = rt2 / (rt2 / rx - 1);
    return thermistor_temp(d.C, r);
}

double dTdt_rate(const DesignRecord& d, double rt1, double rt2, double dv) {
    const double v = vts_charging(d, d.t_typ, rt1, rt2);
    const double ta = temp_at_vts(d, v - dv, rt1, rt2);
    const double tb = temp_at_vts(d, v + dv, rt1, rt2);
    return ((ta - tb) * 60) / 68;
}

TcovSearch find_tcov(const DesignRecord& d) {
    TcovSearch s;
    double v = 1.0;
    double step = 0.1;
    while (v < 2.0) {
        ++s.passes;
        const RtPair rt = solve_rt(d, v);
        const double rate = dTdt_rate(d, rt.rt1, rt.rt2, 0.008);
        if (rate > d.dTdt_typ_rate && step > 0) step = step * (-0.5);
        if ((rate < d.dTdt_typ_rate || std::isnan(rate)) && step < 0) step = step * (-0.5);
        if (std::fabs(step) < 0.0005) break;
        v = v + step;
    }
    // Up to 2.0, the range the warning itself names.
    if (v < 1.0 || v > 2.0 || std::isnan(v)) {
        s.warning = true;
        s.message = "Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = " + format_lg(v) + ", using 1.0";
        v = 1.0;
    }
    s.tcov = v;
    return s;
}

void design_network(DesignRecord& d) {
    find_battery_divider(d.cells, d.rb1, d.rb2);
    double vu, vl;
    if (d.vmcv >= d.tcov) {
        d.upper_pin = "MCV";
        vu = d.vmcv;
        d.lower_pin = "TCO";
        vl = d.tcov;
    } else {
        d.upper_pin = "TCO";
        vu = d.tcov;
        d.lower_pin = "MCV";
        vl = d.vmcv;
    }
    d.r3 = (vl * 100000) / d.vcc;
    d.r2 = (vu * 100000) / d.vcc - d.r3;
    d.r1 = (100000 - d.r3) - d.r2;
    const RtPair rt = solve_rt(d, d.tcov);
    d.rt1 = rt.rt1;
    d.rt2 = rt.rt2;
}

}  // namespace tempnet
