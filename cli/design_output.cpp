/*
 * Turns a finished design into the command line's outputs: a JSON document, the as-built text
 * section, the TS voltage table as CSV and the plot as SVG. design_json fills one ordered JSON
 * document through JsonOut, whose at/put walk dotted paths and turn numbers that are not finite
 * into null while noting where each one was. The put_* helpers run in a fixed order, so the keys
 * come out in that order, and the "nonfinite" list is added last so it holds every value put
 * before it. All JSON text passes through dump, so bytes that are not UTF-8 are replaced and the
 * text is made terminal-safe.
 */
#include "cli/design_output.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/output/design_sheet.h"
#include "cli/cli_text.h"
#include "core/text/number_format.h"
#include "core/output/plot_svg.h"
#include "core/analysis/tolerance_band.h"
#include "core/output/vts_table.h"
#include "cli/self_heating_output.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;

// An indent of -1 gives nlohmann's compact one-line form, which json_string relies on; 2 gives the
// indented document.
std::string dump(const Json& j, int indent) {
    // Bytes that are not UTF-8 become U+FFFD rather than an exception.
    return terminal_safe_json(j.dump(indent, ' ', false, Json::error_handler_t::replace));
}

// The document being written. Numbers go in as they are (null when not
// finite); the places of the ones that are not finite are collected for the
// "nonfinite" list.
struct JsonOut {
    Json doc;
    std::vector<std::pair<std::string, std::string>> nonfinite;  // field, reason

    // The JSON value for x, or null; the reason goes into `nonfinite` in call order, so -inf at
    // "rates.max" adds ("rates.max", "negative infinity").
    Json value(const std::string& where, double x) {
        if (std::isfinite(x)) return x;
        nonfinite.emplace_back(where, std::isnan(x) ? "not a number" : x > 0 ? "positive infinity" : "negative infinity");
        return nullptr;
    }

    // The number at a dotted path of objects, "thresholds.ltf.entered".
    void put(const std::string& path, double x) { at(path) = value(path, x); }

    // Splits the path at each dot and steps in with operator[], which makes the missing objects;
    // for "thresholds.ltf.entered" it visits "thresholds", then "ltf", then "entered". The last
    // segment has no dot, so substr(from, npos - from) takes the rest. Bracketed names such as
    // "record.C[0]" are only labels for `value`, never paths given here.
    Json& at(const std::string& path) {
        Json* j = &doc;
        for (std::size_t from = 0;;) {
            const std::size_t dot = path.find('.', from);
            j = &(*j)[path.substr(from, dot - from)];
            if (dot == std::string::npos) return *j;
            from = dot + 1;
        }
    }
};

// Which parts the as-built figures are of.
Json parts_json(const tempnet::PartChoice& c) {
    // rt_criterion is only one of two words, chosen by worst_case.
    return {{"pick", tempnet::pick_name(c.pick)},
            {"series", tempnet::series_name(c.series)},
            {"rt_criterion", c.worst_case ? "worst case" : "nominal"},
            {"description", tempnet::parts_description(c)}};
}

void put_record(JsonOut& out, const tempnet::DesignRecord& d) {
    // C is made an array first and then gets its three coefficients in order; the "[i]" label only
    // names the place in the nonfinite list.
    Json& coefficients = out.at("record.C") = Json::array();
    for (std::size_t i = 0; i < 3; ++i) coefficients.push_back(out.value("record.C[" + std::to_string(i) + "]", d.C[i]));
    out.at("record.maker_name") = d.maker_name;
    out.at("record.part_name") = d.part_name;
    // The record's entered fields, written in this order after the names; the pins and then the
    // results follow.
    const std::pair<const char*, double> fields[] = {
        {"vcc", d.vcc}, {"vsns", d.vsns}, {"ltf", d.ltf}, {"tco", d.tco}, {"t_typ", d.t_typ},
        {"dTdt_typ_rate", d.dTdt_typ_rate}, {"vmcv", d.vmcv}, {"cells", d.cells}, {"tcov", d.tcov},
        {"r1", d.r1}, {"r2", d.r2}, {"r3", d.r3}};
    for (const auto& [name, value] : fields) out.put(std::string("record.") + name, value);
    out.at("record.upper_pin") = d.upper_pin;
    out.at("record.lower_pin") = d.lower_pin;
    const std::pair<const char*, double> results[] = {
        {"rt1", d.rt1}, {"rt2", d.rt2}, {"rb1", d.rb1}, {"rb2", d.rb2}, {"t_prohibit", d.t_prohibit},
        {"dTdt_min_rate", d.dTdt_min_rate}, {"dTdt_max_rate", d.dTdt_max_rate},
        {"vts_t_from", d.vts_t_from}, {"vts_t_to", d.vts_t_to}};
    for (const auto& [name, value] : results) out.put(std::string("record.") + name, value);
}

