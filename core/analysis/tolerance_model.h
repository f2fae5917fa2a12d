#pragma once
// The network of a design with its parts off their values: twelve independent
// relative deviations acting on the as-built network, and what the network
// then achieves. Pure functions over plain values, called in the tolerance
// analyses' loops.
//
//   R1..R3, RT1, RT2, RB1, RB2   each resistor x (1 + d)
//   R25                          the thermistor's resistance x (1 + d) at every temperature
//   beta                         the thermistor's resistance x exp(beta * d * (1/(T+273) - 1/298))
//   vcc                          vcc x (1 + d)
//   ltf_level, tcov_level        the LTF level 2.0 V and the divider's cut-off level x (1 + d)
#include <array>
#include <string_view>
#include <vector>

#include "core/design/design_pipeline.h"
#include "core/design/network_model.h"

namespace tempnet {

enum ToleranceVariable { tv_r1, tv_r2, tv_r3, tv_rt1, tv_rt2, tv_rb1, tv_rb2, tv_r25, tv_beta, tv_vcc,
                         tv_ltf_level, tv_tcov_level };
inline constexpr int tolerance_variable_count = 12;
// "R1" ... "RB2", "R25", "beta", "vcc", "ltf_level", "tcov_level".
std::string_view tolerance_variable_name(int variable);

// One relative deviation per variable (0.01 is +1 %).
using Deviations = std::array<double, tolerance_variable_count>;

// Corner `mask` of the active variables: bit j set puts variable j at +.
Deviations corner(const Deviations& tolerances, const std::vector<int>& active, unsigned long mask);

// The thermistor's resistance factor for a B constant moved by beta_shift
// (beta x its deviation): exp(beta_shift * (1/(T+273) - 1/298)), 1 at 25 degrees C.
double beta_factor(double beta_shift, double t);

// Tolerances in percent, as the user enters them.
struct Tolerances {
    double resistor = 1;  // every resistor
    double r25 = 1;
    double beta = 1;
    double vcc = 0;
    double ref = 0;       // the chip's two comparison levels
};

// Each variable's tolerance as a relative deviation (1 % -> 0.01).
Deviations variable_tolerances(const Tolerances& t);

// The figures a toleranced board is judged by, in this order.
enum ToleranceFigure { tf_ltf, tf_t_prohibit, tf_tco, tf_dTdt_min_rate, tf_dTdt_typ_rate, tf_dTdt_max_rate,
                       tf_max_cell_voltage };
inline constexpr int tolerance_figure_count = 7;
// "ltf", "t_prohibit", "tco", "dTdt_min_rate", ..., "max_cell_voltage".
std::string_view tolerance_figure_name(int figure);
using FigureSet = std::array<double, tolerance_figure_count>;

// The nominal board the deviations act on, with what the loops reuse.
struct ToleranceBase {
    NetworkValues values;  // as built; RT1/RT2 as used (typed ones as typed)
    double beta = 0;       // B25/85 of the thermistor
    double r_typ = 0;      // the model's resistance at t_typ
    double ltf_target = 0, tco_target = 0;    // the entered thresholds
    double rt1_calculated = 0, rt2_calculated = 0;  // the network before rounding
};

// From a design whose check passed.
ToleranceBase tolerance_base(const DesignResult& r);
// The same board with other RT1/RT2.
ToleranceBase with_rt(ToleranceBase b, double rt1, double rt2);

// Everything the board with these deviations achieves. With every deviation
// 0 these are the as-built figures, to the last digit.
FigureSet toleranced_figures(const ToleranceBase& b, const Deviations& d);

struct Thresholds {
    double ltf = 0, tco = 0;
};
// Only the achieved LTF and TCO (the pair search needs no more).
Thresholds toleranced_thresholds(const ToleranceBase& b, const Deviations& d);

// Temperature in degrees C at which the toleranced thermistor has resistance
// r: scale = 1 + dR25, beta_shift = beta * eps_B. Solved to far below 1e-6
// degrees C when beta_shift is not 0.
double toleranced_thermistor_temp(const Coefficients& C, double r, double scale, double beta_shift);

}  // namespace tempnet
