// tempnet tolerance: how far the thresholds of a design move with its parts'
// tolerances, the share of boards inside a window, and the best RT pair.
#include <cstdint>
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
#include "cli/tolerance_output.h"
#include "cli/typed_options.h"
#include "core/analysis/self_heating.h"
#include "core/analysis/tolerance.h"

namespace tempnet_cli {
namespace {

// Everything one tolerance subcommand parses into. CLI11 writes into these fields while it parses,
// and the runner then builds ToleranceSettings from them.
struct ToleranceSetup {
    DesignOptionSet options;
    tempnet::ToleranceSettings settings;
    ToleranceOptionSet tolerances;
    PickOptionSet pick;
    DesignFileOptionSet files;
    // add_samples_option shows the current value as its default, so this number is also the
    // default printed in the help.
    long samples = 100000;
    // This default and the ones below must match the default_str texts given when the options are
    // added ("1", "2", "0"), which are written separately.
    std::uint64_t seed = 1;
    double window = 2;
    int threads = 0;
    // Raw option texts. The IsMember checks limit them to the listed names, and the runner turns
    // them into enums.
    std::string dist_text = "uniform", series_text = "E96", format_text = "text";
};

// Uses CLI11's count of how many times the option appeared. It needs s.sub to point at the
// subcommand that owns the option, and it tells an explicit value apart from a default.
bool sub_given(const DesignOptionSet& s, const char* option) { return s.sub->count(option) > 0; }

// Designs the network, saves the design file if asked, refuses unworkable networks, runs the
// analysis with progress shown on err, adds self-heating to the worst case, then writes the report
// to out and the findings to err.
int run_tolerance(const DesignOptions& o, const ToleranceSetup& s, bool json, std::ostream& out, std::ostream& err) {
    // read_and_design has already reported any problem on err, so its status is passed back
    // unchanged.
    const DesignOutcome outcome = read_and_design(o, err);
    if (outcome.status != 0) return outcome.status;
    // The design with the settings of its analysis.
    tempnet::DesignFile kept = design_file_of(o, outcome.run);
    kept.tolerances = s.settings.tolerances;
    kept.monte_carlo = s.settings.monte_carlo;
    // The save happens before the workability check, so a design whose network cannot work is
    // still saved; a nonzero status from the save stops the command.
    if (const int status = save_design_option(s.files, kept, err)) return status;
    const std::vector<tempnet::Finding>& findings = outcome.run.diagnosis;
    // Parts off a network that cannot work say nothing: only the findings.
    if (tempnet::any_unusable(findings)) {
        for (const tempnet::Finding& f : findings) err << error_text(finding_line(f));
        err << error_text("no tolerance analysis without a workable network");
        return exit_unworkable;
    }

    ToleranceRun t;
    t.row = outcome.run.row;
    t.maker = printable_name(outcome.run.design.thermistor.maker_name);
    t.part = printable_name(outcome.run.design.thermistor.part_name);
    t.base = tempnet::tolerance_base(outcome.run.design);
    t.parts = outcome.run.parts;
    t.settings = s.settings;
    Progress progress(err, "boards");
    // The callback captures the local progress object by reference.
    t.settings.monte_carlo.progress = [&progress](long done, long total) { progress.show(done, total); };
    t.analysis = tempnet::analyse_tolerance(t.base, t.settings);
    progress.finish();
    // Cleared so the settings kept in t, which the output reads, no longer hold a callback that
    // refers to progress.
    t.settings.monte_carlo.progress = nullptr;
    const tempnet::AsBuilt& built = outcome.run.design.as_built;
    t.as_built = built.figures;
    // Self-heating shifts only the worst-case figures. The Monte Carlo figures stay unheated,
    // which the report states.
    if (o.dissipation) {
        t.heating = tempnet::self_heating(built.values, built.levels, *o.dissipation);
        tempnet::apply_self_heating(t.analysis.worst.figures, *t.heating);
    }
    const tempnet::MonteCarlo& mc = t.analysis.monte_carlo;
    // Fewer threads than requested leave the results unchanged, so this is only a line on err and
    // the exit code stays exit_ok.
    if (mc.threads_used < mc.threads_wanted)
        err << error_line("only " + std::to_string(mc.threads_used) + " of " + std::to_string(mc.threads_wanted) +
                          " threads could be started; the run went on with them (the numbers are the same)");
    out << (json ? tolerance_json(t) : tolerance_text(t));
    // Findings are listed on err even after a successful run, following the report on out.
    for (const tempnet::Finding& f : findings) err << error_text(finding_line(f));
    return exit_ok;
}

}  // namespace

// Builds the tolerance subcommand: a name, help and usage text, plus a setup lambda that registers
// the options and returns the runner that uses them.
Command tolerance_command() {
    Command command{"tolerance",
            "The design (as tempnet design makes it) with its parts off their values: the worst case\n"
            "over all corners of the tolerances, a Monte Carlo of many boards with percentiles and the\n"
            "yield within a window around the entered LTF and TCO, the sensitivity to each part, and\n"
            "the RT1/RT2 pair of a series whose thresholds hold best.",
            "tempnet [--library FILE] tolerance (--thermistor N | --part TEXT) [OPTIONS]",
            [](CLI::App& sub) -> Runner {
                // Shared because the options keep references into it and the returned runner must
                // read it after this lambda has returned.
                auto s = std::make_shared<ToleranceSetup>();
                add_design_options(sub, s->options, true);
                add_tolerance_options(sub, s->tolerances);
                add_design_file_options(sub, s->files, true);
                add_samples_option(sub, s->samples);
                // The reader accepts any 64-bit unsigned value, from 0 to UINT64_MAX.
                add_typed_option(sub, "--seed", s->seed, count_reader(0, UINT64_MAX),
                                 "Monte Carlo seed: the same seed gives the same numbers")
                    ->type_name("S")
                    ->default_str("1");
                // A window of 0 is accepted, and negative text is refused with "is negative".
                add_typed_option(sub, "--window", s->window, OptionReader<double>(read_non_negative_number),
                                 "yield window either side of the entered LTF and TCO")
                    ->type_name("DEGC")
                    ->default_str("2");
                sub.add_option("--dist", s->dist_text, "uniform within each tolerance, or normal with sigma = tolerance/3")
                    ->check(CLI::IsMember({"uniform", "normal"}))
                    ->type_name("DIST")
                    ->capture_default_str();
                add_pick_options(sub, s->pick, false);
                sub.add_option("--series", s->series_text,
                               "series of the parts on the board and of the RT1/RT2 pair search: E24, E48,\n"
                               "E96 or E192")
                    ->check(CLI::IsMember({"E24", "E48", "E96", "E192"}))
                    ->type_name("SERIES")
                    ->capture_default_str();
                // The upper bound comes from tempnet::max_monte_carlo_threads(), and the extra
                // text is appended to the range in the refusal message.
                add_typed_option(sub, "--threads", s->threads,
                                 count_reader(0, static_cast<std::uint64_t>(tempnet::max_monte_carlo_threads()),
                                              " (4 per processor)"),
                                 "Monte Carlo threads, 0 one per core, at most 4 per core (the numbers stay the same)")
                    ->type_name("N")
                    ->default_str("0");
                sub.add_option("--format", s->format_text, "text (a table) or json")
                    ->check(CLI::IsMember({"text", "json"}))
                    ->type_name("FORMAT")
                    ->capture_default_str();
                // Order matters here: design options first, then the design file, because
                // file_tolerances reads the loaded file; then the command-line values, and last
                // the file's Monte Carlo for anything not given.
                return [s](const Context& c) {
                    DesignOptions design;
                    design.library = c.library;
                    const std::string wrong = read_design_options(s->options, design);
                    // An empty string means the options read cleanly; any other text is shown as a
                    // usage error.
                    if (!wrong.empty()) return c.usage_error(wrong);
                    if (const int status = load_design_option(s->files, design, c.err)) return status;
                    // Works on a copy, so the parsed values in *s stay as CLI11 left them.
                    ToleranceSetup setup = *s;
                    tempnet::ToleranceSettings& t = setup.settings;
                    // Each tolerance given on the command line replaces the design file's value,
                    // and the others keep the file's value.
                    t.tolerances = read_tolerance_options(s->tolerances, file_tolerances(design));
                    t.monte_carlo.samples = s->samples;
                    t.monte_carlo.seed = s->seed;
                    t.monte_carlo.window = s->window;
                    t.monte_carlo.threads = s->threads;
                    t.monte_carlo.distribution =
                        s->dist_text == "normal" ? tempnet::Distribution::normal : tempnet::Distribution::uniform;
                    // The optional is dereferenced without a check; the IsMember check limits the
                    // text to E24, E48, E96 or E192.
                    t.series = *tempnet::series_from_name(s->series_text);
                    // The parts on the board, RT1/RT2 by the worst case over these tolerances.
                    design.parts = read_pick_options(s->pick, s->series_text);
                    design.parts.worst_case = t.tolerances;
                    // The design file's Monte Carlo where the command line gives none.
                    if (design.design_file && design.design_file->monte_carlo) {
                        const tempnet::MonteCarloSettings& m = *design.design_file->monte_carlo;
                        if (!sub_given(s->options, "--samples")) t.monte_carlo.samples = m.samples;
                        if (!sub_given(s->options, "--seed")) t.monte_carlo.seed = m.seed;
                        if (!sub_given(s->options, "--window")) t.monte_carlo.window = m.window;
                        if (!sub_given(s->options, "--dist")) t.monte_carlo.distribution = m.distribution;
                    }
                    return run_tolerance(design, setup, s->format_text == "json", c.out, c.err);
                };
            }};
    // Marks that the command needs the library, which the runner reads as c.library.
    command.reads_library = true;
    return command;
}

}  // namespace tempnet_cli
