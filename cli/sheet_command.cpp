// tempnet sheet: the design sheet, one self-contained HTML page that prints
// on one A4 page: title block, schematic, parts, plot, thresholds with their
// spread over the tolerances, findings, self-heating.
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/design_file_options.h"
#include "cli/design_options.h"
#include "cli/pick_options.h"
#include "cli/tolerance_options.h"
#include "cli/typed_options.h"
#include "core/output/design_sheet.h"
#include "tempnet_version.h"

namespace tempnet_cli {
namespace {

// All of the command's option state in one object, shared between the setup and the runner;
// samples starts at 100000.
struct SheetSetup {
    DesignOptionSet options;
    ToleranceOptionSet tolerances;
    PickOptionSet pick;
    DesignFileOptionSet files;
    std::string output;
    bool full_scale = false;
    long samples = 100000;
};

int write_sheet(const DesignOptions& o, const SheetSetup& s, const tempnet::Tolerances& tolerances, long samples,
                std::ostream& err) {
    // A failed design returns its status and no file is written.
    const DesignOutcome outcome = read_and_design(o, err);
    if (outcome.status != 0) return outcome.status;
    const DesignRun& run = outcome.run;
    const tempnet::DesignResult& r = run.design;
    tempnet::SheetAnalyses a;
    // Any unusable finding skips the tolerance analysis, but the sheet is still written.
    const bool workable = !tempnet::any_unusable(run.diagnosis);
    // Parts off a network that cannot work say nothing: the sheet then holds the findings.
    if (workable) {
        tempnet::ToleranceSettings settings;
        settings.tolerances = tolerances;
        settings.monte_carlo.samples = samples;
        a.settings = settings;
        a.tolerance = tempnet::analyse_tolerance(tempnet::tolerance_base(r), settings);
    }
    // Self-heating is worked out only when a dissipation constant was given, from the as-built
    // values and levels.
    if (o.dissipation) a.heating = tempnet::self_heating(r.as_built.values, r.as_built.levels, *o.dissipation);
    tempnet::SheetOptions options;
    options.full_scale = s.full_scale;
    options.date = tempnet::sheet_date_today();
    options.version = tempnet::version_line;
    // The page is built in full before it is written; a write failure gives exit_file, and in that
    // case no findings are printed.
    const FileWrite written = write_text_file(s.output, tempnet::design_sheet_html(r, run.diagnosis, a, options));
    if (!written.ok) {
        err << error_line(written.message);
        return exit_file;
    }
    // The findings go to the error stream only after the file was written.
    for (const tempnet::Finding& f : run.diagnosis) err << error_text(finding_line(f));
    // An unworkable design still produces its sheet, but it exits with exit_unworkable.
    return workable ? exit_ok : exit_unworkable;
}

}  // namespace

Command sheet_command() {
    Command command{"sheet",
            "The design sheet: one self-contained HTML page (no script, nothing fetched) that prints on\n"
            "one A4 page, with the thermistor and entries, the schematic with the as-built values, the\n"
            "parts list, the TS-voltage plot with the worst-case bands, the thresholds with their worst\n"
            "case, Monte Carlo percentiles and yield, the findings, and the self-heating when given.",
            "tempnet [--library FILE] sheet (--thermistor N | --part TEXT) [OPTIONS] --output FILE.html",
            [](CLI::App& sub) -> Runner {
                auto s = std::make_shared<SheetSetup>();
                add_design_options(sub, s->options, true);
                add_tolerance_options(sub, s->tolerances);
                add_pick_options(sub, s->pick, true);
                add_design_file_options(sub, s->files, false);
                sub.add_option("--output", s->output, "the HTML file to write")->type_name("FILE");
                sub.add_flag("--full-scale", s->full_scale, "the plot's voltage axis from 0 V, not fitted to the data");
                add_samples_option(sub, s->samples);
                return [s](const Context& c) {
                    DesignOptions design;
                    design.library = c.library;
                    // The order matters: the design options come first, then the design file loads
                    // into `design`, then the pick options read its design_file, and only then is
                    // --output checked.
                    const std::string wrong = read_design_options(s->options, design);
                    if (!wrong.empty()) return c.usage_error(wrong);
                    if (const int status = load_design_option(s->files, design, c.err)) return status;
                    design.parts = read_pick_options(s->pick, design.design_file);
                    if (s->output.empty()) return c.usage_error("--output FILE.html is required");
                    // file_tolerances(design) supplies the design file's tolerances, and the
                    // tolerance options given on the command line are read over them.
                    return write_sheet(design, *s, read_tolerance_options(s->tolerances, file_tolerances(design)),
                                       s->samples, c.err);
                };
            }};
    command.reads_library = true;
    return command;
}

}  // namespace tempnet_cli