// e96 is -1 where a value lies outside 10 ohms to 1 Mohm, as the guide shows it.
void put_resistors(JsonOut& out, const tempnet::DesignResult& r) {
    const tempnet::Network& n = r.network;
    // Only RT1 and RT2 carry a "used" value, taken from the record, so only those two objects get
    // a "used" key.
    const struct {
        const char* name;
        double calculated;
        std::optional<double> used;
    } resistors[] = {{"R1", n.r1, {}},  {"R2", n.r2, {}},  {"R3", n.r3, {}},        {"RT1", n.rt1, r.record.rt1},
                     {"RT2", n.rt2, r.record.rt2}, {"RB1", n.rb1, {}}, {"RB2", n.rb2, {}}};
    for (const auto& x : resistors) {
        const std::string where = std::string("resistors.") + x.name + ".";
        out.put(where + "calculated", x.calculated);
        out.put(where + "e96", tempnet::rt_form_value(x.calculated));
        if (x.used) out.put(where + "used", *x.used);
    }
}

void put_thresholds_and_rates(JsonOut& out, const tempnet::DesignResult& r) {
    const tempnet::Entries& e = r.entries;
    const tempnet::NetworkFigures& a = r.achieved.figures;
    out.put("thresholds.ltf.entered", e.ltf);
    out.put("thresholds.ltf.achieved", a.ltf);
    out.put("thresholds.tco.entered", e.tco);
    out.put("thresholds.tco.achieved", a.tco);
    out.put("thresholds.t_prohibit.achieved", a.t_prohibit);
    // tcov comes from the cutoff search, not from the achieved figures like the thresholds above.
    out.put("thresholds.tcov.achieved", r.cutoff.search.tcov);
    out.put("rates.t_typ", e.t_typ);
    out.put("rates.entered", e.dTdt_typ_rate);
    out.put("rates.min", a.dTdt_min_rate);
    out.put("rates.typ", a.dTdt_typ_rate);
    out.put("rates.max", a.dTdt_max_rate);
}

void put_as_built(JsonOut& out, const tempnet::AsBuilt& a, const tempnet::PartChoice& choice,
                  const std::optional<tempnet::SelfHeating>& heating) {
    // The part choice goes first, so a reader knows which parts the figures below belong to.
    out.at("as_built.parts") = parts_json(choice);
    const std::pair<const char*, double> parts[] = {
        {"R1", a.values.r1}, {"R2", a.values.r2}, {"R3", a.values.r3}, {"RT1", a.values.rt1},
        {"RT2", a.values.rt2}, {"RB1", a.values.rb1}, {"RB2", a.values.rb2}};
    for (const auto& [name, value] : parts) out.put(std::string("as_built.resistors.") + name, value);
    // With heating, the temperatures and rates are shifted by self_heated; the resistor values and
    // the levels stay as built in either case.
    const tempnet::NetworkFigures f = heating ? tempnet::self_heated(a.figures, *heating) : a.figures;
    const std::pair<const char*, double> figures[] = {
        {"tcov", f.tcov}, {"mcv_pin", f.mcv_pin}, {"max_battery_voltage", f.max_battery_voltage},
        {"max_cell_voltage", f.max_cell_voltage}, {"ltf", f.ltf}, {"t_prohibit", f.t_prohibit}, {"tco", f.tco},
        {"rates.min", f.dTdt_min_rate}, {"rates.typ", f.dTdt_typ_rate}, {"rates.max", f.dTdt_max_rate},
        {"levels.ltf", a.levels.ltf}, {"levels.tcov", a.levels.tcov}, {"levels.prohibit", a.levels.prohibit}};
    for (const auto& [name, value] : figures) out.put(std::string("as_built.") + name, value);
}

