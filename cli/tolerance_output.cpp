/*
 * Renders a ToleranceRun either as an aligned text table or as JSON. Both forms follow the same
 * sections in the same order: thermistor and network, tolerances, worst case per figure,
 * self-heating when present, Monte Carlo percentiles and yield, sensitivities, and the RT1/RT2
 * pair. The small helpers here fix column widths, signs and padding for the table.
 */
#include "cli/tolerance_output.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "cli/json_number.h"
#include "cli/self_heating_output.h"
#include "cli/cli_text.h"
#include "core/text/number_format.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;
using tempnet::format_fixed;
using tempnet::format_lg;

// Not finite numbers are "-" in the table (and null in JSON, json_number).
std::string fixed(double x, int precision, int width) {
    // Non-finite values are right-aligned in the same width, so columns stay aligned. For example,
    // width 10 gives nine spaces and "-", and width 0 gives just "-".
    return std::isfinite(x) ? format_fixed(x, precision, width) : std::string(static_cast<std::size_t>(std::max(0, width - 1)), ' ') + "-";
}

std::string signed_fixed(double x, int precision, int width) {
    if (!std::isfinite(x)) return fixed(x, precision, width);
    // The number is formatted without a width so the sign can be added before padding. For
    // example, 0.25 with precision 3 and width 17 becomes "+0.250" with eleven leading spaces.
    // Zero also gets "+".
    std::string s = format_fixed(x, precision);
    if (x >= 0) s = "+" + s;
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), ' ') + s;
}

// Pads on the right and never truncates, so a longer label pushes the columns after it to the
// right.
std::string pad(const std::string& s, std::size_t width) { return s.size() < width ? s + std::string(width - s.size(), ' ') : s; }

struct FigureLabel {
    const char* text;
    // The number of decimals shown for this figure in every column.
    int precision;
};

// The table's names for the figures, in their order.
const FigureLabel figure_labels[tempnet::tolerance_figure_count] = {
    {"Low temperature fault (degrees C)", 2},    {"Charge prohibit (degrees C)", 2},
    {"High temperature cut-off (degrees C)", 2}, {"dTdt_min_rate (degrees C/min)", 3},
    {"dTdt_typ_rate (degrees C/min)", 3},        {"dTdt_max_rate (degrees C/min)", 3},
    {"Maximum cell voltage (Volts)", 4}};

// share is a fraction, so 0.9973 prints as "99.73 %". A non-finite share prints as "-".
std::string percent(double share) { return std::isfinite(share) ? format_fixed(share * 100, 2) + " %" : "-"; }

std::string distribution_name(tempnet::Distribution d) { return d == tempnet::Distribution::normal ? "normal" : "uniform"; }

}  // namespace

