#pragma once
// The one record of the current design: thermistor, parameters, results.
#include <string>

#include "core/thermistor_model.h"

namespace tempnet {

// The eight parameters the user enters; kept apart so the design sequence
// can restore the user's entries after an evaluation overwrote some.
struct DesignParameters {
    double vcc = 0, vsns = 0, ltf = 0, tco = 0, t_typ = 0, dTdt_typ_rate = 0, vmcv = 0, cells = 0;
};

struct DesignRecord {
    Coefficients C{};
    std::string maker_name;
    std::string part_name;

    double vcc = 0;            // supply voltage, V
    double vsns = 0;           // SNS pin voltage while charging, V
    double ltf = 0;            // low temperature fault, degrees C
    double tco = 0;            // high temperature cut-off, degrees C
    double t_typ = 0;          // temperature of the wanted sensitivity, degrees C
    double dTdt_typ_rate = 0;  // sensitivity, degrees C per minute
    double vmcv = 0;           // maximum cell voltage, V
    double cells = 0;          // cells per battery, fractions allowed

    double tcov = 0;           // temperature cut-off voltage, V
    double r1 = 0, r2 = 0, r3 = 0;
    std::string upper_pin, lower_pin;  // "MCV" or "TCO"
    double rt1 = 0, rt2 = 0;
    double rb1 = 0, rb2 = 0;
    double t_prohibit = 0;
    double dTdt_min_rate = 0, dTdt_max_rate = 0;
    double vts_t_from = 0, vts_t_to = 0;
};

// The parameters' defaults: 5 V supply, 0.235 V on SNS (switch-mode), LTF
// 10 and TCO 50 degrees C, 1.0 degrees C/minute at 30 degrees C, 1.8 V per
// cell, 4 cells.
inline constexpr DesignParameters default_parameters{5.0, 0.235, 10, 50, 30, 1.0, 1.8, 4};

inline DesignParameters saved_parameters(const DesignRecord& d) {
    return {d.vcc, d.vsns, d.ltf, d.tco, d.t_typ, d.dTdt_typ_rate, d.vmcv, d.cells};
}

inline void restore_parameters(DesignRecord& d, const DesignParameters& p) {
    d.vcc = p.vcc;
    d.vsns = p.vsns;
    d.ltf = p.ltf;
    d.tco = p.tco;
    d.t_typ = p.t_typ;
    d.dTdt_typ_rate = p.dTdt_typ_rate;
    d.vmcv = p.vmcv;
    d.cells = p.cells;
}

// Written each time a thermistor is chosen.
inline void load_parameter_defaults(DesignRecord& d) { restore_parameters(d, default_parameters); }

}  // namespace tempnet
