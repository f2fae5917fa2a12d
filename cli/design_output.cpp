#include "cli/design_output.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>
#include <vector>

#include "core/design_sheet.h"
#include "cli/cli_text.h"
#include "core/number_format.h"
#include "core/plot_svg.h"
#include "core/tolerance_band.h"
#include "core/vts_table.h"
#include "cli/self_heating_output.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;

std::string dump(const Json& j, int indent) {
    // Bytes that are not UTF-8 become U+FFFD rather than an exception.
    return terminal_safe_json(j.dump(indent, ' ', false, Json::error_handler_t::replace));
}

// Numbers go in as they are (null when not finite); the places of the ones
// that are not finite are collected for the "nonfinite" list.
struct NumberSink {
    std::vector<std::pair<std::string, std::string>> nonfinite;  // field, reason

    Json operator()(const std::string& where, double x) {
        if (std::isfinite(x)) return x;
        nonfinite.emplace_back(where, std::isnan(x) ? "not a number" : x > 0 ? "positive infinity" : "negative infinity");
        return nullptr;
    }
};

// Which parts the as-built figures are of.
Json parts_json(const tempnet::PartChoice& c) {
    return {{"pick", tempnet::pick_name(c.pick)},
            {"series", tempnet::series_name(c.series)},
            {"rt_criterion", c.worst_case ? "worst case" : "nominal"},
            {"description", tempnet::parts_description(c)}};
}

}  // namespace

std::string json_string(std::string_view text) { return dump(Json(std::string(text)), -1); }