std::string tolerance_text(const ToleranceRun& t) {
    const tempnet::ToleranceBase& b = t.base;
    const tempnet::Tolerances& tol = t.settings.tolerances;
    const tempnet::ToleranceAnalysis& a = t.analysis;
    const tempnet::MonteCarloSettings& mc = t.settings.monte_carlo;
    std::string s;
    // Row 0: the thermistor of a design file.
    s += "Tolerance analysis: " + (t.row ? "thermistor " + std::to_string(t.row) : std::string("the design file's thermistor")) + " (" + t.maker + " " + t.part + "), B25/85 " +
         format_fixed(b.beta, 0) + " K\n";
    s += "Network as built (" + tempnet::parts_description(t.parts) + "): R1 " + format_lg(b.values.r1) + ", R2 " + format_lg(b.values.r2) + ", R3 " +
         format_lg(b.values.r3) + ", RT1 " + format_lg(b.values.rt1) + ", RT2 " + format_lg(b.values.rt2) + ", RB1 " +
         format_lg(b.values.rb1) + ", RB2 " + format_lg(b.values.rb2) + " Ohms\n";
    s += "Tolerances (+-%): resistors " + format_lg(tol.resistor) + ", R25 " + format_lg(tol.r25) + ", B " +
         format_lg(tol.beta) + ", Vcc " + format_lg(tol.vcc) + ", references " + format_lg(tol.ref) + "\n";

    // The longest label, "High temperature cut-off (degrees C)", is 36 characters, so 38 leaves a
    // gap before the 10-wide columns.
    const int label_w = 38;
    s += "\nWorst case over " + std::to_string(a.worst.corners) + " corners" +
         (t.heating ? ", thresholds with the self-heating shifts below" : "") + "\n";
    // Each header field is 10 characters wide, matching the fixed(..., 10) columns below.
    s += pad("", label_w) + "       min       max\n";
    for (int i = 0; i < tempnet::tolerance_figure_count; ++i) {
        const FigureLabel& l = figure_labels[i];
        s += pad(l.text, label_w) + fixed(a.worst.figures[i].min, l.precision, 10) +
             fixed(a.worst.figures[i].max, l.precision, 10) + "\n";
    }

    if (t.heating) s += self_heating_text(*t.heating, t.as_built);

    const tempnet::MonteCarlo& m = a.monte_carlo;
    s += "\nMonte Carlo: " + std::to_string(m.boards) + " boards, " + distribution_name(mc.distribution) + ", seed " +
         std::to_string(mc.seed) + (t.heating ? ", without self-heating" : "") + "\n";
    // 0.135 % and 99.865 % are the tails outside plus or minus three standard deviations of a
    // normal distribution.
    s += pad("", label_w) + "       min    0.135%       50%   99.865%       max\n";
    for (int i = 0; i < tempnet::tolerance_figure_count; ++i) {
        const FigureLabel& l = figure_labels[i];
        const tempnet::Percentiles& p = m.figures[i];
        s += pad(l.text, label_w);
        for (double x : {p.min, p.p0_135, p.p50, p.p99_865, p.max}) s += fixed(x, l.precision, 10);
        s += "\n";
    }
    s += "Yield (LTF within " + format_lg(b.ltf_target) + " +- " + format_lg(mc.window) + " and TCO within " +
         format_lg(b.tco_target) + " +- " + format_lg(mc.window) + " degrees C): " + percent(m.yield) + ", 95 % interval " +
         percent(m.yield_low) + " to " + percent(m.yield_high) + "\n";

    // The header is laid out for label_w plus two 17-wide signed columns.
    s += "\nSensitivity (each alone at its + end)   LTF (degrees C)  TCO (degrees C)\n";
    for (const tempnet::Sensitivity& x : a.sensitivity) {
        s += pad(std::string(tempnet::tolerance_variable_name(x.variable)), label_w) + signed_fixed(x.ltf, 3, 17) +
             signed_fixed(x.tco, 3, 17) + "\n";
    }

    const tempnet::BestPair& p = a.best;
    s += "\nRT1/RT2 pairs within +-6 " + std::string(tempnet::series_name(p.series)) +
         " steps, by the worst LTF or TCO error over all corners\n";
    // The report ends after the section header, with no pair rows.
    if (!p.found) {
        s += "No pair: the calculated RT1 and RT2 are no resistor values.\n";
        return s;
    }
    // Width 0 means the error gets no padding.
    s += pad("Best pair", 14) + "RT1 " + pad(format_lg(p.rt1), 9) + "RT2 " + pad(format_lg(p.rt2), 9) +
         "worst error " + fixed(p.worst_error, 3, 0) + " degrees C\n";
    s += pad("Nearest pair", 14) + "RT1 " + pad(format_lg(p.nearest_rt1), 9) + "RT2 " + pad(format_lg(p.nearest_rt2), 9) +
         "worst error " + fixed(p.nearest_worst_error, 3, 0) + " degrees C\n";
    return s;
}