// The levels the evaluation compares with, as the result screen and the report use them.
void put_levels(JsonOut& out, const tempnet::DesignResult& r) {
    // Built from the searched tcov and the entered vmcv, so these are the levels the result is
    // checked against, not the as-built levels.
    const tempnet::ChipLevels levels = tempnet::levels_with_tcov(r.cutoff.search.tcov, r.entries.vmcv);
    out.put("levels.ltf", levels.ltf);
    out.put("levels.tcov", levels.tcov);
    out.put("levels.prohibit", levels.prohibit);
}

// The report's table with the current the network draws at each row, in microamperes.
void put_vts_table(JsonOut& out, const tempnet::DesignResult& r) {
    // The row index is rows.size() before each push, so labels run vts_table[0], vts_table[1], and
    // so on.
    Json& rows = out.at("vts_table") = Json::array();
    for (const tempnet::VtsRow& row : tempnet::vts_table(r.record)) {
        const std::string where = "vts_table[" + std::to_string(rows.size()) + "].";
        Json one;
        const auto cell = [&](const char* name, double x) { one[name] = out.value(where + name, x); };
        cell("t", row.t);
        cell("charging", row.charging);
        cell("not_charging", row.not_charging);
        // ts_current is multiplied by 1e6, so 2.5e-5 A is written as 25; true means charging,
        // false means not charging.
        cell("current_charging_uA", tempnet::ts_current(r.achieved.values, row.t, true) * 1e6);
        cell("current_not_charging_uA", tempnet::ts_current(r.achieved.values, row.t, false) * 1e6);
        rows.push_back(one);
    }
}

// The value is set to null here directly, not through out.value, so a finding never adds to the
// nonfinite list.
void put_diagnosis(JsonOut& out, const std::vector<tempnet::Finding>& findings) {
    Json& list = out.at("diagnosis") = Json::array();
    for (const tempnet::Finding& finding : findings) {
        Json one;
        one["code"] = std::string(tempnet::code_text(finding.code));
        one["unusable"] = finding.unusable;
        one["quantity"] = finding.quantity;
        // A quantity without a value is what the finding is about, not a fault of the output.
        one["value"] = std::isfinite(finding.value) ? Json(finding.value) : Json(nullptr);
        one["why"] = finding.why;
        // An empty what_works is written as null, not as "".
        one["what_works"] = finding.what_works.empty() ? Json(nullptr) : Json(finding.what_works);
        list.push_back(one);
    }
}

}  // namespace

// Wrapping the text in a JSON string and dumping it compactly gives one quoted, escaped literal,
// for example a"b becomes "a\"b".
std::string json_string(std::string_view text) { return dump(Json(std::string(text)), -1); }

// Sections are written in call order: thermistor, record, resistors, thresholds and rates,
// as_built, self_heating, levels, vts_table, warnings, diagnosis, and nonfinite last.
std::string design_json(const DesignRun& run, const std::optional<tempnet::SelfHeating>& heating) {
    const tempnet::DesignResult& r = run.design;
    JsonOut out;
    // The row number when the thermistor came from the library; otherwise null.
    out.doc["thermistor"] = run.row ? Json(run.row) : Json(nullptr);  // null: a design file's thermistor
    put_record(out, r.record);
    put_resistors(out, r);
    put_thresholds_and_rates(out, r);
    put_as_built(out, r.as_built, run.parts, heating);
    // The unshifted as-built figures are passed as "before", so the object shows each threshold
    // without and with the heating.
    if (heating) out.doc["self_heating"] = self_heating_json(*heating, r.as_built.figures);
    put_levels(out, r);
    put_vts_table(out, r);
    out.doc["warnings"] = run.warnings;
    put_diagnosis(out, run.diagnosis);
    Json nonfinite = Json::array();
    for (const auto& [field, reason] : out.nonfinite) nonfinite.push_back({{"field", field}, {"reason", reason}});
    out.doc["nonfinite"] = nonfinite;
    // A trailing newline, so the output ends a line.
    return dump(out.doc, 2) + "\n";
}

