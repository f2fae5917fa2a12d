/*
 * Designs the sense network in a DesignRecord and evaluates it. design_network picks the battery
 * divider, assigns the two threshold voltages to the divider's taps and solves RT1 and RT2 for the
 * record's tcov, so tcov must already be set in the record. find_tcov searches for the cut-off
 * voltage whose typical dT/dt rate matches the record's. The evaluation wrappers copy the record
 * through network_values and replace only RT1 and RT2, so candidate pairs can be tried without
 * changing the record.
 */
#include "core/network.h"

#include <cmath>

#include "core/e96.h"
#include "core/number_format.h"

namespace tempnet {

NetworkValues network_values(const DesignRecord& d) {
    NetworkValues v;
    v.C = d.C;
    v.vcc = d.vcc;
    v.vsns = d.vsns;
    v.r1 = d.r1;
    v.r2 = d.r2;
    v.r3 = d.r3;
    // tco_upper is true only when TCO took the upper divider tap.
    v.tco_upper = d.upper_pin == "TCO";
    v.rt1 = d.rt1;
    v.rt2 = d.rt2;
    v.rb1 = d.rb1;
    v.rb2 = d.rb2;
    v.cells = d.cells;
    v.t_typ = d.t_typ;
    return v;
}

namespace {

NetworkValues with_rt(const DesignRecord& d, double rt1, double rt2) {
    NetworkValues v = network_values(d);
    v.rt1 = rt1;
    v.rt2 = rt2;
    return v;
}

}  // namespace

RtPair solve_rt(const DesignRecord& d, double v) {
    const RtSolution s = solve_rt_values(d.C, d.vcc, d.vsns, d.ltf, d.tco, v);
    return {s.rt1, s.rt2};
}

double vts_charging(const DesignRecord& d, double t, double rt1, double rt2) {
    return ts_voltage(with_rt(d, rt1, rt2), t, true);
}

double temp_at_vts(const DesignRecord& d, double v, double rt1, double rt2) {
    return temperature_at_vts(with_rt(d, rt1, rt2), v);
}

double dTdt_rate(const DesignRecord& d, double rt1, double rt2, double dv) { return rate_at(with_rt(d, rt1, rt2), dv); }

TcovSearch find_tcov(const DesignRecord& d) {
    TcovSearch s;
    double v = tcov_search_start;
    double step = tcov_search_step;
    // Each turn halves the step; a rate that never turns back would walk v
    // down for ever, so the passes are counted.
    while (v < tcov_search_end && s.passes < tcov_search_passes) {
        ++s.passes;
        const RtPair rt = solve_rt(d, v);
        const double rate = dTdt_rate(d, rt.rt1, rt.rt2, typ_rate_window);
        // Overshooting the target while stepping up, or falling below it (or getting NaN) while
        // stepping down, reverses and halves the step: 0.1 becomes -0.05, then 0.025.
        if (rate > d.dTdt_typ_rate && step > 0) step = step * (-0.5);
        if ((rate < d.dTdt_typ_rate || std::isnan(rate)) && step < 0) step = step * (-0.5);
        // Below the resolution the search has settled, and v is kept without taking the final
        // step.
        if (std::fabs(step) < tcov_search_resolution) break;
        v = v + step;
    }
    s.tcov_searched = v;
    // Up to 2.0, the range the warning itself names.
    if (v < tcov_low || v > tcov_high || std::isnan(v)) {
        s.warning = true;
        s.message = "Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = " + format_lg(v) + ", using 1.0";
        v = tcov_fallback;
    }
    s.tcov = v;
    return s;
}

void design_network(DesignRecord& d) {
    find_battery_divider(d.cells, d.rb1, d.rb2);
    double vu, vl;
    // The higher voltage goes to the upper tap; on a tie, MCV takes the upper tap.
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
    // R3 is the bottom share vl/vcc of divider_total, R2 the share between the two taps, and R1
    // the rest, so the three always add up to divider_total.
    d.r3 = (vl * divider_total) / d.vcc;
    d.r2 = (vu * divider_total) / d.vcc - d.r3;
    d.r1 = (divider_total - d.r3) - d.r2;
    // solve_rt uses only the thermistor, the supplies, the thresholds and tcov, not R1..R3.
    const RtPair rt = solve_rt(d, d.tcov);
    d.rt1 = rt.rt1;
    d.rt2 = rt.rt2;
}

}  // namespace tempnet