// Uses ordered_json, so keys appear in the order they are assigned here.
std::string tolerance_json(const ToleranceRun& t) {
    const tempnet::ToleranceBase& b = t.base;
    const tempnet::Tolerances& tol = t.settings.tolerances;
    const tempnet::ToleranceAnalysis& a = t.analysis;
    const tempnet::MonteCarloSettings& mc = t.settings.monte_carlo;
    Json doc;
    // Row 0 means the design file's thermistor and is written as null.
    doc["thermistor"] = t.row ? Json(t.row) : Json(nullptr);
    doc["beta_25_85"] = json_number(b.beta);
    Json& network = doc["network"];
    const std::pair<const char*, double> parts[] = {{"R1", b.values.r1},   {"R2", b.values.r2},   {"R3", b.values.r3},
                                                    {"RT1", b.values.rt1}, {"RT2", b.values.rt2}, {"RB1", b.values.rb1},
                                                    {"RB2", b.values.rb2}};
    for (const auto& [name, value] : parts) network[name] = json_number(value);
    // rt_criterion records whether RT1/RT2 were picked by worst case or by nominal values.
    doc["parts"] = {{"pick", tempnet::pick_name(t.parts.pick)},
                    {"series", tempnet::series_name(t.parts.series)},
                    {"rt_criterion", t.parts.worst_case ? "worst case" : "nominal"},
                    {"description", tempnet::parts_description(t.parts)}};
    doc["targets"] = {{"ltf", json_number(b.ltf_target)}, {"tco", json_number(b.tco_target)}};

    Json& echo = doc["tolerances"];
    // Tolerances are written as plain numbers without json_number, unlike the figures.
    echo["res_tol"] = tol.resistor;
    echo["r25_tol"] = tol.r25;
    echo["beta_tol"] = tol.beta;
    echo["vcc_tol"] = tol.vcc;
    echo["ref_tol"] = tol.ref;
    echo["series"] = std::string(tempnet::series_name(t.settings.series));

    doc["corners"] = a.worst.corners;
    Json& worst = doc["worst_case"];
    for (int i = 0; i < tempnet::tolerance_figure_count; ++i) {
        const std::string name(tempnet::tolerance_figure_name(i));
        worst[name] = {{"min", json_number(a.worst.figures[i].min)}, {"max", json_number(a.worst.figures[i].max)}};
    }

    if (t.heating) doc["self_heating"] = self_heating_json(*t.heating, t.as_built);

    const tempnet::MonteCarlo& m = a.monte_carlo;
    Json& monte = doc["monte_carlo"];
    // samples is the number of boards actually run, not the requested setting.
    monte["samples"] = m.boards;
    monte["seed"] = mc.seed;
    monte["distribution"] = distribution_name(mc.distribution);
    monte["window"] = json_number(mc.window);
    monte["yield"] = json_number(m.yield);
    monte["yield_low"] = json_number(m.yield_low);
    monte["yield_high"] = json_number(m.yield_high);
    for (int i = 0; i < tempnet::tolerance_figure_count; ++i) {
        const tempnet::Percentiles& p = m.figures[i];
        monte[std::string(tempnet::tolerance_figure_name(i))] = {{"min", json_number(p.min)},         {"p0_135", json_number(p.p0_135)},
                                                                 {"p50", json_number(p.p50)},         {"p99_865", json_number(p.p99_865)},
                                                                 {"max", json_number(p.max)}};
    }

    // Set to an empty array first, so no sensitivities still gives [] rather than null.
    doc["sensitivity"] = Json::array();
    for (const tempnet::Sensitivity& x : a.sensitivity)
        doc["sensitivity"].push_back({{"variable", std::string(tempnet::tolerance_variable_name(x.variable))},
                                      {"ltf", json_number(x.ltf)},
                                      {"tco", json_number(x.tco)}});

    // Written whether or not p.found is set; with no pair, the numbers go through json_number like
    // every other figure.
    const tempnet::BestPair& p = a.best;
    Json& best = doc["best_pair"];
    best["series"] = std::string(tempnet::series_name(p.series));
    best["rt1"] = json_number(p.rt1);
    best["rt2"] = json_number(p.rt2);
    best["worst_error"] = json_number(p.worst_error);
    best["nearest_rt1"] = json_number(p.nearest_rt1);
    best["nearest_rt2"] = json_number(p.nearest_rt2);
    best["nearest_worst_error"] = json_number(p.nearest_worst_error);
    // The replace handler turns invalid UTF-8 in names into replacement characters instead of
    // throwing, and the indent is 2 spaces.
    return terminal_safe_json(doc.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

}  // namespace tempnet_cli
