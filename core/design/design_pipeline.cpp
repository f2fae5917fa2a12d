/*
 * Builds one design as a chain of values. search_and_check finds the cut-off voltage and
 * range-checks the entries, and design_network runs only when that check passes. Parts are then
 * picked, and achieved, as_built and the record are derived from them. Each stage function takes a
 * DesignResult by value and returns it filled further, so a caller can keep an earlier stage and
 * redo only the later ones, as with_parts and with_board_parts do after designed_network.
 */
#include "core/design/design_pipeline.h"

#include <utility>

#include "core/model/e96.h"
#include "core/text/number_format.h"

namespace tempnet {

Cutoff search_and_check(const Coefficients& C, const Entries& e) {
    return {find_tcov(C, e), check_parameters(e)};
}

// Rounds to the nearest E96 value, prints it with format_lg and parses the text back, so the
// result is the decimal the RT form displays.
double rt_form_value(double calculated) {
    const std::string shown = format_lg(closest_e96(calculated));
    double value = 0;
    scan_double(shown.data(), shown.data() + shown.size(), value);
    return value;
}

Parts nearest_e96_parts(const Network& n, const RtValues& typed) {
    Parts p;
    // As the RT form would show them: 3570, not 35.7 * 100.
    p.r1 = rt_form_value(n.r1);
    p.r2 = rt_form_value(n.r2);
    p.r3 = rt_form_value(n.r3);
    // A typed RT value goes on the board unrounded; only untyped ones pass through rt_form_value,
    // and the flags set below let typed_rt recover which.
    p.rt1 = typed.rt1 ? *typed.rt1 : rt_form_value(n.rt1);
    p.rt2 = typed.rt2 ? *typed.rt2 : rt_form_value(n.rt2);
    p.rb1 = rt_form_value(n.rb1);
    p.rb2 = rt_form_value(n.rb2);
    p.rt1_typed = typed.rt1.has_value();
    p.rt2_typed = typed.rt2.has_value();
    return p;
}

// Only flagged values come back, so rerunning a design with this keeps the typed RT values and
// rounds the others afresh.
RtValues typed_rt(const Parts& p) {
    RtValues rt;
    if (p.rt1_typed) rt.rt1 = p.rt1;
    if (p.rt2_typed) rt.rt2 = p.rt2;
    return rt;
}

namespace {

NetworkValues values_of(const DesignResult& r, const Network& n, double rt1, double rt2) {
    NetworkValues v;
    v.C = r.thermistor.C;
    v.vcc = r.entries.vcc;
    v.vsns = r.entries.vsns;
    v.r1 = n.r1;
    v.r2 = n.r2;
    v.r3 = n.r3;
    v.tco_upper = n.tco_upper;
    v.rt1 = rt1;
    v.rt2 = rt2;
    v.rb1 = n.rb1;
    v.rb2 = n.rb2;
    v.cells = r.entries.cells;
    v.t_typ = r.entries.t_typ;
    return v;
}

Achieved achieved(const DesignResult& r) {
    Achieved a;
    // R1..R3 and RB1/RB2 stay as calculated; only RT1/RT2 are the parts.
    a.values = values_of(r, r.network, r.parts.rt1, r.parts.rt2);
    // The levels of the searched cut-off voltage; the MCV pin as entered.
    a.figures = network_figures(a.values, levels_with_tcov(r.cutoff.search.tcov, r.entries.vmcv));
    return a;
}

AsBuilt as_built(const DesignResult& r) {
    const Parts& p = r.parts;
    // The copy keeps the network's other fields, such as tco_upper, while each resistor below
    // takes its part value.
    Network on_board = r.network;
    on_board.r1 = p.r1;
    on_board.r2 = p.r2;
    on_board.r3 = p.r3;
    on_board.rb1 = p.rb1;
    on_board.rb2 = p.rb2;
    AsBuilt a;
    a.values = values_of(r, on_board, p.rt1, p.rt2);
    // Unlike achieved, the levels come from the divider of the part values, so the rounding of
    // R1..R3 shows in the thresholds.
    a.levels = divider_levels(a.values);
    a.figures = network_figures(a.values, a.levels);
    return a;
}

// Set even when the check fails, so a failed design still has the thermistor, entries and searched
// cut-off voltage in its record.
DesignRecord base_record(const DesignResult& r) {
    DesignRecord d = chosen_record(r.thermistor, r.entries);
    d.tcov = r.cutoff.search.tcov;
    return d;
}

}  // namespace

DesignResult designed_network(const ThermistorEntry& t, const Entries& e) {
    DesignResult r;
    r.thermistor = t;
    r.entries = e;
    r.cutoff = search_and_check(t.C, e);
    if (r.cutoff.check.passed) r.network = design_network(t.C, e, r.cutoff.search.tcov);
    r.record = base_record(r);
    return r;
}

DesignResult with_parts(DesignResult r, const Parts& p) {
    r.parts = p;
    r.achieved = achieved(r);
    r.as_built = as_built(r);
    r.record = evaluated_record(r, r.entries.ltf, r.entries.tco);
    return r;
}

DesignResult with_board_parts(DesignResult r, const Parts& p) {
    r.parts = p;
    r.as_built = as_built(r);
    return r;
}

DesignResult run_design(const ThermistorEntry& t, const Entries& e, const RtValues& rt) {
    DesignResult r = designed_network(t, e);
    // A failed check returns here with parts, achieved and as_built left at their defaults.
    if (!r.cutoff.check.passed) return r;
    const Parts p = nearest_e96_parts(r.network, rt);
    return with_parts(std::move(r), p);
}

DesignResult run_design(const DesignRecord& chosen, const RtValues& rt) {
    return run_design(thermistor_of(chosen), entries_of(chosen), rt);
}

ThermistorEntry thermistor_of(const DesignRecord& d) { return {d.C, d.maker_name, d.part_name}; }

DesignRecord chosen_record(const ThermistorEntry& t, const Entries& e) {
    DesignRecord d;
    d.C = t.C;
    d.maker_name = t.maker_name;
    d.part_name = t.part_name;
    put_entries(d, e);
    return d;
}

DesignRecord network_record(const DesignResult& r) {
    DesignRecord d = base_record(r);
    const Network& n = r.network;
    d.r1 = n.r1;
    d.r2 = n.r2;
    d.r3 = n.r3;
    d.upper_pin = upper_pin(n);
    d.lower_pin = lower_pin(n);
    d.rt1 = n.rt1;
    d.rt2 = n.rt2;
    d.rb1 = n.rb1;
    d.rb2 = n.rb2;
    return d;
}

// Starts from the unrounded network record, then overwrites ltf, tco and dTdt_typ_rate with the
// achieved figures; entries_of on such a record gives those achieved values, not the entered ones.
DesignRecord evaluated_record(const DesignResult& r, double table_from, double table_to) {
    DesignRecord d = network_record(r);
    const NetworkFigures& f = r.achieved.figures;
    d.rt1 = r.parts.rt1;
    d.rt2 = r.parts.rt2;
    d.ltf = f.ltf;
    d.tco = f.tco;
    d.t_prohibit = f.t_prohibit;
    d.dTdt_min_rate = f.dTdt_min_rate;
    d.dTdt_typ_rate = f.dTdt_typ_rate;
    d.dTdt_max_rate = f.dTdt_max_rate;
    d.vts_t_from = table_from;
    d.vts_t_to = table_to;
    return d;
}

}  // namespace tempnet
