/*
 * Evaluates the sense network in closed form. TS sits on a divider of RT1 from the supply against
 * RT2 in parallel with the thermistor. Each function either runs that divider forward, from
 * temperature or resistance to voltage, or inverts it, from a voltage back to resistance and then
 * temperature. rate_at and network_figures combine these, and solve_rt_values picks RT1/RT2 so the
 * divider meets the LTF and cut-off levels.
 */
#include "core/design/network_model.h"

namespace tempnet {

// With tcov 1.0 V and the 2.0 V LTF level: (2.0 - 1.0) * 0.125 + 1.0 = 1.125 V.
double prohibit_level(double tcov, double ltf) { return (ltf - tcov) * prohibit_fraction + tcov; }

namespace {

// RT2 in parallel with the thermistor at r.
double parallel(const NetworkValues& v, double r) { return (v.rt2 * r) / (v.rt2 + r); }

}  // namespace

ChipLevels levels_with_tcov(double tcov, double mcv) {
    ChipLevels l;
    l.tcov = tcov;
    l.prohibit = prohibit_level(tcov);
    l.mcv = mcv;
    return l;
}

// Lower tap across R3, upper across R2 + R3. tco_upper decides which tap is the cut-off voltage.
// With R1 64k, R2 6k, R3 30k at 5 V, the taps are 1.5 V and 1.8 V.
ChipLevels divider_levels(const NetworkValues& v) {
    const double total = v.r1 + v.r2 + v.r3;
    const double lower = (v.vcc * v.r3) / total;
    const double upper = (v.vcc * (v.r2 + v.r3)) / total;
    return v.tco_upper ? levels_with_tcov(upper, lower) : levels_with_tcov(lower, upper);
}

double ts_supply(const NetworkValues& v, bool charging) { return charging ? v.vcc - v.vsns : v.vcc; }

double ts_voltage_at_resistance(const NetworkValues& v, double r, bool charging) {
    const double rp = parallel(v, r);
    return (ts_supply(v, charging) * rp) / (rp + v.rt1);
}

double ts_voltage(const NetworkValues& v, double t, bool charging) {
    return ts_voltage_at_resistance(v, thermistor_res(v.C, t), charging);
}

double ts_fraction(const NetworkValues& v, double r) {
    const double rp = parallel(v, r);
    return rp / (rp + v.rt1);
}

double ts_current(const NetworkValues& v, double t, bool charging) {
    const double rp = parallel(v, thermistor_res(v.C, t));
    return ts_supply(v, charging) / (rp + v.rt1);
}

// With k = level/supply, the parallel pair must equal rt1/a where a = (1-k)/k. Solving
// rt2*r/(rt2+r) = rt1/a for r gives -rt2/(1 - a*rt2/rt1).
double resistance_at_level(const NetworkValues& v, double level, bool charging) {
    const double k = level / ts_supply(v, charging);
    const double a = (1 - k) / k;
    return (-v.rt2) / (1 - (a * v.rt2) / v.rt1);
}

// The same inversion, always on the charging supply vcc - vsns: rx = k*rt1/(1-k) is the parallel
// pair, then r = rt2/(rt2/rx - 1).
double resistance_at_vts(const NetworkValues& v, double vts) {
    const double k = vts / (v.vcc - v.vsns);
    const double rx = (k * v.rt1) / (1 - k);
    return v.rt2 / (v.rt2 / rx - 1);
}

double temperature_at_level(const NetworkValues& v, double level, bool charging) {
    return thermistor_temp(v.C, resistance_at_level(v, level, charging));
}

double temperature_at_vts(const NetworkValues& v, double vts) { return thermistor_temp(v.C, resistance_at_vts(v, vts)); }

// A lower TS voltage means a smaller thermistor resistance, which for an NTC means a hotter one.
// So t_low_end exceeds t_high_end and the rate comes out positive. Ends at 31.0 and 29.866 give
// 1.134*60/68 ≈ 1.0 degrees C per minute.
double rate_of(double t_low_end, double t_high_end) {
    return ((t_low_end - t_high_end) * rate_scale_times) / rate_scale_over;
}

// The typical window of 0.008 V spans 0.016 V of TS, centred on the charging voltage at t_typ.
double rate_at(const NetworkValues& v, double dv) {
    const double vts = ts_voltage(v, v.t_typ, true);
    return rate_of(temperature_at_vts(v, vts - dv), temperature_at_vts(v, vts + dv));
}

// Each condition gives rt1 = x*rt2/(rt2 + R), where R is the thermistor's resistance. x is a at
// ltf (2.0 V of vcc, not charging) and b at tco (v of vcc - vsns, charging). Equating the two
// gives rt2 = (b*rl - a*rh)/(a - b), and rt1 then follows from the LTF condition.
RtSolution solve_rt_values(const Coefficients& C, double vcc, double vsns, double ltf, double tco, double v) {
    const double rl = thermistor_res(C, ltf);
    const double rh = thermistor_res(C, tco);
    const double k1 = ltf_level / vcc;
    const double a = ((1 - k1) * rl) / k1;
    const double k2 = v / (vcc - vsns);
    const double b = ((1 - k2) * rh) / k2;
    RtSolution s;
    s.rt2 = (b * rl - a * rh) / (a - b);
    s.rt1 = s.rt2 / ((rl + s.rt2) / a);
    return s;
}

// The BAT input is RB2's share of the battery. RB1 300k and RB2 100k with a 1.8 V MCV pin give
// 1.8*400k/100k = 7.2 V, which is 1.8 V per cell over 4 cells.
double max_battery_voltage(const NetworkValues& v, double mcv_pin) { return (mcv_pin * (v.rb1 + v.rb2)) / v.rb2; }

// LTF and prohibition are solved on the not-charging supply and the cut-off on the charging one,
// as ChipLevels' fields are defined.
NetworkFigures network_figures(const NetworkValues& v, const ChipLevels& levels) {
    NetworkFigures f;
    f.ltf = temperature_at_level(v, levels.ltf, false);
    f.tco = temperature_at_level(v, levels.tcov, true);
    f.t_prohibit = temperature_at_level(v, levels.prohibit, false);
    f.dTdt_min_rate = rate_at(v, min_rate_window);
    f.dTdt_typ_rate = rate_at(v, typ_rate_window);
    f.dTdt_max_rate = rate_at(v, max_rate_window);
    f.tcov = levels.tcov;
    f.mcv_pin = levels.mcv;
    f.max_battery_voltage = max_battery_voltage(v, levels.mcv);
    f.max_cell_voltage = f.max_battery_voltage / v.cells;
    return f;
}

}  // namespace tempnet
