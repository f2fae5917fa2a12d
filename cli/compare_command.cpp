// tempnet compare: the same entries designed with every thermistor of the
// library, one ranked row each, as a table, JSON or CSV.
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/design_file_options.h"
#include "cli/design_options.h"
#include "cli/json_number.h"
#include "cli/pick_options.h"
#include "cli/tolerance_options.h"
#include "core/analysis/comparison.h"
#include "core/text/number_format.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;

struct CompareSetup {
    DesignOptionSet options;
    ToleranceOptionSet tolerances;
    PickOptionSet pick;
    DesignFileOptionSet files;
    std::string format_text = "text";
    std::string chosen;  // --thermistor or --part, refused with a reason
};

// The defaults a thermistor's choice loads, with the options in their place.
std::string codes_text(const tempnet::ComparisonRow& c) {
    // Joins the diagnosis codes with single blanks, or gives "-" when there are none. For example,
    // {"A","B"} gives "A B".
    std::string s;
    for (const std::string& code : c.codes) s += (s.empty() ? "" : " ") + code;
    return s.empty() ? "-" : s;
}

std::string signed_fixed(double x, int precision) {
    const std::string s = tempnet::format_fixed(x, precision);
    // Positive values and +0 get an explicit '+', so 0.5 at precision 2 gives "+0.50". A negative
    // value keeps the sign format_fixed gives it.
    return x > 0 || (x == 0 && !std::signbit(x)) ? "+" + s : s;
}

std::string entries_line(const tempnet::Entries& e) {
    using tempnet::format_lg;
    return "Vcc " + format_lg(e.vcc) + " V, Vsns " + format_lg(e.vsns) + " V, LTF " + format_lg(e.ltf) +
           " degrees C, TCO " + format_lg(e.tco) + " degrees C, dT/dt " + format_lg(e.dTdt_typ_rate) +
           " degrees C/min at " + format_lg(e.t_typ) + " degrees C, VMCV " + format_lg(e.vmcv) + " V, " +
           format_lg(e.cells) + " cells";
}

// Text cut at blanks into lines of at most `width` characters.
std::string wrapped(const std::string& text, std::size_t width) {
    // Greedy wrapping: a line breaks only once it already holds a word, so a word longer than
    // width stands on a line of its own. At width 10, "aaa bbb ccc" gives "aaa bbb\nccc\n". The
    // result always ends in a newline, and empty text gives "\n".
    std::string s, line;
    std::istringstream words(text);
    for (std::string w; words >> w;) {
        if (!line.empty() && line.size() + 1 + w.size() > width) {
            s += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w;
    }
    return s + line + "\n";
}

// Without a workable network or a threshold at every corner: no figure.
std::string worst_text(double x) { return std::isfinite(x) ? tempnet::format_fixed(x, 2) : "-"; }

std::string tolerances_line(const tempnet::Tolerances& t) {
    using tempnet::format_lg;
    return "resistors " + format_lg(t.resistor) + ", R25 " + format_lg(t.r25) + ", B " + format_lg(t.beta) + ", Vcc " +
           format_lg(t.vcc) + ", references " + format_lg(t.ref);
}

// All cells are built first so that each column's width fits its widest cell or heading. Ranks are
// 1-based in c.rows' order, so the ranking itself comes from compare_thermistors.
std::string compare_text(const tempnet::Comparison& c, const tempnet::Entries& e,
                         const tempnet::Tolerances& t, const tempnet::PartChoice& parts) {
    const std::vector<std::string> heads = {"Rank", "#",    "Manufacturer", "Part Name", "R25",    "Beta",
                                            "RT1",  "RT2",  "LTF",          "dLTF",      "Prohibit", "TCO",
                                            "dTCO", "wLTF", "wTCO",         "I25 uA",    "Diagnosis"};
    // Text columns left-aligned, figures right-aligned.
    const std::vector<bool> left = {false, false, true,  true,  false, false, false, false, false,
                                    false, false, false, false, false, false, false, true};
    std::vector<std::vector<std::string>> cells;
    int rank = 0;
    for (const tempnet::ComparisonRow& r : c.rows) {
        using tempnet::format_fixed;
        // Names pass through printable_name so that a control character in the library cannot act
        // on the terminal.
        cells.push_back({std::to_string(++rank), std::to_string(r.row), printable_name(r.maker_name),
                         printable_name(r.part_name), format_fixed(r.r25, 0), format_fixed(r.beta, 0),
                         tempnet::format_lg(r.rt1), tempnet::format_lg(r.rt2), format_fixed(r.ltf, 2),
                         signed_fixed(r.ltf_error, 2), format_fixed(r.t_prohibit, 2), format_fixed(r.tco, 2),
                         signed_fixed(r.tco_error, 2), worst_text(r.ltf_worst_error), worst_text(r.tco_worst_error),
                         format_fixed(r.current_25_uA, 1), codes_text(r)});
    }
    std::vector<std::size_t> width(heads.size());
    for (std::size_t i = 0; i < heads.size(); ++i) {
        width[i] = text_width(heads[i]);
        for (const auto& row : cells) width[i] = std::max(width[i], text_width(row[i]));
    }
    auto line = [&](const std::vector<std::string>& row) {
        std::string s;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) s += "  ";
            // The last column is not padded: no blanks at the line's end.
            s += i + 1 == row.size() ? row[i] : left[i] ? padded(row[i], width[i]) : right_aligned(row[i], width[i]);
        }
        return s + "\n";
    };
    std::string s = "Every thermistor with " + entries_line(e) + "\n";
    s += "As built (" + tempnet::parts_description(parts) + "). R25, RT1 and RT2 in ohms, Beta (B25/85) in kelvin,\n"
         "temperatures in degrees C, dLTF and dTCO against the entered ones, I25 the current from Vcc at\n"
         "25 degrees C while not charging. wLTF and wTCO: the largest |LTF error| and |TCO error| over every\n"
         "corner of the tolerances (+-%: " + tolerances_line(t) + ").\n";
    // The self-heating note takes its dissipation from the first row.
    if (!c.rows.empty() && c.rows.front().self_heating)
        s += "LTF, Prohibit and TCO with the thermistor's self-heating at " +
             tempnet::format_lg(c.rows.front().self_heating->dissipation) + " mW/degrees C.\n";
    // The ranking rule is wrapped at 100 characters, and a blank line follows it.
    s += wrapped("Ranked: " + std::string(tempnet::ranking_rule) + ".", 100) + "\n";
    s += line(heads);
    for (const auto& row : cells) s += line(row);
    return s;
}

