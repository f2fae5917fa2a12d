#pragma once
// The charger's sense network as plain values, and what it does at a
// temperature: TS voltage, the chip's levels, the temperatures where the TS
// voltage meets them, dT/dt rates, the battery divider's limit and currents.
// Pure functions, no record: tolerance runs and plots call them in loops.
#include "core/model/thermistor_model.h"

namespace tempnet {

// The chip's low-temperature fault level on TS, not charging, V.
inline constexpr double ltf_level = 2.0;
// The charge prohibition level lies this share of the way from the cut-off
// voltage up to the LTF level.
inline constexpr double prohibit_fraction = 0.125;
// The threshold divider R1 + R2 + R3, ohms.
inline constexpr double divider_total = 100000;

// The dT/dt windows, +-V around the TS voltage at t_typ while charging: the
// minimum, typical and maximum rates (the tcov search aims the typical one).
inline constexpr double min_rate_window = 0.006;
inline constexpr double typ_rate_window = 0.008;
inline constexpr double max_rate_window = 0.010;
// A window's temperature span times 60 over 68 is the rate in degrees C per
// minute, the application note's scale.
inline constexpr double rate_scale_times = 60;
inline constexpr double rate_scale_over = 68;

struct NetworkValues {
    Coefficients C{};
    double vcc = 0, vsns = 0;            // supply and SNS pin voltage while charging, V
    double r1 = 0, r2 = 0, r3 = 0;       // threshold divider, ohms
    bool tco_upper = false;              // TCO pin between R1 and R2 (else the MCV pin is)
    double rt1 = 0, rt2 = 0;             // RT1 in series, RT2 in parallel with the thermistor
    double rb1 = 0, rb2 = 0;             // battery divider
    double cells = 0;
    double t_typ = 0;                    // temperature of the dT/dt rates, degrees C
};

// TS voltage levels the chip compares with, V.
struct ChipLevels {
    double ltf = ltf_level;  // not charging
    double tcov = 0;         // temperature cut-off, while charging
    double prohibit = 0;     // charge prohibition, not charging
    double mcv = 0;          // MCV pin voltage
};

// One eighth of the way from the cut-off voltage up to the LTF level.
double prohibit_level(double tcov, double ltf = ltf_level);
// The TCO and MCV pin voltages that R1..R3 give; prohibit from that tcov.
ChipLevels divider_levels(const NetworkValues& v);
// The levels with a given cut-off voltage and MCV pin voltage.
ChipLevels levels_with_tcov(double tcov, double mcv);

// The supply of the TS network: vcc - vsns while charging, vcc otherwise.
double ts_supply(const NetworkValues& v, bool charging);
// TS voltage at t degrees C.
double ts_voltage(const NetworkValues& v, double t, bool charging);
// TS voltage with the thermistor at resistance r, ohms.
double ts_voltage_at_resistance(const NetworkValues& v, double r, bool charging);
// The share of the TS supply on TS with the thermistor at r (the report's
// table multiplies the supply by it; its last digits differ from ts_voltage's).
double ts_fraction(const NetworkValues& v, double r);
// Current through RT1 and the thermistor pair at t degrees C, A.
double ts_current(const NetworkValues& v, double t, bool charging);
// Temperature at which the TS voltage reaches `level` (the evaluation's formula).
double temperature_at_level(const NetworkValues& v, double level, bool charging);
// Temperature at which the TS voltage while charging is `vts` (the rate's formula).
double temperature_at_vts(const NetworkValues& v, double vts);
// The thermistor resistances behind those two temperatures, ohms.
double resistance_at_level(const NetworkValues& v, double level, bool charging);
double resistance_at_vts(const NetworkValues& v, double vts);
// A rate in degrees C per minute from the temperatures at the low and high
// ends of its window.
double rate_of(double t_low_end, double t_high_end);
// dT/dt rate at t_typ for a window of +-dv volts, degrees C per minute.
double rate_at(const NetworkValues& v, double dv);

// RT1, RT2 putting 2.0 V (not charging) at ltf and v (charging) at tco.
struct RtSolution {
    double rt1 = 0, rt2 = 0;
};
RtSolution solve_rt_values(const Coefficients& C, double vcc, double vsns, double ltf, double tco, double v);

// Everything a network achieves against a set of levels.
struct NetworkFigures {
    double ltf = 0, t_prohibit = 0, tco = 0;                          // degrees C
    double dTdt_min_rate = 0, dTdt_typ_rate = 0, dTdt_max_rate = 0;   // degrees C/min
    double tcov = 0;                                                  // V
    double mcv_pin = 0;                                               // V
    double max_battery_voltage = 0, max_cell_voltage = 0;             // V
};
NetworkFigures network_figures(const NetworkValues& v, const ChipLevels& levels);

// The battery voltage at which the BAT input (RB1/RB2 divider) reaches the MCV pin.
double max_battery_voltage(const NetworkValues& v, double mcv_pin);

}  // namespace tempnet
