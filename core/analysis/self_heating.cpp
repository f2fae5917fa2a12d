/*
 * Estimates how the thermistor's own dissipation moves each threshold: at each chip level it
 * recovers the NTC resistance, takes the power across it and turns that into a rise in
 * temperature. self_heating computes the three shifts once, and self_heated and apply_self_heating
 * add those same shifts to nominal figures or to worst-case ranges.
 */
#include "core/analysis/self_heating.h"

#include <cmath>

namespace tempnet {
namespace {

// The thermistor's resistance where the TS voltage reaches `level`: the
// evaluation's formula (core/design/network_model.cpp) before the temperature.
double ntc_at_level(const NetworkValues& v, double level, bool charging) {
    // k is the level as a fraction of that curve's supply; the divider is then solved for the
    // thermistor's resistance.
    const double k = level / ts_supply(v, charging);
    const double a = (1 - k) / k;
    return (-v.rt2) / (1 - (a * v.rt2) / v.rt1);
}

ThresholdHeating heating(const NetworkValues& v, double level, bool charging, double mw_per_degree) {
    ThresholdHeating h;
    h.level = level;
    h.ntc_ohms = ntc_at_level(v, level, charging);
    // Volts squared over ohms gives watts, so times 1000 gives mW. For example, 1 V across 10 kOhm
    // is 0.1 mW, which at 1 mW per degree C lowers the threshold by 0.1 degrees C.
    h.power_mW = level * level / h.ntc_ohms * 1000;
    h.rise = h.power_mW / mw_per_degree;
    h.shift = -h.rise;
    return h;
}

}  // namespace

SelfHeating self_heating(const NetworkValues& v, const ChipLevels& levels, double mw_per_degree) {
    SelfHeating s;
    s.dissipation = mw_per_degree;
    s.ltf = heating(v, levels.ltf, false, mw_per_degree);
    s.prohibit = heating(v, levels.prohibit, false, mw_per_degree);
    s.tco = heating(v, levels.tcov, true, mw_per_degree);
    return s;
}

NetworkFigures self_heated(NetworkFigures f, const SelfHeating& s) {
    f.ltf += s.ltf.shift;
    f.t_prohibit += s.prohibit.shift;
    f.tco += s.tco.shift;
    return f;
}

void apply_self_heating(FigureRanges& ranges, const SelfHeating& s) {
    // Only the three temperature thresholds move; the rate and cell-voltage ranges stay as they
    // are. Both ends get the same nominal shift, so each range keeps its width.
    const std::pair<int, double> moved[] = {{tf_ltf, s.ltf.shift}, {tf_t_prohibit, s.prohibit.shift}, {tf_tco, s.tco.shift}};
    for (const auto& [figure, shift] : moved) {
        ranges[static_cast<std::size_t>(figure)].min += shift;
        ranges[static_cast<std::size_t>(figure)].max += shift;
    }
}

// An empty string means the value is accepted; NaN and infinities fail the first test.
const char* dissipation_problem(double mw_per_degree) {
    if (!std::isfinite(mw_per_degree)) return "is not a number";
    if (!(mw_per_degree > 0)) return "is not above 0";
    return "";
}

}  // namespace tempnet