std::string compare_json(const tempnet::Comparison& c, const tempnet::Entries& e,
                         const tempnet::Tolerances& t, const tempnet::PartChoice& parts) {
    // ordered_json keeps keys in the order they are set, so the output fields appear in the order
    // written here.
    Json doc;
    doc["entries"] = {{"vcc", e.vcc},   {"vsns", e.vsns},   {"ltf", e.ltf},   {"tco", e.tco},
                      {"t_typ", e.t_typ}, {"dTdt_typ_rate", e.dTdt_typ_rate}, {"vmcv", e.vmcv}, {"cells", e.cells}};
    // As tempnet tolerance echoes them.
    doc["tolerances"] = {{"res_tol", t.resistor}, {"r25_tol", t.r25}, {"beta_tol", t.beta}, {"vcc_tol", t.vcc},
                         {"ref_tol", t.ref}};
    doc["parts"] = {{"pick", tempnet::pick_name(parts.pick)},
                    {"series", tempnet::series_name(parts.series)},
                    {"rt_criterion", parts.worst_case ? "worst case" : "nominal"},
                    {"description", tempnet::parts_description(parts)}};
    doc["ranking"] = tempnet::ranking_rule;
    doc["thermistors"] = Json::array();
    int rank = 0;
    for (const tempnet::ComparisonRow& r : c.rows) {
        Json one;
        one["rank"] = ++rank;
        one["thermistor"] = r.row;
        one["maker_name"] = r.maker_name;
        // Unlike the text and CSV outputs, names go in unfiltered. The JSON writer escapes C0
        // controls, and terminal_safe_json handles the rest.
        one["part_name"] = r.part_name;
        one["r25"] = json_number(r.r25);
        one["beta"] = json_number(r.beta);
        one["rt1"] = json_number(r.rt1);
        one["rt2"] = json_number(r.rt2);
        one["ltf"] = json_number(r.ltf);
        one["ltf_error"] = json_number(r.ltf_error);
        one["t_prohibit"] = json_number(r.t_prohibit);
        one["tco"] = json_number(r.tco);
        one["tco_error"] = json_number(r.tco_error);
        one["ltf_worst_error"] = json_number(r.ltf_worst_error);
        one["tco_worst_error"] = json_number(r.tco_worst_error);
        one["current_25_uA"] = json_number(r.current_25_uA);
        one["score"] = json_number(r.score);
        one["score_is_worst_case"] = r.worst_score;
        one["workable"] = r.workable;
        one["diagnosis"] = r.codes;
        if (r.self_heating) {
            const tempnet::SelfHeating& h = *r.self_heating;
            one["self_heating"] = {{"dissipation_mW_per_C", json_number(h.dissipation)},
                                   {"ltf_shift_C", json_number(h.ltf.shift)},
                                   {"t_prohibit_shift_C", json_number(h.prohibit.shift)},
                                   {"tco_shift_C", json_number(h.tco.shift)}};
        }
        doc["thermistors"].push_back(one);
    }
    // dump indents by 2 without ensure_ascii. The replace handler puts U+FFFD in place of invalid
    // UTF-8 instead of throwing, which gives terminal_safe_json the valid UTF-8 it expects.
    return terminal_safe_json(doc.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string csv_field(const std::string& s) {
    // Fields are quoted with inner quotes doubled, so He said "x" becomes "He said ""x""".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

std::string compare_csv(const tempnet::Comparison& c) {
    std::string s =
        "rank,thermistor,maker_name,part_name,r25_ohm,beta_K,rt1_ohm,rt2_ohm,ltf_C,ltf_error_C,t_prohibit_C,tco_C,"
        "tco_error_C,ltf_worst_error_C,tco_worst_error_C,current_25_uA,workable,diagnosis\n";
    int rank = 0;
    for (const tempnet::ComparisonRow& r : c.rows) {
        s += std::to_string(++rank) + "," + std::to_string(r.row) + "," + csv_field(printable_name(r.maker_name)) + "," +
             csv_field(printable_name(r.part_name));
        // Non-finite figures leave their field empty, which also keeps exact_number to finite
        // values.
        for (double x : {r.r25, r.beta, r.rt1, r.rt2, r.ltf, r.ltf_error, r.t_prohibit, r.tco, r.tco_error,
                         r.ltf_worst_error, r.tco_worst_error, r.current_25_uA})
            s += "," + (std::isfinite(x) ? exact_number(x) : std::string());
        // With no codes the diagnosis field stays empty, where the table shows "-".
        s += std::string(",") + (r.workable ? "yes" : "no") + "," + (r.codes.empty() ? "" : codes_text(r)) + "\n";
    }
    return s;
}

int run_compare(const DesignOptions& o, const tempnet::Tolerances& t, const std::string& format, std::ostream& out,
                std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(o.library);
    if (!lib.ok) {
        // error_text removes the core message's layout blanks and avoids a doubled prefix.
        err << error_text(lib.message);
        return exit_file;
    }
    const tempnet::Entries entries = entries_of(o);
    Progress progress(err, "thermistors");
    const tempnet::Comparison c =
        tempnet::compare_thermistors(lib.entries, entries, {o.rt1, o.rt2}, t, o.parts, o.dissipation,
                                     [&progress](long done, long total) { progress.show(done, total); });
    // The progress line is cleared before any other output goes to err.
    progress.finish();
    if (!c.check.passed) {
        err << error_line(check_error(c.check));
        return exit_usage;
    }
    // Any format other than json or csv gives the table. The option's IsMember check limits the
    // values that can arrive.
    out << (format == "json"  ? compare_json(c, entries, t, o.parts)
            : format == "csv" ? compare_csv(c)
                              : compare_text(c, entries, t, o.parts));
    // The result is exit_unworkable when no row is workable, an empty library included, since
    // any_of over nothing is false. The chosen output has been written either way.
    const bool any_workable = std::any_of(c.rows.begin(), c.rows.end(), [](const auto& r) { return r.workable; });
    return any_workable ? exit_ok : exit_unworkable;
}

}  // namespace

Command compare_command() {
    Command command{"compare",
            "Design the same entries with every thermistor of the library and rank them: R25, beta,\n"
            "RT1/RT2 as --pick chooses them, the thresholds they achieve and their errors, the worst-case\n"
            "errors over every corner of the tolerances, the current at 25 degrees C. Ranked by the\n"
            "worst-case error. Exit status 3 when no thermistor gives a workable network.",
            "tempnet [--library FILE] compare [OPTIONS]",
            [](CLI::App& sub) -> Runner {
                // CLI11 binds the options to this setup's fields, so it is shared with the runner
                // closure to outlive this function.
                auto s = std::make_shared<CompareSetup>();
                add_design_options(sub, s->options, false);
                add_tolerance_options(sub, s->tolerances);
                add_pick_options(sub, s->pick, true);
                add_design_file_options(sub, s->files, false);
                sub.add_option("--format", s->format_text, "text (a table), json or csv")
                    ->check(CLI::IsMember({"text", "json", "csv"}))
                    ->type_name("FORMAT")
                    ->capture_default_str();
                // Hidden: a design's habit, answered with why it does not apply.
                sub.add_option("--thermistor,--part", s->chosen)->group("");
                return [s](const Context& c) {
                    // The count is by option, so it is nonzero when either --thermistor or --part
                    // was given.
                    if (s->options.sub->count("--thermistor"))
                        return c.usage_error("compare designs with every thermistor of the library; "
                                             "--thermistor and --part do not apply");
                    DesignOptions design;
                    design.library = c.library;
                    // An empty string means the options read without fault.
                    const std::string wrong = read_design_options(s->options, design);
                    if (!wrong.empty()) return c.usage_error(wrong);
                    // A nonzero status from loading --design ends the run with that status.
                    if (const int status = load_design_option(s->files, design, c.err, FileUse::entries)) return status;
                    design.parts = read_pick_options(s->pick, design.design_file);
                    // Tolerance options are read over any tolerances the design file holds.
                    const tempnet::Tolerances t = read_tolerance_options(s->tolerances, file_tolerances(design));
                    // Tolerances given: RT1/RT2 are chosen by the worst case over them.
                    if (!given_tolerance_option(s->tolerances).empty() || (design.design_file && design.design_file->tolerances))
                        design.parts.worst_case = t;
                    return run_compare(design, t, s->format_text, c.out, c.err);
                };
            }};
    // Marks compare as reading the library, so a file error can get the hint about the shipped
    // library.
    command.reads_library = true;
    return command;
}

}  // namespace tempnet_cli
