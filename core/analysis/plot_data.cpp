/*
 * Turns an evaluated design into the numbers a TS-voltage plot needs. plot_input gathers the
 * network, the chip levels and the entered thresholds, and default_plot_range and plot_data then
 * work only from that PlotInput. plot_data samples both curves evenly, adds the three levels and
 * five markers, and sizes the voltage axis from what it drew. The achieved thresholds come from
 * achieved_threshold, which each caller computes again, and tick_step is a separate helper for
 * axis ticks.
 */
#include "core/analysis/plot_data.h"

#include <algorithm>
#include <cmath>

#include "core/design/network.h"

namespace tempnet {

PlotInput plot_input(const DesignRecord& evaluated, double ltf_entered, double tco_entered) {
    PlotInput in;
    in.network = network_values(evaluated);
    in.levels = levels_with_tcov(evaluated.tcov, evaluated.vmcv);
    in.ltf_entered = ltf_entered;
    in.tco_entered = tco_entered;
    in.maker_name = evaluated.maker_name;
    in.part_name = evaluated.part_name;
    return in;
}

// LTF and prohibit are found on the not-charging curve and the cut-off on the charging one, which
// matches the charging flags that plot_data gives the levels.
double achieved_threshold(const PlotInput& in, MarkerKind kind) {
    switch (kind) {
    case MarkerKind::ltf: return temperature_at_level(in.network, in.levels.ltf, false);
    case MarkerKind::prohibit: return temperature_at_level(in.network, in.levels.prohibit, false);
    case MarkerKind::tco: return temperature_at_level(in.network, in.levels.tcov, true);
    }
    // Reached only for a value outside the enum's three kinds.
    return 0;
}

PlotRange default_plot_range(const PlotInput& in) {
    double low = INFINITY, high = -INFINITY;
    // Entered and achieved thresholds together; an achieved one with no crossing comes back
    // non-finite and is skipped.
    for (double t : {in.ltf_entered, in.tco_entered, achieved_threshold(in, MarkerKind::ltf),
                     achieved_threshold(in, MarkerKind::prohibit), achieved_threshold(in, MarkerKind::tco)}) {
        if (!std::isfinite(t)) continue;
        low = std::min(low, t);
        high = std::max(high, t);
    }
    // With no finite threshold at all, the range is a fixed -15 to 65 degrees C.
    if (!std::isfinite(low)) return {0 - plot_margin_degrees, 50 + plot_margin_degrees};
    // Far-off thresholds of a broken network must not stretch the range past
    // where the thermistor model means anything.
    // Whole degrees, outwards.
    low = std::max(std::floor(low - plot_margin_degrees), -200.0);
    high = std::min(std::ceil(high + plot_margin_degrees), 400.0);
    // Clamping can cross the ends: with every threshold near 500, low is 485 and high is clamped
    // to 400, so high becomes 485 + 30 = 515.
    if (high <= low) high = low + 2 * plot_margin_degrees;
    return {low, high};
}

// Starts from the power of ten at or below span / max_ticks and tries 1, 2 and 5 times it, then
// ten times more. For example, span 37 with 5 ticks starts at step 1, rejects 1, 2 and 5 (37 / 5 =
// 7.4 steps), and returns 10.
double tick_step(double span, int max_ticks) {
    // A zero, negative, NaN or infinite span, or no ticks allowed, gives a step of 1.
    if (!(span > 0) || !std::isfinite(span) || max_ticks < 1) return 1;
    // A span so small that the step would underflow: one step over all of it.
    double step = std::pow(10.0, std::floor(std::log10(span / max_ticks)));
    if (!(step > 0) || !std::isfinite(step)) return span;
    // At most a few powers of ten: the first is within one of the answer.
    for (int power = 0; power < 4; ++power, step *= 10) {
        for (double m : {1.0, 2.0, 5.0})
            if (span / (step * m) <= max_ticks) return step * m;
    }
    // Fallback when none of the twelve candidates fits.
    return span;
}

PlotData plot_data(const PlotInput& in, PlotRange range, int count) {
    PlotData p;
    p.range = range;
    // The clamp keeps count - 1 above zero in the spacing below.
    count = std::clamp(count, 2, max_plot_points);
    double top = 0;
    p.samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The last sample lands on range.to exactly.
        const double t = i + 1 == count ? range.to : range.from + (range.to - range.from) * i / (count - 1);
        PlotSample s{t, ts_voltage(in.network, t, true), ts_voltage(in.network, t, false)};
        for (double v : {s.charging, s.not_charging})
            if (std::isfinite(v)) top = std::max(top, v);
        p.samples.push_back(s);
    }

    p.levels = {{LevelKind::ltf, "LTF level", in.levels.ltf, false},
                {LevelKind::cutoff, "Cut-off", in.levels.tcov, true},
                {LevelKind::prohibit, "Prohibit", in.levels.prohibit, false}};
    for (const PlotLevel& l : p.levels)
        if (std::isfinite(l.volts)) top = std::max(top, l.volts);
    // Voltages above the supply belong to networks that cannot be built.
    if (in.network.vcc > 0 && std::isfinite(in.network.vcc)) top = std::min(top, in.network.vcc);
    // Rounded up to the next 0.5 V, so a top of 3.27 gives 3.5. With nothing above 0, the axis
    // still spans 0.5 V.
    p.v_top = top > 0 ? std::ceil(top / 0.5) * 0.5 : 0.5;

    p.markers = {{MarkerKind::ltf, "LTF", in.ltf_entered, false},
                 {MarkerKind::tco, "TCO", in.tco_entered, false},
                 {MarkerKind::ltf, "LTF", achieved_threshold(in, MarkerKind::ltf), true},
                 {MarkerKind::prohibit, "Prohibit", achieved_threshold(in, MarkerKind::prohibit), true},
                 {MarkerKind::tco, "TCO", achieved_threshold(in, MarkerKind::tco), true}};
    // Indices 2 and 4 are the achieved LTF and TCO, so reordering the marker list moves the charge
    // window.
    p.window_from = p.markers[2].t;
    p.window_to = p.markers[4].t;
    return p;
}

}  // namespace tempnet
