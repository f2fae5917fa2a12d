/*
 * Computes the worst-case envelope of the TS voltage curves for the plot. ts_band builds every
 * corner of the five variables that move the TS voltage, evaluates toleranced_ts_voltage for each
 * corner at every sample temperature, and keeps the lowest and highest values. add_band runs this
 * for both curves over the samples already in PlotData, so plot_data must fill those first, and
 * adds the legend text.
 */
#include "core/analysis/tolerance_band.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/text/number_format.h"

namespace tempnet {
namespace {

// The variables that move the TS voltage.
constexpr std::array<int, 5> ts_variables = {tv_rt1, tv_rt2, tv_r25, tv_beta, tv_vcc};

}  // namespace

double toleranced_ts_voltage(const NetworkValues& v, double beta, const Deviations& d, double t, bool charging) {
    NetworkValues x = v;
    x.rt1 *= 1 + d[tv_rt1];
    x.rt2 *= 1 + d[tv_rt2];
    x.vcc *= 1 + d[tv_vcc];
    // The evaluation's order of operations, with the toleranced thermistor.
    const double r = (thermistor_res(x.C, t) * (1 + d[tv_r25])) * beta_factor(beta * d[tv_beta], t);
    return ts_voltage_at_resistance(x, r, charging);
}

std::vector<BandSample> charging_band(const NetworkValues& v, const Deviations& tolerances,
                                      const std::vector<PlotSample>& samples) {
    return ts_band(v, tolerances, samples, true);
}

std::vector<BandSample> ts_band(const NetworkValues& v, const Deviations& tolerances,
                                const std::vector<PlotSample>& samples, bool charging) {
    // B25/85 of the nominal coefficients; each corner's B shift is a fraction of it.
    const double beta = beta_25_85(v.C);
    std::vector<int> active;
    for (int i : ts_variables)
        if (tolerances[static_cast<std::size_t>(i)] != 0) active.push_back(i);
    std::vector<Deviations> corners;
    // At most 2^5 = 32 corners, built once and reused for every sample.
    for (unsigned long mask = 0; mask < (1UL << active.size()); ++mask) corners.push_back(corner(tolerances, active, mask));
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<BandSample> band;
    band.reserve(samples.size());
    for (const PlotSample& s : samples) {
        BandSample b{s.t, INFINITY, -INFINITY};
        for (const Deviations& d : corners) {
            const double vts = toleranced_ts_voltage(v, beta, d, s.t, charging);
            // One non-finite corner makes the whole sample NaN, so a band is never drawn from only
            // some of the corners.
            if (!std::isfinite(vts)) {
                b.low = b.high = nan;
                break;
            }
            b.low = std::fmin(b.low, vts);
            b.high = std::fmax(b.high, vts);
        }
        band.push_back(b);
    }
    return band;
}

std::vector<std::string> band_tolerances_text(const Tolerances& t) {
    auto part = [](const char* name, double percent) { return std::string(name) + " \u00B1" + format_lg(percent) + " %"; };
    std::vector<std::string> s = {part("R", t.resistor), part("R25", t.r25), part("B", t.beta)};
    // R, R25 and B are always listed, even at 0; Vcc is listed only when it has a tolerance.
    if (t.vcc != 0) s.push_back(part("Vcc", t.vcc));
    return s;
}

void add_band(PlotData& p, const PlotInput& in, const Tolerances& t) {
    // Percent is converted to fractions for each curve; both bands use the same samples, so their
    // temperatures line up.
    p.band = charging_band(in.network, variable_tolerances(t), p.samples);
    p.band_not_charging = ts_band(in.network, variable_tolerances(t), p.samples, false);
    p.band_tolerances = band_tolerances_text(t);
}

}  // namespace tempnet
