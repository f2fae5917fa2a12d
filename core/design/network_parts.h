#pragma once
// The sense network as a list of parts with their connections, and the
// voltages at the chip's pins: what the schematic (SVG and the guide's
// screen) and the design sheet's parts list draw from. The connections are
// those the resistor and result screens list.
#include <string>
#include <vector>

#include "core/design/design_pipeline.h"

namespace tempnet {

// The nets of the network.
enum class Net { vcc, mcv, tco, vss, ts, battery, bat, sns };
// "Vcc", "MCV pin", "TCO pin", "Vss", "TS pin", "the battery", "the bat input", "the SNS input".
const char* net_name(Net n);

struct NetworkPart {
    std::string ref;         // "R1" ... "RB2", "NTC"
    double ohms = 0;         // as built (the NTC: R25)
    Net from = Net::vcc, to = Net::vss;
    std::string connection;  // as the screens say it: "Vcc - MCV pin", "in series with the thermistor"
};

// The voltages at the pins the network sets, as built.
struct PinVoltages {
    double vcc = 0, vsns = 0;         // the supply, and SNS while charging
    double mcv = 0, tcov = 0;         // the MCV and TCO pins
    bool tco_upper = false;           // TCO between R1 and R2
    double ts_ltf = 0, ts_prohibit = 0, ts_cutoff = 0;  // TS at the three thresholds
    double max_battery = 0;           // the battery voltage at which BAT reaches MCV
};

// Everything a schematic shows of one design.
struct NetworkDrawing {
    std::vector<NetworkPart> parts;   // R1, R2, R3, RT1, RT2, NTC, RB1, RB2
    PinVoltages pins;
    double r25 = 0, beta = 0;         // the thermistor, ohms and kelvin
    double cells = 0;
    std::string maker_name, part_name;
};

// The as-built network of an evaluated design.
NetworkDrawing network_drawing(const DesignResult& r);
// The same from the guide's evaluated record (RT1/RT2 as used).
NetworkDrawing network_drawing(const DesignRecord& evaluated);

// Ohms for people: "63.4 k\u03A9", "562 k\u03A9", "47 \u03A9", "1.2 M\u03A9" (`digits` significant digits at most).
std::string ohms_text(double ohms, int digits = 6);

}  // namespace tempnet
