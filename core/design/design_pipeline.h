#pragma once
// The one design pipeline, as a chain of stages; each step takes the stages
// before it and returns a new value, nothing is overwritten:
//
//   Entries   the eight entries as the user gave them (core/design/entries.h)
//   Cutoff    the search for the cut-off voltage, and the entries' range check
//   Network   R1..R3, RT1/RT2 unrounded, RB1/RB2
//   Parts     the values that go on the board (nearest E96, or RT1/RT2 typed)
//   Achieved  thresholds, rates and maximum voltages of the network with R1..R3
//             as calculated and RT1/RT2 as the parts
//   AsBuilt   the same figures with every resistor at its part value
//
// How to use it:
//   DesignResult r = run_design(thermistor, entries);           // RT as the RT form rounds them
//   DesignResult r = run_design(thermistor, entries, {4600, {}}); // RT1 typed, RT2 rounded
//   r.cutoff.check.passed   false: only r.cutoff is set
//   r.record                the historic view the report and the screens read
//                           (achieved ltf, tco and dTdt_typ_rate in place of the entries)
// For new analyses vary a copy of r.as_built.values (or its levels) and call
// the pure functions of core/design/network_model.h: divider_levels, ts_voltage,
// temperature_at_level, rate_at, network_figures, max_battery_voltage,
// ts_current. They allocate nothing and read no record.
//
// Another choice of parts: designed_network(...), then with_parts(r, parts);
// or, keeping the RT form's view in the record, with_board_parts(r, parts)
// (what run_design with a PartChoice does, core/design/part_choice.h).
#include <optional>

#include "core/design/design_record.h"
#include "core/design/entries.h"
#include "core/design/network.h"
#include "core/design/network_model.h"
#include "core/design/parameter_check.h"
#include "core/library/thermistor_library.h"

namespace tempnet {

struct Cutoff {
    TcovSearch search;
    ParameterCheck check;
};

// find_tcov, then check_parameters.
Cutoff search_and_check(const Coefficients& C, const Entries& e);

// RT values typed instead of the RT form's rounding.
struct RtValues {
    std::optional<double> rt1, rt2;
};

// How the parts were chosen.
enum class PartsChoice {
    nearest_e96,    // each value's nearest E96 value, as the RT form shows it
    nearest,        // each value's nearest value of another series
    whole_network,  // chosen together for the whole network (core/design/part_choice.h)
};

// The seven values that go on the board.
struct Parts {
    double r1 = 0, r2 = 0, r3 = 0, rt1 = 0, rt2 = 0, rb1 = 0, rb2 = 0;
    PartsChoice choice = PartsChoice::nearest_e96;
    bool rt1_typed = false, rt2_typed = false;  // RT1/RT2 as typed, not chosen
};

// What the RT form makes of a calculated value: the nearest E96 value shown
// with "%lg" and read back (-1 outside 10 ohms to 1 Mohm).
double rt_form_value(double calculated);
// Every value at rt_form_value, RT1/RT2 as typed where given.
Parts nearest_e96_parts(const Network& n, const RtValues& typed);
// The RT values typed in the parts' place.
RtValues typed_rt(const Parts& p);

struct Achieved {
    NetworkValues values;  // R1..R3 and RB1/RB2 as calculated, RT1/RT2 the parts
    NetworkFigures figures;
};

struct AsBuilt {
    NetworkValues values;    // every resistor at its part value
    ChipLevels levels;       // from the parts' divider
    NetworkFigures figures;
};

struct DesignResult {
    ThermistorEntry thermistor;
    Entries entries{};
    Cutoff cutoff;
    Network network;        // when the check passed
    Parts parts;
    Achieved achieved;
    AsBuilt as_built;
    DesignRecord record;    // the historic view: evaluated_record(*this, entered LTF, TCO)
};

// The thermistor, the cut-off and, when the check passes, the network.
DesignResult designed_network(const ThermistorEntry& t, const Entries& e);
// The design finished with these parts: achieved, as built, the record.
DesignResult with_parts(DesignResult r, const Parts& p);
// A finished design with other parts on the board: parts and as_built are
// these; achieved and the record stay those of the RT form's values, as the
// report and the screens show them.
DesignResult with_board_parts(DesignResult r, const Parts& p);

// The whole design.
DesignResult run_design(const ThermistorEntry& t, const Entries& e, const RtValues& rt = {});
// The same from a record holding the thermistor and the entries.
DesignResult run_design(const DesignRecord& chosen, const RtValues& rt = {});

// The thermistor of a record.
ThermistorEntry thermistor_of(const DesignRecord& d);
// A record holding only a thermistor and its entries, before any design.
DesignRecord chosen_record(const ThermistorEntry& t, const Entries& e);
// The record as the resistor screen shows it: the entries, the cut-off
// voltage and the network before rounding.
DesignRecord network_record(const DesignResult& r);
// The record as the result screen and the report show it: the achieved LTF,
// TCO and typical rate in place of the entries, RT1/RT2 the parts, and the
// report's TS voltage table from table_from to table_to.
DesignRecord evaluated_record(const DesignResult& r, double table_from, double table_to);

}  // namespace tempnet
