#include "core/analysis/tolerance_model.h"

#include <cmath>

namespace tempnet {
namespace {

constexpr std::string_view variable_names[tolerance_variable_count] = {
    "R1", "R2", "R3", "RT1", "RT2", "RB1", "RB2", "R25", "beta", "vcc", "ltf_level", "tcov_level"};

constexpr std::string_view figure_names[tolerance_figure_count] = {
    "ltf", "t_prohibit", "tco", "dTdt_min_rate", "dTdt_typ_rate", "dTdt_max_rate", "max_cell_voltage"};

// The board's network with its resistors and supply moved; the thermistor's
// own deviations stay in `scale` and `beta_shift`.
struct Board {
    NetworkValues v;
    double scale = 1, beta_shift = 0;
    ChipLevels levels;
};

Board board(const ToleranceBase& b, const Deviations& d) {
    Board x;
    x.v = b.values;
    NetworkValues& v = x.v;
    v.r1 *= 1 + d[tv_r1];
    v.r2 *= 1 + d[tv_r2];
    v.r3 *= 1 + d[tv_r3];
    v.rt1 *= 1 + d[tv_rt1];
    v.rt2 *= 1 + d[tv_rt2];
    v.rb1 *= 1 + d[tv_rb1];
    v.rb2 *= 1 + d[tv_rb2];
    v.vcc *= 1 + d[tv_vcc];
    x.scale = 1 + d[tv_r25];
    x.beta_shift = b.beta * d[tv_beta];
    // The prohibit level follows the moved LTF and cut-off levels, as the
    // evaluation derives it from the nominal ones.
    const ChipLevels divider = divider_levels(v);
    x.levels = divider;
    x.levels.ltf = ltf_level * (1 + d[tv_ltf_level]);
    x.levels.tcov = divider.tcov * (1 + d[tv_tcov_level]);
    x.levels.prohibit = prohibit_level(x.levels.tcov, x.levels.ltf);
    return x;
}

double model_temp(const Coefficients& C, double L) { return 1 / (C[0] + L * ((L * L) * C[2] + C[1])) - 273; }

// toleranced_thermistor_temp for n resistances at once: the n Newton
// solutions are independent, so their steps overlap in the processor.
template <std::size_t n>
std::array<double, n> toleranced_temps(const Coefficients& C, const std::array<double, n>& r, double scale,
                                       double beta_shift) {
    std::array<double, n> t;
    if (beta_shift == 0) {
        for (std::size_t i = 0; i < n; ++i) t[i] = thermistor_temp(C, r[i] / scale);
        return t;
    }
    // With L = ln R(T) the model gives 1/(T+273) = C0 + C1 L + C2 L^3, so
    // ln(r/scale) = L + beta_shift * (1/(T+273) - 1/298) is a cubic in L.
    // Newton from the root without the B shift, which lies close by.
    std::array<double, n> y, L;
    for (std::size_t i = 0; i < n; ++i) L[i] = y[i] = std::log(r[i] / scale);
    for (int iteration = 0; iteration < 60; ++iteration) {
        double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = C[0] + L[i] * ((L[i] * L[i]) * C[2] + C[1]);
            const double f = L[i] + beta_shift * (x - 1.0 / 298) - y[i];
            const double slope = 1 + beta_shift * (C[1] + 3 * C[2] * L[i] * L[i]);
            const double step = f / slope;
            L[i] -= step;
            const double size = std::fabs(step);
            if (size > largest) largest = size;
        }
        // Quadratic convergence: the error left after a step h is about
        // K h^2 with K = |f''/2f'| below 0.01 for real thermistors, so after
        // steps under 1e-7 it is below 1e-16 (1e-15 degrees C).
        if (!(largest > 1e-7)) break;
    }
    for (std::size_t i = 0; i < n; ++i) t[i] = model_temp(C, L[i]);
    return t;
}

// The rate's TS voltage at t_typ with the toleranced thermistor there.
double ts_voltage_typ(const Board& x, double r_typ) {
    const double r = (r_typ * x.scale) * beta_factor(x.beta_shift, x.v.t_typ);
    return ts_voltage_at_resistance(x.v, r, true);
}

}  // namespace

