// tempnet design: one design through the core's pipeline, as a report, JSON
// or the TS voltage table.
#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/design_options.h"
#include "cli/design_output.h"
#include "core/report.h"

namespace tempnet_cli {
namespace {

// What the command line keeps between parsing and running.
struct DesignSetup {
    DesignOptions design;
    DesignOptionSet options;
    std::string format_text = "report";
};

}  // namespace

DesignOutcome design_sequence(const DesignOptions& o, const std::vector<tempnet::ThermistorEntry>& library) {
    DesignOutcome outcome;
    DesignRun& run = outcome.run;
    if (o.part) {
        const auto first = std::find_if(library.begin(), library.end(),
                                        [&](const tempnet::ThermistorEntry& e) { return e.part_name == *o.part; });
        if (first == library.end()) {
            outcome.status = exit_usage;
            outcome.message = "tempnet: no thermistor in " + o.library + " has the part name \"" + *o.part +
                              "\" (see tempnet list)";
            return outcome;
        }
        run.row = static_cast<int>(first - library.begin()) + 1;
        const auto same = std::count_if(library.begin(), library.end(),
                                        [&](const tempnet::ThermistorEntry& e) { return e.part_name == *o.part; });
        if (same > 1)
            run.warnings.push_back("tempnet: " + std::to_string(same) + " thermistors have the part name \"" +
                                   *o.part + "\"; using the first, number " + std::to_string(run.row));
    } else {
        if (o.thermistor < 1 || o.thermistor > static_cast<int>(library.size())) {
            outcome.status = exit_usage;
            outcome.message = "tempnet: there is no thermistor " + std::to_string(o.thermistor) + " in " +
                              o.library + ", which holds " + std::to_string(library.size()) +
                              " (see tempnet list)";
            return outcome;
        }
        run.row = o.thermistor;
    }

    // Choosing the thermistor loads the defaults; the options then stand for the form's entries.
    tempnet::DesignRecord d;
    const tempnet::ThermistorEntry& chosen = library[static_cast<std::size_t>(run.row - 1)];
    d.C = chosen.C;
    d.maker_name = chosen.maker_name;
    d.part_name = chosen.part_name;
    tempnet::load_parameter_defaults(d);
    const std::pair<const std::optional<double>*, double*> entries[] = {
        {&o.vcc, &d.vcc},     {&o.vsns, &d.vsns},   {&o.ltf, &d.ltf},   {&o.tco, &d.tco},
        {&o.t_typ, &d.t_typ}, {&o.rate, &d.dTdt_typ_rate}, {&o.vmcv, &d.vmcv}, {&o.cells, &d.cells}};
    for (const auto& [given, field] : entries)
        if (*given) *field = **given;

    run.design = tempnet::run_design(d, {o.rt1, o.rt2});
    if (run.design.search.warning) run.warnings.push_back(run.design.search.message);
    if (!run.design.check.passed) {
        outcome.status = exit_usage;
        outcome.message = run.design.check.message;
        return outcome;
    }
    run.diagnosis = tempnet::diagnose(run.design);
    return outcome;
}

int run_design(const DesignOptions& o, std::ostream& out, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(o.library);
    if (!lib.ok) {
        err << lib.message;
        return exit_file;
    }
    const DesignOutcome outcome = design_sequence(o, lib.entries);
    for (const std::string& w : outcome.run.warnings) err << w << '\n';
    if (outcome.status != 0) {
        err << outcome.message << '\n';
        return outcome.status;
    }
    std::string text;
    switch (o.format) {
    case OutputFormat::report: {
        tempnet::DesignRecord shown = outcome.run.design.record;
        // On a terminal a name's control characters would act; the file keeps them.
        if (o.output_file.empty()) {
            shown.maker_name = printable_name(shown.maker_name);
            shown.part_name = printable_name(shown.part_name);
        }
        text = tempnet::report_text(shown);
        // The report file stays the guide's report.
        if (o.output_file.empty()) text += as_built_text(outcome.run.design.as_built);
        break;
    }
    case OutputFormat::json: text = design_json(outcome.run); break;
    case OutputFormat::csv: text = vts_csv(outcome.run.design.record); break;
    }
    if (o.output_file.empty()) {
        out << text;
    } else {
        const FileWrite written = write_text_file(o.output_file, text);
        if (!written.ok) {
            err << written.message << '\n';
            return exit_file;
        }
    }
    // The output is written as usual; the findings follow on standard error.
    for (const tempnet::Finding& f : outcome.run.diagnosis) err << "tempnet: " << finding_line(f) << '\n';
    return tempnet::any_unusable(outcome.run.diagnosis) ? exit_unworkable : exit_ok;
}

Command design_command() {
    return {"design",
            "Design the network: cut-off voltage, checks, R1-R3, RT1, RT2 (rounded to E96\n"
            "unless given), RB1, RB2, and the thresholds and rates they achieve.",
            "tempnet [--library FILE] design (--thermistor N | --part TEXT) [OPTIONS]",
            [](CLI::App& sub) -> Runner {
                auto s = std::make_shared<DesignSetup>();
                add_design_options(sub, s->options, true);
                sub.add_option("--report", s->design.output_file, "write the output to FILE instead of standard output")
                    ->type_name("FILE");
                sub.add_option("--format", s->format_text, "report (the guide's report file), json or csv (TS table)")
                    ->check(CLI::IsMember({"report", "json", "csv"}))
                    ->type_name("FORMAT")
                    ->capture_default_str();
                return [s](const Context& c) {
                    DesignOptions design = s->design;
                    design.library = c.library;
                    const std::string wrong = read_design_options(s->options, design);
                    if (!wrong.empty()) return c.usage_error(wrong);
                    if (s->options.sub->count("--report") && design.output_file.empty())
                        return c.usage_error("--report needs a file name");
                    design.format = s->format_text == "json"  ? OutputFormat::json
                                    : s->format_text == "csv" ? OutputFormat::csv
                                                              : OutputFormat::report;
                    return run_design(design, c.out, c.err);
                };
            }};
}

}  // namespace tempnet_cli