// Always the unshifted figures; each value is formatted with format_lg after its label.
std::string as_built_text(const tempnet::AsBuilt& a, const tempnet::PartChoice& parts) {
    const tempnet::NetworkFigures& f = a.figures;
    // Starts with a blank line, since it follows the report on the same output.
    std::string s = "\nAs built (" + tempnet::parts_description(parts) + ")\n";
    auto line = [&s](const std::string& label, double x) { s += label + " " + tempnet::format_lg(x) + "\n"; };
    line("R1 (Ohms)", a.values.r1);
    line("R2 (Ohms)", a.values.r2);
    line("R3 (Ohms)", a.values.r3);
    line("RT1 (Ohms)", a.values.rt1);
    line("RT2 (Ohms)", a.values.rt2);
    line("RB1 (Ohms)", a.values.rb1);
    line("RB2 (Ohms)", a.values.rb2);
    line("Temperature Cutoff voltage (Volts)", f.tcov);
    line("MCV pin voltage (Volts)", f.mcv_pin);
    line("Maximum battery voltage (Volts)", f.max_battery_voltage);
    line("Maximum cell voltage (Volts)", f.max_cell_voltage);
    line("Charge Prohibit Temperature (degrees C)", f.t_prohibit);
    line("Low Temperature cutoff (degrees C)", f.ltf);
    line("High Temperature cutoff (degrees C)", f.tco);
    line("dTdt_min_rate (degrees C/min)", f.dTdt_min_rate);
    line("dTdt_typ_rate (degrees C/min)", f.dTdt_typ_rate);
    line("dTdt_max_rate (degrees C/min)", f.dTdt_max_rate);
    return s;
}

std::string vts_csv(const tempnet::DesignRecord& d, const std::optional<tempnet::PlotRange>& range, bool to_given) {
    // A copy, so the range's bounds do not change the caller's record.
    tempnet::DesignRecord table = d;
    if (range) {
        table.vts_t_from = range->from;
        table.vts_t_to = range->to;
    }
    // The report's "%lf" figures, so the two can be compared line by line; a
    // --to given ends the table there.
    std::string s = "temperature_C,vts_charging_V,vts_not_charging_V\n";
    // With --to given, vts_rows runs from range->from to range->to; otherwise vts_table works from
    // the copy, which holds the range's bounds when a range was given.
    for (const tempnet::VtsRow& r : range && to_given ? tempnet::vts_rows(d, range->from, range->to)
                                                      : tempnet::vts_table(table))
        s += tempnet::format_fixed(r.t, 6) + "," + tempnet::format_fixed(r.charging, 6) + "," +
             tempnet::format_fixed(r.not_charging, 6) + "\n";
    return s;
}

tempnet::PlotInput design_plot_input(const DesignRun& run) { return tempnet::as_built_plot_input(run.design); }

std::string design_svg(const DesignRun& run, const tempnet::PlotRange& range,
                       const std::optional<tempnet::Tolerances>& band) {
    const tempnet::PlotInput in = design_plot_input(run);
    // About two samples a pixel of the plot's width.
    tempnet::PlotData p = tempnet::plot_data(in, range, 1041);
    // The band is added to the sampled data before rendering, so the SVG draws it together with
    // the curves.
    if (band) tempnet::add_band(p, in, *band);
    return tempnet::plot_svg(in, p);
}

}  // namespace tempnet_cli
