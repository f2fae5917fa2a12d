/*
 * Builds a self-contained HTML design sheet sized for A4. It holds a title block, the schematic
 * with a parts list, a TS voltage plot, a threshold table, an optional self-heating table and the
 * findings. design_sheet_for_record runs and diagnoses the design. It adds the tolerance analysis
 * only when the cut-off check passed and no finding is unusable, and adds self-heating only when a
 * dissipation is given. design_sheet_html then puts the sections together in page order. Names,
 * options and finding text pass through h before they reach the page, and numbers that are not
 * finite print as an en dash.
 */
#include "core/output/design_sheet.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <cmath>

#include "core/design/network_parts.h"
#include "core/text/number_format.h"
#include "core/analysis/plot_data.h"
#include "core/output/plot_svg.h"
#include "core/output/schematic_svg.h"
#include "core/analysis/tolerance_band.h"

namespace tempnet {
namespace {

// Sized in millimetres so that the page fits A4 (190 x 277 mm inside 10 mm margins).
constexpr const char* sheet_css =
    "@page{size:A4;margin:10mm}"
    "*{box-sizing:border-box}"
    "html,body{margin:0;padding:0;background:#fff}"
    "body{width:190mm;font-family:'DejaVu Sans',Verdana,sans-serif;font-size:7.5pt;color:#111;line-height:1.25}"
    "h1{font-size:12pt;margin:0 0 1mm 0}"
    "h2{font-size:8.5pt;margin:1.5mm 0 0.8mm 0;border-bottom:0.3mm solid #888}"
    "table{border-collapse:collapse}"
    "td,th{padding:0.3mm 1.2mm;text-align:left;vertical-align:top}"
    "th{background:#eee;font-weight:bold}"
    "td.n,th.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}"
    ".grid td,.grid th{border:0.2mm solid #bbb}"
    ".title-block{width:100%;border:0.3mm solid #444}"
    ".title-block td{border:0.2mm solid #bbb}"
    ".row{display:flex;gap:3mm;align-items:flex-start}"
    "svg{display:block}"
    "#schematic{width:110mm;height:63.09mm}"
    "#plot-svg svg{width:150mm;height:93.75mm}"
    ".parts{width:77mm}"
    ".note{color:#444;margin:0.5mm 0}"
    "ul{margin:0.5mm 0;padding-left:4mm}"
    "li{margin:0 0 0.5mm 0}"
    ".unusable{color:#a00;font-weight:bold}";

// Text for HTML: the XML escapes serve.
std::string h(const std::string& s) { return xml_text(s); }

// Infinite or NaN values print as an en dash instead of "inf" or "nan".
std::string fixed(double x, int precision) { return std::isfinite(x) ? format_fixed(x, precision) : "\u2013"; }
// The magnitude is formatted on its own, so a plus sign (also for zero and -0.0) or a Unicode
// minus is the only sign shown: -0.126 at precision 2 gives "−0.13".
std::string signed_fixed(double x, int precision) {
    if (!std::isfinite(x)) return "\u2013";
    return (x >= 0 ? "+" : "\u2212") + format_fixed(std::fabs(x), precision);
}
// Shortest text that reads back to the same double, for a data attribute; the visible value is
// rounded.
std::string exact_text(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}
// share is a fraction: 0.9731 gives "97.31 %".
std::string percent(double share) { return std::isfinite(share) ? format_fixed(share * 100, 2) + " %" : "\u2013"; }

std::string cell(const std::string& text, bool number = false) {
    return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}
std::string head(const std::string& text, bool number = false) {
    return std::string(number ? "<th class=\"n\">" : "<th>") + text + "</th>";
}

// R25 and β come from the model with the record's coefficients, not from the entries; β uses the
// model's 273 offset.
std::string title_block(const DesignResult& r, const SheetOptions& o) {
    const Entries& e = r.entries;
    const double r25 = thermistor_res(r.record.C, 25);
    std::string s = "<h1 id=\"sheet-title\">VK7140 charger sense network: design sheet</h1>\n";
    s += "<table class=\"title-block\" id=\"title-block\">\n";
    s += "<tr>" + head("Thermistor") + cell(h(r.record.maker_name) + " " + h(r.record.part_name)) + head("R25") +
         cell(h(ohms_text(r25, 4)), true) + head("\u03B2 (B25/85)") + cell(fixed(beta_25_85(r.record.C), 0) + " K", true) +
         "</tr>\n";
    s += "<tr>" + head("Supply") + cell("Vcc " + h(format_lg(e.vcc)) + " V, Vsns " + h(format_lg(e.vsns)) + " V") +
         head("LTF / TCO") + cell(h(format_lg(e.ltf)) + " / " + h(format_lg(e.tco)) + " \u00B0C", true) + head("dT/dt") +
         cell(h(format_lg(e.dTdt_typ_rate)) + " \u00B0C/min at " + h(format_lg(e.t_typ)) + " \u00B0C", true) + "</tr>\n";
    s += "<tr>" + head("Cells") + cell(h(format_lg(e.cells)) + " cells, VMCV " + h(format_lg(e.vmcv)) + " V") +
         head("Date") + cell(h(o.date), true) + head("Tool") + cell(h(o.version), true) + "</tr>\n";
    s += "</table>\n";
    return s;
}

std::string parts_list(const NetworkDrawing& d, const SheetAnalyses& a) {
    // Without tolerance settings, a default Tolerances fills the Tol. column.
    const Tolerances t = a.settings ? a.settings->tolerances : Tolerances{};
    const std::string res_tol = "\u00B1" + format_lg(t.resistor) + " %";
    std::string s = "<table class=\"grid parts\" id=\"parts-list\">\n<tr>" + head("Ref") + head("Value", true) +
                    head("Series") + head("Tol.") + head("Connection") + "</tr>\n";
    for (const NetworkPart& p : d.parts) {
        std::string series = "E96", tol = res_tol;
        // RT1/RT2 may be typed instead of the RT form's E96 values.
        if (rt_form_value(p.ohms) != p.ohms) series = "as typed";
        // The thermistor row shows its R25 and β tolerances in place of a resistor series.
        if (p.ref == "NTC") {
            series = "R25";
            tol = "R25 \u00B1" + format_lg(t.r25) + " %, \u03B2 \u00B1" + format_lg(t.beta) + " %";
        }
        // data-ref and data-ohms give the part and its exact resistance in machine-readable form.
        // The visible value has 4 significant digits for the NTC and 6 for resistors.
        s += "<tr class=\"part-row\" data-ref=\"" + h(p.ref) + "\" data-ohms=\"" + h(exact_text(p.ohms)) + "\">" +
             cell("<b>" + h(p.ref) + "</b>") + "<td class=\"n part-value\">" + h(ohms_text(p.ohms, p.ref == "NTC" ? 4 : 6)) +
             "</td>" +
             cell(h(series)) + cell(h(tol)) + cell(h(p.connection)) + "</tr>\n";
    }
    s += "</table>\n";
    return s;
}


std::string plot(const DesignResult& r, const SheetAnalyses& a, const SheetOptions& o) {
    const PlotInput in = as_built_plot_input(r);
    // 521 points over the default range of the as-built input; the tolerance bands are added only
    // when settings exist.
    PlotData p = plot_data(in, default_plot_range(in), 521);
    if (a.settings) add_band(p, in, a.settings->tolerances);
    PlotStyle style;
    style.full_scale = o.full_scale;
    style.id_prefix = "sheet-";
    std::string s = "<div id=\"plot-svg\">" + plot_svg_element(in, p, style) + "</div>\n";
    s += "<p class=\"note\">Levels and thresholds as built (every resistor at its E96 value), solid; the entered "
         "thresholds dashed." +
         std::string(a.settings ? " The bands: every corner of the tolerances." : "") +
         (a.heating ? " Thresholds of the thermistor itself, without self-heating." : "") + "</p>\n";
    return s;
}

// One line of the threshold table. figure indexes the tolerance analysis's per-figure arrays, and
// entered is NaN where nothing was entered.
struct ThresholdRow {
    const char* name;
    int figure;        // ToleranceFigure
    double entered;    // NaN: none
    double as_built;
    double shift;      // self-heating, 0 without
};

std::string threshold_table(const DesignResult& r, const SheetAnalyses& a) {
    const NetworkFigures& f = r.as_built.figures;
    const SelfHeating* heat = a.heating ? &*a.heating : nullptr;
    // Charge prohibit has no entered value and so shows a dash; the dT/dt row gets no self-heating
    // shift.
    const ThresholdRow rows[] = {
        {"Low temperature fault (\u00B0C)", tf_ltf, r.entries.ltf, f.ltf, heat ? heat->ltf.shift : 0},
        {"Charge prohibit (\u00B0C)", tf_t_prohibit, NAN, f.t_prohibit, heat ? heat->prohibit.shift : 0},
        {"High temperature cut-off (\u00B0C)", tf_tco, r.entries.tco, f.tco, heat ? heat->tco.shift : 0},
        {"Typical dT/dt rate (\u00B0C/min)", tf_dTdt_typ_rate, r.entries.dTdt_typ_rate, f.dTdt_typ_rate, 0}};
    std::string s = "<table class=\"grid\" id=\"threshold-table\">\n<tr>" + head("") + head("Entered", true) +
                    head("As built", true);
    // Columns follow the analyses present: self-heating adds one column and tolerance adds five,
    // matching the cells each row appends below.
    if (heat) s += head("Self-heating", true);
    if (a.tolerance) s += head("Worst min", true) + head("Worst max", true) + head("MC 0.135 %", true) +
                          head("MC 50 %", true) + head("MC 99.865 %", true);
    s += "</tr>\n";
    for (const ThresholdRow& row : rows) {
        // dT/dt is shown to 3 decimals and temperatures to 2.
        const int precision = row.figure == tf_dTdt_typ_rate ? 3 : 2;
        s += "<tr>" + head(row.name) + cell(std::isfinite(row.entered) ? fixed(row.entered, precision) : "\u2013", true) +
             cell(fixed(row.as_built + row.shift, precision), true);
        if (heat) s += cell(row.figure == tf_dTdt_typ_rate ? "\u2013" : signed_fixed(row.shift, 2), true);
        if (a.tolerance) {
            const Range& w = a.tolerance->worst.figures[static_cast<std::size_t>(row.figure)];
            const Percentiles& m = a.tolerance->monte_carlo.figures[static_cast<std::size_t>(row.figure)];
            // The worst-case columns include the self-heating shift and the Monte Carlo
            // percentiles do not, as the yield note states.
            s += cell(fixed(w.min + row.shift, precision), true) + cell(fixed(w.max + row.shift, precision), true) +
                 cell(fixed(m.p0_135, precision), true) + cell(fixed(m.p50, precision), true) +
                 cell(fixed(m.p99_865, precision), true);
        }
        s += "</tr>\n";
    }
    s += "</table>\n";
    // The yield note needs both the analysis and its settings, because it names the window and the
    // tolerances.
    if (a.tolerance && a.settings) {
        const MonteCarlo& m = a.tolerance->monte_carlo;
        const MonteCarloSettings& mc = a.settings->monte_carlo;
        const Tolerances& t = a.settings->tolerances;
        s += "<p class=\"note\" id=\"yield\">Yield: <b>" + percent(m.yield) + "</b> (95 % interval " + percent(m.yield_low) +
             " to " + percent(m.yield_high) + ") of " + std::to_string(m.boards) + " boards with LTF within " +
             h(format_lg(r.entries.ltf)) + " \u00B1 " + h(format_lg(mc.window)) + " \u00B0C and TCO within " +
             h(format_lg(r.entries.tco)) + " \u00B1 " + h(format_lg(mc.window)) + " \u00B0C. Worst case over " +
             std::to_string(a.tolerance->worst.corners) + " corners; tolerances \u00B1%: resistors " +
             h(format_lg(t.resistor)) + ", R25 " + h(format_lg(t.r25)) + ", \u03B2 " + h(format_lg(t.beta)) + ", Vcc " +
             h(format_lg(t.vcc)) + ", references " + h(format_lg(t.ref)) + "." +
             (heat ? " Worst case with the self-heating shifts; Monte Carlo and yield without." : "") + "</p>\n";
    }
    return s;
}

std::string findings_list(const std::vector<Finding>& findings) {
    std::string s = "<ul id=\"findings\">\n";
    // An empty list still gets one item, which states the off-target bound in degrees.
    if (findings.empty())
        s += "<li>No findings: every resistor can be built and the thresholds lie within " +
             format_lg(off_target_degrees) + " \u00B0C of the entered ones.</li>\n";
    for (const Finding& f : findings) {
        // Unusable findings get the class that shows them bold red.
        s += "<li" + std::string(f.unusable ? " class=\"unusable\"" : "") + "><b>" + h(std::string(code_text(f.code))) + "</b> (" + h(f.quantity) +
             "): " + h(f.why);
        if (!f.what_works.empty()) s += " <i>Advice:</i> " + h(f.what_works);
        s += "</li>\n";
    }
    s += "</ul>\n";
    return s;
}

// One row per threshold, with its TS level, NTC resistance, power and shift; the shift has 3
// decimals here and 2 in the threshold table.
std::string self_heating_block(const SelfHeating& heat) {
    std::string s = "<table class=\"grid\" id=\"self-heating\">\n<tr>" + head("Self-heating at " +
                    h(format_lg(heat.dissipation)) + " mW/\u00B0C") + head("TS level", true) + head("NTC", true) +
                    head("Power", true) + head("Shift", true) + "</tr>\n";
    const std::pair<const char*, const ThresholdHeating*> rows[] = {
        {"Low temperature fault", &heat.ltf}, {"Charge prohibit", &heat.prohibit}, {"High temperature cut-off", &heat.tco}};
    for (const auto& [name, t] : rows)
        s += "<tr>" + cell(name) + cell(fixed(t->level, 3) + " V", true) + cell(h(ohms_text(t->ntc_ohms)), true) +
             cell(fixed(t->power_mW, 3) + " mW", true) + cell(signed_fixed(t->shift, 3) + " \u00B0C", true) + "</tr>\n";
    s += "</table>\n";
    return s;
}

}  // namespace

// The as-built values and levels are plotted against the entered LTF and TCO and labelled with the
// record's thermistor names.
PlotInput as_built_plot_input(const DesignResult& r) {
    PlotInput in;
    in.network = r.as_built.values;
    in.levels = r.as_built.levels;
    in.ltf_entered = r.entries.ltf;
    in.tco_entered = r.entries.tco;
    in.maker_name = r.record.maker_name;
    in.part_name = r.record.part_name;
    return in;
}

std::string design_sheet_html(const DesignResult& r, const std::vector<Finding>& findings, const SheetAnalyses& a,
                              const SheetOptions& o) {
    // The drawing is built once and shared by the schematic and the parts list, so both show the
    // same parts.
    const NetworkDrawing d = network_drawing(r);
    std::string s = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    s += "<title>Design sheet: " + h(r.record.maker_name) + " " + h(r.record.part_name) + "</title>\n";
    s += "<style>" + std::string(sheet_css) + "</style>\n</head>\n<body>\n";
    s += title_block(r, o);
    s += "<h2>Schematic and parts</h2>\n<div class=\"row\">\n" + schematic_svg_element(d) + parts_list(d, a) + "</div>\n";
    s += "<h2>TS voltage against temperature</h2>\n" + plot(r, a, o);
    s += "<h2>Thresholds</h2>\n" + threshold_table(r, a);
    if (a.heating) s += self_heating_block(*a.heating);
    s += "<h2>Findings</h2>\n" + findings_list(findings);
    s += "</body>\n</html>\n";
    return s;
}

std::string design_sheet_for_record(const DesignRecord& evaluated, const Entries& entered,
                                    const ToleranceSettings& settings, std::optional<double> dissipation,
                                    const SheetOptions& o) {
    // The evaluated record supplies the thermistor and the RT1/RT2 pair, and the entries come
    // separately, so the Entered column shows what was entered.
    const DesignResult r = run_design(thermistor_of(evaluated), entered, {evaluated.rt1, evaluated.rt2});
    const std::vector<Finding> findings = diagnose(r);
    SheetAnalyses a;
    // When the cut-off check fails or any finding is unusable, the sheet gets no tolerance
    // columns, no bands and no yield note.
    if (r.cutoff.check.passed && !any_unusable(findings)) {
        a.settings = settings;
        a.tolerance = analyse_tolerance(tolerance_base(r), settings);
    }
    // Self-heating is computed from the as-built values and levels at the given dissipation.
    if (dissipation) a.heating = self_heating(r.as_built.values, r.as_built.levels, *dissipation);
    return design_sheet_html(r, findings, a, o);
}

// The current date in UTC as YYYY-MM-DD; the 16-byte buffer holds the 10 characters and the
// terminator.
std::string sheet_date_today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

}  // namespace tempnet
