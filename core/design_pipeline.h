#pragma once
// The one design pipeline: search the cut-off voltage -> check the parameters
// -> design the network -> RT values (the RT form's rounding, or typed ones)
// -> evaluate; then the as-built figures with every resistor at its E96 value.
//
// How to use it:
//   DesignRecord d;  d.C, names; load_parameter_defaults(d); then the entries.
//   DesignResult r = run_design(d);             // RT values as the RT form rounds them
//   DesignResult r = run_design(d, {4600, {}}); // RT1 typed, RT2 rounded
//   r.check.passed       false: r.check.message; only r.search and tcov are set
//   r.record             what the screens and the report show (achieved ltf,
//                        tco and dTdt_typ_rate in place of the entries)
//   r.entered            the user's eight entries
//   r.rt1_calculated ... the network before rounding
//   r.values             the network as evaluated (R1..R3 unrounded, RT as used)
//   r.as_built           every resistor at its E96 value, and what that gives
// For new analyses vary a copy of r.as_built.values (or its levels) and call
// the pure functions of core/network_model.h: divider_levels, ts_voltage,
// temperature_at_level, rate_at, network_figures, max_battery_voltage,
// ts_current. They allocate nothing and read no record.
//
// The guide waits for the user between the steps, so it calls them one by
// one on its record: search_and_check, calculate_network, the RT form
// (closest_e96, then the typed text), evaluate_network, as_built_figures.
#include <optional>

#include "core/design_record.h"
#include "core/evaluation.h"
#include "core/network.h"
#include "core/network_model.h"
#include "core/parameter_check.h"

namespace tempnet {

struct CutoffCheck {
    TcovSearch search;
    ParameterCheck check;
};

// find_tcov, its result into d.tcov, then check_parameters.
CutoffCheck search_and_check(DesignRecord& d);
// Keeps the user's entries (returned) and runs design_network.
DesignParameters calculate_network(DesignRecord& d);
// What the RT form makes of a calculated value: the nearest E96 value shown
// with "%lg" and read back (-1 outside 10 ohms to 1 Mohm).
double rt_form_value(double calculated);

struct AsBuilt {
    NetworkValues values;    // every resistor at its E96 value
    ChipLevels levels;       // from the E96 divider
    NetworkFigures figures;
};

// The evaluated record's network with every resistor on its E96 value:
// R1..R3 (giving the cut-off and MCV pin voltages), RB1/RB2; RT1/RT2 as used
// (the RT form's E96 values, or the values typed in their place).
AsBuilt as_built_figures(const DesignRecord& evaluated);

// RT values typed instead of the RT form's rounding.
struct RtValues {
    std::optional<double> rt1, rt2;
};

struct DesignResult {
    DesignRecord record;
    TcovSearch search;
    ParameterCheck check;
    DesignParameters entered{};
    double rt1_calculated = 0, rt2_calculated = 0;
    NetworkValues values;
    AsBuilt as_built;
    RtValues typed;  // as given to run_design
};

// The whole design from a record holding the thermistor and the entries.
DesignResult run_design(const DesignRecord& chosen, const RtValues& rt = {});

}  // namespace tempnet
