// tempnet design: one design through the core's pipeline, as a report, JSON,
// the TS voltage table or its plot.
#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/design_file_options.h"
#include "cli/design_options.h"
#include "cli/design_output.h"
#include "cli/pick_options.h"
#include "cli/tolerance_options.h"
#include "cli/typed_options.h"
#include "core/output/file_write.h"
#include "core/text/number_format.h"
#include "core/analysis/plot_data.h"
#include "core/output/report.h"
#include "core/output/schematic_svg.h"
#include "core/analysis/self_heating.h"
#include "cli/self_heating_output.h"

namespace tempnet_cli {
namespace {

// What the command line keeps between parsing and running.
struct DesignSetup {
    // The options the run works from; --report binds its output file directly, the rest are filled
    // by the runner from `options`, `files` and `pick`.
    DesignOptions design;
    DesignOptionSet options;
    // Limited to report, json, csv and svg by the option's check; svg has no OutputFormat and
    // becomes OutputChoice::svg instead.
    std::string format_text = "report";
    std::optional<double> from, to;
    bool band = false;
    bool schematic = false;
    ToleranceOptionSet tolerances;
    PickOptionSet pick;
    DesignFileOptionSet files;
};

// The output besides DesignOptions::format: the plot, and the range of the
// plot or the table where --from/--to set it.
struct OutputChoice {
    // Set from --format svg; it takes precedence over DesignOptions::format in write_design.
    bool svg = false;
    bool schematic = false;  // the network's schematic instead of the plot
    std::optional<double> from, to;
    std::optional<tempnet::Tolerances> band;  // the svg's worst-case band
};

// Far enough for any thermistor's data sheet; a longer table is a typing error.
constexpr double longest_range = 1000;

// The range of the plot or table: the options where given, else the default.
// Empty text: the range is good; otherwise what is wrong with it.
std::string plot_range(const OutputChoice& c, tempnet::PlotRange fallback, tempnet::PlotRange& range) {
    // Each end falls back on its own: --from 0 with a default of -5 to 60 gives 0 to 60.
    range = {c.from.value_or(fallback.from), c.to.value_or(fallback.to)};
    const std::string shown = " (" + tempnet::format_lg(range.from) + " to " + tempnet::format_lg(range.to) + ")";
    // Written as a negated comparison so that a NaN end fails here too.
    if (!(range.from < range.to)) return "--from must be below --to" + shown;
    if (!(range.from > -273)) return "--from must be above -273 degrees C" + shown;
    if (!(range.to - range.from >= tempnet::least_plot_span))
        return "--from and --to must lie at least 1 degree C apart" + shown;
    if (range.to - range.from > longest_range) return "--from and --to must lie at most 1000 degrees C apart" + shown;
    return "";
}

// Declared ahead so run_design, outside this namespace, can reach it; files defaults to null, so
// that path saves no design file.
int write_design(const DesignOptions& o, const OutputChoice& choice, std::ostream& out, std::ostream& err,
                 const DesignFileOptionSet* files = nullptr);

}  // namespace

// Chooses the thermistor in one of three ways: the loaded design file's, the first row with the
// --part name, or the --thermistor row. It then runs the core's design and diagnosis. Warnings
// collect in run.warnings and are not printed here. A refusal returns at once with exit_usage and
// a message.
DesignOutcome design_sequence(const DesignOptions& o, const std::vector<tempnet::ThermistorEntry>& library) {
    DesignOutcome outcome;
    DesignRun& run = outcome.run;
    tempnet::ThermistorEntry chosen;
    if (o.file_thermistor) {
        chosen = o.design_file->thermistor;
        // Warns once for each library row that shares the file's part name but has other
        // coefficients; the file's thermistor is still the one used.
        for (int row : tempnet::rows_differing(library, chosen))
            run.warnings.push_back("tempnet: " + o.library + " holds the part \"" + chosen.part_name + "\" (number " +
                                   std::to_string(row) + ") with other coefficients; using those of " + o.design_path);
    } else if (o.part) {
        const auto first = std::find_if(library.begin(), library.end(),
                                        [&](const tempnet::ThermistorEntry& e) { return e.part_name == *o.part; });
        if (first == library.end()) {
            outcome.status = exit_usage;
            outcome.message = "no thermistor in " + o.library + " has the part name \"" + *o.part +
                              "\" (see tempnet list)";
            return outcome;
        }
        // Rows count from 1: a match at the third entry gives row 3.
        run.row = static_cast<int>(first - library.begin()) + 1;
        const auto same = std::count_if(library.begin(), library.end(),
                                        [&](const tempnet::ThermistorEntry& e) { return e.part_name == *o.part; });
        // Duplicate part names are not refused; the warning names the row used.
        if (same > 1)
            run.warnings.push_back("tempnet: " + std::to_string(same) + " thermistors have the part name \"" +
                                   *o.part + "\"; using the first, number " + std::to_string(run.row));
    } else {
        // Rows run from 1 to the library's size; with an empty library every number is refused.
        if (o.thermistor < 1 || o.thermistor > static_cast<int>(library.size())) {
            outcome.status = exit_usage;
            outcome.message = "there is no thermistor " + std::to_string(o.thermistor) + " in " +
                              o.library + ", which holds " + std::to_string(library.size()) +
                              " (see tempnet list)";
            return outcome;
        }
        run.row = o.thermistor;
    }
    // Converts the 1-based row back to an index; chosen keeps the file's thermistor when no row
    // was set.
    if (run.row) chosen = library[static_cast<std::size_t>(run.row - 1)];

    // Choosing the thermistor loads the defaults; the options then stand for the form's entries.
    run.parts = o.parts;
    // entries_of overlays the given entries on the defaults, and the two RT values are optional
    // overrides of the calculated ones.
    run.design = tempnet::run_design(chosen, entries_of(o), {o.rt1, o.rt2}, o.parts);
    const tempnet::Cutoff& cutoff = run.design.cutoff;
    // A failed input check ends the run as a usage error; warnings gathered so far are still
    // returned and printed by read_and_design.
    if (!cutoff.check.passed) {
        outcome.status = exit_usage;
        outcome.message = check_error(cutoff.check);
        return outcome;
    }
    // The search's box text only where a design follows: a range error says it all.
    if (cutoff.search.warning) run.warnings.push_back(cutoff_warning(cutoff.search));
    // The findings are printed last by write_design, and they decide its exit status.
    run.diagnosis = tempnet::diagnose(run.design, o.parts);
    return outcome;
}

// Prints the warnings and any error itself, so callers need only the status: exit_file for an
// unreadable library, otherwise design_sequence's status.
DesignOutcome read_and_design(const DesignOptions& o, std::ostream& err) {
    const tempnet::LibraryRead lib = tempnet::read_library(o.library);
    // A design file's thermistor needs no library; one that reads is compared with it.
    if (!lib.ok && !o.file_thermistor) {
        err << error_text(lib.message);
        return {exit_file, "", {}};
    }
    // An unreadable library is passed as empty, so a file thermistor is compared with nothing.
    const DesignOutcome outcome = design_sequence(o, lib.ok ? lib.entries : std::vector<tempnet::ThermistorEntry>{});
    for (const std::string& w : outcome.run.warnings) err << error_text(w);
    // The error comes after the warnings.
    if (outcome.status != 0) err << error_line(outcome.message);
    return outcome;
}

// With a default OutputChoice the output follows o.format alone, with the table's own range and no
// design file saved.
int run_design(const DesignOptions& o, std::ostream& out, std::ostream& err) { return write_design(o, {}, out, err); }

namespace {

// Designs, validates the plot or table range, renders one output, and writes it to standard output
// or the --report file. It then saves a design file if asked and prints the findings on err. The
// exit status is the first failure's, else exit_unworkable or exit_ok by the findings.
int write_design(const DesignOptions& o, const OutputChoice& choice, std::ostream& out, std::ostream& err,
                 const DesignFileOptionSet* files) {
    const DesignOutcome outcome = read_and_design(o, err);
    if (outcome.status != 0) return outcome.status;
    std::string text;
    const DesignRun& run = outcome.run;
    const tempnet::AsBuilt& built = run.design.as_built;
    std::optional<tempnet::SelfHeating> heating;
    // Self-heating is worked out only when a dissipation constant was given; it feeds both the
    // terminal report and the JSON.
    if (o.dissipation) heating = tempnet::self_heating(built.values, built.levels, *o.dissipation);
    tempnet::PlotRange range;
    // Only the plot and the csv table take a range, so only they are checked; the schematic,
    // report and JSON skip it.
    const bool ranged = (choice.svg && !choice.schematic) || o.format == OutputFormat::csv;
    if (ranged) {
        const tempnet::PlotRange fallback =
            choice.svg ? tempnet::default_plot_range(design_plot_input(run))
                       : tempnet::PlotRange{run.design.record.vts_t_from, run.design.record.vts_t_to};
        const std::string wrong = plot_range(choice, fallback, range);
        // A bad range stops the run before anything is written, with exit_usage.
        if (!wrong.empty()) {
            err << error_text(wrong);
            return exit_usage;
        }
    }
    // The schematic is tested first because it comes with svg set as well.
    if (choice.schematic) {
        text = tempnet::schematic_svg(tempnet::network_drawing(run.design));
    } else if (choice.svg) {
        text = design_svg(run, range, choice.band);
    } else {
        switch (o.format) {
        case OutputFormat::report: {
            // A copy, so cleaning the names for the terminal leaves the run's record as the JSON
            // and design file see it.
            tempnet::DesignRecord shown = outcome.run.design.record;
            // On a terminal a name's control characters would act; the file keeps them.
            if (o.output_file.empty()) {
                shown.maker_name = printable_name(shown.maker_name);
                shown.part_name = printable_name(shown.part_name);
            }
            text = tempnet::report_text(shown);
            // The report file stays the guide's report.
            if (o.output_file.empty() && !heating) text += as_built_text(built, run.parts);
            if (o.output_file.empty() && heating) {
                tempnet::AsBuilt shifted = built;
                shifted.figures = tempnet::self_heated(built.figures, *heating);
                text += as_built_text(shifted, run.parts) + self_heating_text(*heating, built.figures);
            }
            break;
        }
        case OutputFormat::json: text = design_json(outcome.run, heating); break;
        case OutputFormat::csv:
            // The range is passed only when --from or --to was given; otherwise vts_csv keeps its
            // own span. The last argument says whether --to was given.
            text = vts_csv(run.design.record, choice.from || choice.to ? std::optional(range) : std::nullopt,
                           choice.to.has_value());
            break;
        }
    }
    if (o.output_file.empty()) {
        out << text;
    } else {
        // Writing over the library file is refused before any file is touched, with exit_file.
        if (const std::string why = tempnet::library_overwrite_refusal(o.output_file, o.library); !why.empty()) {
            err << error_line(why);
            return exit_file;
        }
        const FileWrite written = write_text_file(o.output_file, text);
        if (!written.ok) {
            err << error_line(written.message);
            return exit_file;
        }
    }
    // Only the design command passes `files`. The save comes after the output is written, so a
    // failed save returns exit_file with the output already in place.
    if (files) {
        tempnet::DesignFile kept = design_file_of(o, run);
        // With --band, the tolerances used for the band are the ones saved.
        if (choice.band) kept.tolerances = choice.band;
        if (const int status = save_design_option(*files, kept, err)) return status;
    }
    // The output is written as usual; the findings follow on standard error.
    for (const tempnet::Finding& f : outcome.run.diagnosis) err << error_text(finding_line(f));
    // Findings are printed whatever was written, and an unusable one sets the exit status even
    // though the output was produced.
    return tempnet::any_unusable(outcome.run.diagnosis) ? exit_unworkable : exit_ok;
}

}  // namespace

// Describes the design subcommand. Its setup lambda registers every option into one shared
// DesignSetup. The Runner it returns reads those values only after parsing, checks how they
// combine, and hands off to write_design.
Command design_command() {
    Command command{"design",
            "Design the network: cut-off voltage, checks, R1-R3, RT1, RT2 (rounded to E96\n"
            "unless given), RB1, RB2, and the thresholds and rates they achieve.",
            "tempnet [--library FILE] design (--thermistor N | --part TEXT) [OPTIONS]",
            [](CLI::App& sub) -> Runner {
                // Shared so the returned runner, which captures it, keeps the parsed values alive
                // after setup returns.
                auto s = std::make_shared<DesignSetup>();
                add_design_options(sub, s->options, true);
                // An empty file name is not refused by the option; the runner checks it.
                sub.add_option("--report", s->design.output_file, "write the output to FILE instead of standard output")
                    ->type_name("FILE");
                sub.add_option("--format", s->format_text,
                               "report (the guide's report file), json, csv (TS table) or svg (TS voltage plot)")
                    ->check(CLI::IsMember({"report", "json", "csv", "svg"}))
                    ->type_name("FORMAT")
                    ->capture_default_str();
                add_typed_option(sub, "--from", s->from, OptionReader<double>(read_number),
                                 "first temperature of the svg plot or csv table (default: plot 15 below the\n"
                                 "lower thresholds, table the entered LTF)")
                    ->type_name("DEGC");
                add_typed_option(sub, "--to", s->to, OptionReader<double>(read_number),
                                 "last temperature of the svg plot or csv table (default: plot 15 above the\n"
                                 "upper thresholds, table the entered TCO)")
                    ->type_name("DEGC");
                sub.add_flag("--band", s->band,
                             "draw the worst-case band of the charging curve in the svg plot: the lowest and\n"
                             "highest TS voltage over every corner of the tolerances below");
                sub.add_flag("--schematic", s->schematic,
                             "with --format svg: the schematic of the network with its as-built values and\n"
                             "pin voltages instead of the plot");
                add_tolerance_options(sub, s->tolerances);
                add_pick_options(sub, s->pick, true);
                add_design_file_options(sub, s->files, true);
                // The order matters. The options are copied in first, and the design file only
                // fills what they left empty. The pick options can then draw on the loaded file
                // before the output choices are checked.
                return [s](const Context& c) {
                    // A fresh copy, so the parsed values are never changed by a run.
                    DesignOptions design = s->design;
                    design.library = c.library;
                    const std::string wrong = read_design_options(s->options, design);
                    if (!wrong.empty()) return c.usage_error(wrong);
                    if (const int status = load_design_option(s->files, design, c.err)) return status;
                    design.parts = read_pick_options(s->pick, design.design_file);
                    // Catches --report given with an empty name, which binding to output_file
                    // alone cannot tell apart from no --report.
                    if (s->options.sub->count("--report") && design.output_file.empty())
                        return c.usage_error("--report needs a file name");
                    // svg falls through to report here; choice.svg decides the output in
                    // write_design.
                    design.format = s->format_text == "json"  ? OutputFormat::json
                                    : s->format_text == "csv" ? OutputFormat::csv
                                                              : OutputFormat::report;
                    OutputChoice choice;
                    choice.svg = s->format_text == "svg";
                    choice.from = s->from;
                    choice.to = s->to;
                    // Each combination is refused with a usage error before anything is read or
                    // designed.
                    if ((choice.from || choice.to) && !choice.svg && design.format != OutputFormat::csv)
                        return c.usage_error("--from and --to go with --format svg or csv");
                    if (s->band && !choice.svg) return c.usage_error("--band goes with --format svg");
                    if (s->schematic && !choice.svg) return c.usage_error("--schematic goes with --format svg");
                    if (s->schematic && (s->band || choice.from || choice.to))
                        return c.usage_error("--schematic draws no plot: --band, --from and --to do not apply");
                    choice.schematic = s->schematic;
                    const std::string tolerance = given_tolerance_option(s->tolerances);
                    // Tolerance options only shape the band, so without --band they are refused
                    // rather than ignored.
                    if (!tolerance.empty() && !s->band) return c.usage_error(tolerance + " goes with --band");
                    // The file's tolerances are the base, and the tolerance options given override
                    // them.
                    if (s->band) choice.band = read_tolerance_options(s->tolerances, file_tolerances(design));
                    // Passing the file options is what lets --save-design take effect.
                    return write_design(design, choice, c.out, c.err, &s->files);
                };
            }};
    // The library is read for this command.
    command.reads_library = true;
    return command;
}

}  // namespace tempnet_cli