std::string_view tolerance_variable_name(int variable) { return variable_names[variable]; }

double beta_factor(double beta_shift, double t) { return std::exp(beta_shift * (1 / (t + 273) - 1.0 / 298)); }

Deviations corner(const Deviations& tolerances, const std::vector<int>& active, unsigned long mask) {
    Deviations d{};
    for (std::size_t j = 0; j < active.size(); ++j) {
        const auto i = static_cast<std::size_t>(active[j]);
        d[i] = (mask >> j & 1) ? tolerances[i] : -tolerances[i];
    }
    return d;
}
std::string_view tolerance_figure_name(int figure) { return figure_names[figure]; }

Deviations variable_tolerances(const Tolerances& t) {
    Deviations d{};
    for (int i = tv_r1; i <= tv_rb2; ++i) d[i] = t.resistor / 100;
    d[tv_r25] = t.r25 / 100;
    d[tv_beta] = t.beta / 100;
    d[tv_vcc] = t.vcc / 100;
    d[tv_ltf_level] = t.ref / 100;
    d[tv_tcov_level] = t.ref / 100;
    return d;
}

ToleranceBase tolerance_base(const DesignResult& r) {
    ToleranceBase b;
    // The parts on the board: typed RT values as typed, the others as chosen.
    b.values = r.as_built.values;
    b.beta = beta_25_85(b.values.C);
    b.r_typ = thermistor_res(b.values.C, b.values.t_typ);
    b.ltf_target = r.entries.ltf;
    b.tco_target = r.entries.tco;
    b.rt1_calculated = r.network.rt1;
    b.rt2_calculated = r.network.rt2;
    return b;
}

ToleranceBase with_rt(ToleranceBase b, double rt1, double rt2) {
    b.values.rt1 = rt1;
    b.values.rt2 = rt2;
    return b;
}

double toleranced_thermistor_temp(const Coefficients& C, double r, double scale, double beta_shift) {
    return toleranced_temps<1>(C, {r}, scale, beta_shift)[0];
}

FigureSet toleranced_figures(const ToleranceBase& b, const Deviations& d) {
    const Board x = board(b, d);
    const NetworkValues& v = x.v;
    // The three levels, then the rates' TS voltages either side of the one at t_typ.
    const double vts = ts_voltage_typ(x, b.r_typ);
    const std::array<double, 9> r = {
        resistance_at_level(v, x.levels.ltf, false),  resistance_at_level(v, x.levels.prohibit, false),
        resistance_at_level(v, x.levels.tcov, true),  resistance_at_vts(v, vts - min_rate_window),
        resistance_at_vts(v, vts + min_rate_window),            resistance_at_vts(v, vts - typ_rate_window),
        resistance_at_vts(v, vts + typ_rate_window),            resistance_at_vts(v, vts - max_rate_window),
        resistance_at_vts(v, vts + max_rate_window)};
    const std::array<double, 9> t = toleranced_temps(v.C, r, x.scale, x.beta_shift);
    FigureSet f{};
    f[tf_ltf] = t[0];
    f[tf_t_prohibit] = t[1];
    f[tf_tco] = t[2];
    f[tf_dTdt_min_rate] = rate_of(t[3], t[4]);
    f[tf_dTdt_typ_rate] = rate_of(t[5], t[6]);
    f[tf_dTdt_max_rate] = rate_of(t[7], t[8]);
    f[tf_max_cell_voltage] = max_battery_voltage(v, x.levels.mcv) / v.cells;
    return f;
}

Thresholds toleranced_thresholds(const ToleranceBase& b, const Deviations& d) {
    const Board x = board(b, d);
    const std::array<double, 2> t = toleranced_temps<2>(
        x.v.C, {resistance_at_level(x.v, x.levels.ltf, false), resistance_at_level(x.v, x.levels.tcov, true)},
        x.scale, x.beta_shift);
    return {t[0], t[1]};
}

}  // namespace tempnet
