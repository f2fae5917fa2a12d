/*
 * Turns an evaluated design into what a schematic draws: eight parts with the nets each joins, the
 * pin voltages as built, and the thermistor's R25 and beta. The record overload rebuilds a
 * DesignResult from an evaluated record, then draws it through the same path. ohms_text formats
 * resistances with a k or M prefix.
 */
#include "core/design/network_parts.h"

#include <cmath>

#include "core/text/number_format.h"

namespace tempnet {

const char* net_name(Net n) {
    switch (n) {
    case Net::vcc: return "Vcc";
    case Net::mcv: return "MCV pin";
    case Net::tco: return "TCO pin";
    case Net::vss: return "Vss";
    case Net::ts: return "TS pin";
    case Net::battery: return "the battery";
    case Net::bat: return "the bat input";
    case Net::sns: return "the SNS input";
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to Net.
    return "";
}

namespace {

NetworkPart between(const std::string& ref, double ohms, Net from, Net to) {
    return {ref, ohms, from, to, std::string(net_name(from)) + " - " + net_name(to)};
}

}  // namespace

NetworkDrawing network_drawing(const DesignResult& r) {
    const AsBuilt& a = r.as_built;
    const NetworkValues& v = a.values;
    NetworkDrawing d;
    // The pin on the upper tap sets R1's far end and both ends of R2. With tco_upper, R1 runs Vcc
    // - TCO pin and R2 runs TCO pin - MCV pin.
    const Net upper = v.tco_upper ? Net::tco : Net::mcv;
    const Net lower = v.tco_upper ? Net::mcv : Net::tco;
    // The list order is the order the parts list shows. The NTC's ohms are its resistance at 25
    // degrees C, not at any threshold.
    d.parts = {between("R1", v.r1, Net::vcc, upper),
               between("R2", v.r2, upper, lower),
               between("R3", v.r3, lower, Net::vss),
               {"RT1", v.rt1, Net::vcc, Net::ts, "in series with the thermistor"},
               {"RT2", v.rt2, Net::ts, Net::sns, "in parallel with the thermistor"},
               {"NTC", thermistor_res(v.C, 25), Net::ts, Net::sns, "the thermistor, TS pin - the SNS input"},
               between("RB1", v.rb1, Net::battery, Net::bat),
               between("RB2", v.rb2, Net::bat, Net::sns)};
    PinVoltages& p = d.pins;
    p.vcc = v.vcc;
    p.vsns = v.vsns;
    p.mcv = a.levels.mcv;
    p.tcov = a.levels.tcov;
    p.tco_upper = v.tco_upper;
    p.ts_ltf = a.levels.ltf;
    p.ts_prohibit = a.levels.prohibit;
    // The cut-off level fills both tcov and ts_cutoff, so the two always agree.
    p.ts_cutoff = a.levels.tcov;
    p.max_battery = a.figures.max_battery_voltage;
    d.r25 = thermistor_res(v.C, 25);
    d.beta = beta_25_85(v.C);
    d.cells = v.cells;
    d.maker_name = r.thermistor.maker_name;
    d.part_name = r.thermistor.part_name;
    return d;
}

NetworkDrawing network_drawing(const DesignRecord& evaluated) {
    // The record's network, RT1/RT2 as used and the others at their E96 values.
    DesignResult r;
    r.thermistor = thermistor_of(evaluated);
    r.entries = entries_of(evaluated);
    const NetworkValues v = network_values(evaluated);
    // Positional, in the order of Network's fields: r1, r2, r3, tco_upper, rt1, rt2, rb1, rb2.
    r.network = {v.r1, v.r2, v.r3, v.tco_upper, v.rt1, v.rt2, v.rb1, v.rb2};
    r.record = evaluated;
    return network_drawing(with_board_parts(r, nearest_e96_parts(r.network, {v.rt1, v.rt2})));
}

// The prefix is chosen from the magnitude but applied to the signed value, so -2200 gets a k
// prefix. NaN and infinities give "no value".
std::string ohms_text(double ohms, int digits) {
    if (!std::isfinite(ohms)) return "no value";
    const double a = std::fabs(ohms);
    if (a >= 1e6) return format_g(ohms / 1e6, digits) + " M\u03A9";
    if (a >= 1e3) return format_g(ohms / 1e3, digits) + " k\u03A9";
    return format_g(ohms, digits) + " \u03A9";
}

}  // namespace tempnet