std::string design_json(const DesignRun& run, const std::optional<tempnet::SelfHeating>& heating) {
    const tempnet::DesignResult& r = run.design;
    const tempnet::DesignRecord& d = r.record;
    NumberSink num;
    Json doc;
    doc["thermistor"] = run.row ? Json(run.row) : Json(nullptr);  // null: a design file's thermistor

    Json& rec = doc["record"];
    rec["C"] = Json::array();
    for (std::size_t i = 0; i < 3; ++i) rec["C"].push_back(num("record.C[" + std::to_string(i) + "]", d.C[i]));
    rec["maker_name"] = d.maker_name;
    rec["part_name"] = d.part_name;
    const std::pair<const char*, double> fields[] = {
        {"vcc", d.vcc}, {"vsns", d.vsns}, {"ltf", d.ltf}, {"tco", d.tco}, {"t_typ", d.t_typ},
        {"dTdt_typ_rate", d.dTdt_typ_rate}, {"vmcv", d.vmcv}, {"cells", d.cells}, {"tcov", d.tcov},
        {"r1", d.r1}, {"r2", d.r2}, {"r3", d.r3}};
    for (const auto& [name, value] : fields) rec[name] = num(std::string("record.") + name, value);
    rec["upper_pin"] = d.upper_pin;
    rec["lower_pin"] = d.lower_pin;
    const std::pair<const char*, double> results[] = {
        {"rt1", d.rt1}, {"rt2", d.rt2}, {"rb1", d.rb1}, {"rb2", d.rb2}, {"t_prohibit", d.t_prohibit},
        {"dTdt_min_rate", d.dTdt_min_rate}, {"dTdt_max_rate", d.dTdt_max_rate},
        {"vts_t_from", d.vts_t_from}, {"vts_t_to", d.vts_t_to}};
    for (const auto& [name, value] : results) rec[name] = num(std::string("record.") + name, value);

    // e96 is -1 where a value lies outside 10 ohms to 1 Mohm, as the guide shows it.
    Json& resistors = doc["resistors"];
    const std::pair<const char*, double> calculated[] = {
        {"R1", d.r1}, {"R2", d.r2}, {"R3", d.r3}, {"RT1", r.rt1_calculated}, {"RT2", r.rt2_calculated},
        {"RB1", d.rb1}, {"RB2", d.rb2}};
    for (const auto& [name, value] : calculated) {
        const std::string where = std::string("resistors.") + name + ".";
        Json& one = resistors[name];
        one["calculated"] = num(where + "calculated", value);
        one["e96"] = num(where + "e96", tempnet::rt_form_value(value));
        if (std::string_view(name) == "RT1") one["used"] = num(where + "used", d.rt1);
        if (std::string_view(name) == "RT2") one["used"] = num(where + "used", d.rt2);
    }

    Json& thresholds = doc["thresholds"];
    thresholds["ltf"]["entered"] = num("thresholds.ltf.entered", r.entered.ltf);
    thresholds["ltf"]["achieved"] = num("thresholds.ltf.achieved", d.ltf);
    thresholds["tco"]["entered"] = num("thresholds.tco.entered", r.entered.tco);
    thresholds["tco"]["achieved"] = num("thresholds.tco.achieved", d.tco);
    thresholds["t_prohibit"]["achieved"] = num("thresholds.t_prohibit.achieved", d.t_prohibit);
    thresholds["tcov"]["achieved"] = num("thresholds.tcov.achieved", d.tcov);

    Json& rates = doc["rates"];
    rates["t_typ"] = num("rates.t_typ", d.t_typ);
    rates["entered"] = num("rates.entered", r.entered.dTdt_typ_rate);
    rates["min"] = num("rates.min", d.dTdt_min_rate);
    rates["typ"] = num("rates.typ", d.dTdt_typ_rate);
    rates["max"] = num("rates.max", d.dTdt_max_rate);

    const tempnet::AsBuilt& a = r.as_built;
    Json& built = doc["as_built"];
    built["parts"] = parts_json(run.parts);
    const std::pair<const char*, double> parts[] = {
        {"R1", a.values.r1}, {"R2", a.values.r2}, {"R3", a.values.r3}, {"RT1", a.values.rt1},
        {"RT2", a.values.rt2}, {"RB1", a.values.rb1}, {"RB2", a.values.rb2}};
    for (const auto& [name, value] : parts) built["resistors"][name] = num(std::string("as_built.resistors.") + name, value);
    const tempnet::NetworkFigures f = heating ? tempnet::self_heated(a.figures, *heating) : a.figures;
    const std::pair<const char*, double> figures[] = {
        {"tcov", f.tcov}, {"mcv_pin", f.mcv_pin}, {"max_battery_voltage", f.max_battery_voltage},
        {"max_cell_voltage", f.max_cell_voltage}, {"ltf", f.ltf}, {"t_prohibit", f.t_prohibit}, {"tco", f.tco}};
    for (const auto& [name, value] : figures) built[name] = num(std::string("as_built.") + name, value);
    built["rates"]["min"] = num("as_built.rates.min", f.dTdt_min_rate);
    built["rates"]["typ"] = num("as_built.rates.typ", f.dTdt_typ_rate);
    built["rates"]["max"] = num("as_built.rates.max", f.dTdt_max_rate);

    built["levels"]["ltf"] = num("as_built.levels.ltf", a.levels.ltf);
    built["levels"]["tcov"] = num("as_built.levels.tcov", a.levels.tcov);
    built["levels"]["prohibit"] = num("as_built.levels.prohibit", a.levels.prohibit);

    if (heating) doc["self_heating"] = self_heating_json(*heating, a.figures);

    // The levels the evaluation compares with, as the result screen and the report use them.
    const tempnet::ChipLevels levels = tempnet::levels_with_tcov(d.tcov, d.vmcv);
    doc["levels"]["ltf"] = num("levels.ltf", levels.ltf);
    doc["levels"]["tcov"] = num("levels.tcov", levels.tcov);
    doc["levels"]["prohibit"] = num("levels.prohibit", levels.prohibit);

    // The report's table with the current the network draws at each row, in microamperes.
    doc["vts_table"] = Json::array();
    for (const tempnet::VtsRow& row : tempnet::vts_table(d)) {
        const std::string where = "vts_table[" + std::to_string(doc["vts_table"].size()) + "].";
        Json one;
        one["t"] = num(where + "t", row.t);
        one["charging"] = num(where + "charging", row.charging);
        one["not_charging"] = num(where + "not_charging", row.not_charging);
        one["current_charging_uA"] = num(where + "current_charging_uA", tempnet::ts_current(r.values, row.t, true) * 1e6);
        one["current_not_charging_uA"] =
            num(where + "current_not_charging_uA", tempnet::ts_current(r.values, row.t, false) * 1e6);
        doc["vts_table"].push_back(one);
    }

    doc["warnings"] = Json::array();
    for (const std::string& warning : run.warnings) doc["warnings"].push_back(warning);

    doc["diagnosis"] = Json::array();
    for (const tempnet::Finding& finding : run.diagnosis) {
        Json one;
        one["code"] = finding.code;
        one["unusable"] = finding.unusable;
        one["quantity"] = finding.quantity;
        // A quantity without a value is what the finding is about, not a fault of the output.
        one["value"] = std::isfinite(finding.value) ? Json(finding.value) : Json(nullptr);
        one["why"] = finding.why;
        one["what_works"] = finding.what_works.empty() ? Json(nullptr) : Json(finding.what_works);
        doc["diagnosis"].push_back(one);
    }

    Json nonfinite = Json::array();
    for (const auto& [field, reason] : num.nonfinite) nonfinite.push_back({{"field", field}, {"reason", reason}});
    doc["nonfinite"] = nonfinite;
    return dump(doc, 2) + "\n";
}

std::string as_built_text(const tempnet::AsBuilt& a, const tempnet::PartChoice& parts) {
    const tempnet::NetworkFigures& f = a.figures;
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
    tempnet::DesignRecord table = d;
    if (range) {
        table.vts_t_from = range->from;
        table.vts_t_to = range->to;
    }
    // The report's "%lf" figures, so the two can be compared line by line; a
    // --to given ends the table there.
    std::string s = "temperature_C,vts_charging_V,vts_not_charging_V\n";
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
    if (band) tempnet::add_band(p, in, *band);
    return tempnet::plot_svg(in, p);
}

}  // namespace tempnet_cli
