#pragma once
// The eight entries of a design, as the user gives them.

namespace tempnet {

struct Entries {
    double vcc = 0;            // supply voltage, V
    double vsns = 0;           // SNS pin voltage while charging, V
    double ltf = 0;            // low temperature fault, degrees C
    double tco = 0;            // high temperature cut-off, degrees C
    double t_typ = 0;          // temperature of the wanted sensitivity, degrees C
    double dTdt_typ_rate = 0;  // sensitivity, degrees C per minute
    double vmcv = 0;           // maximum cell voltage, V
    double cells = 0;          // cells per battery, fractions allowed
};

// The defaults, written each time a thermistor is chosen: 5 V supply,
// 0.235 V on SNS (switch-mode), LTF 10 and TCO 50 degrees C, 1.0 degrees
// C/minute at 30 degrees C, 1.8 V per cell, 4 cells.
inline constexpr Entries default_entries{5.0, 0.235, 10, 50, 30, 1.0, 1.8, 4};

}  // namespace tempnet
