// tempnet fit: a new thermistor's coefficients from a data file.
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "core/text/number_format.h"
#include "core/text/printable.h"
#include "core/fit/thermistor_fit.h"

namespace tempnet_cli {

// Checks for a folder first so it gets its own message; with the error_code form, a failed check
// only reads as false and the path goes on to fit_thermistor. A nonzero exit_status is reported as
// a file that cannot be opened, and !ok reports the fit's reason. Every failure returns
// exit_usage, and `fit` holds what fit_thermistor returned.
int fit_table_file(const std::string& path, tempnet::FitResult& fit, std::ostream& err) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err << error_line(path + " is a folder, not a data file");
        return exit_usage;
    }
    fit = tempnet::fit_thermistor(path);
    if (fit.exit_status != 0) {
        err << error_line("Can not open file " + path);
        return exit_usage;
    }
    if (!fit.ok) {
        err << error_line("no coefficients from " + path + ": " + fit.reason);
        return exit_usage;
    }
    return exit_ok;
}

int run_fit(const FitOptions& o, std::ostream& out, std::ostream& err) {
    // Names are checked only when saving, and before the fit, so a bad name fails before any
    // output is written.
    if (o.save) {
        for (const std::string* name : {&o.maker, &o.part}) {
            if (name->find_first_of("|\r\n") != std::string::npos) {
                err << error_line("a manufacturer or part name must not hold '|' or a line break");
                return exit_usage;
            }
            if (tempnet::holds_control(*name)) {
                err << error_line("a manufacturer or part name must not hold control characters, direction controls "
                                  "or bytes that are not UTF-8");
                return exit_usage;
            }
        }
    }
    tempnet::FitResult fit;
    if (fit_table_file(o.data_file, fit, err) != exit_ok) {
        // rfind(..., 0) == 0 tests for the prefix "Only ", so the format hint is shown only for
        // that reason and only when fewer than three data lines were read.
        if (fit.data_lines < 3 && fit.reason.rfind("Only ", 0) == 0)
            err << "A data line is a temperature in degrees C, then blanks, a tab, a comma or a semicolon,\n"
                   "then the resistance in ohms (10000, 10k, 4k7, 1.2M, 10 kohm).\n";
        return exit_usage;
    }
    // The guide's information box, line for line; "Coeffecients" is its
    // historic spelling, kept on purpose.
    out << "   Calculated Coeffecients\n"
        << "      C[0] = " << tempnet::format_lg(fit.C0) << '\n'
        << "      C[1] = " << tempnet::format_lg(fit.C1) << '\n'
        << "      C[2] = " << tempnet::format_lg(fit.C2) << '\n'
        << "   STD Res = " << tempnet::format_lg(fit.std_res) << '\n'
        << "Data lines used: " << fit.data_lines << '\n'
        << "Largest temperature error (degrees C): " << tempnet::format_lg(fit.max_error) << '\n';
    // Without --save the command ends after printing the coefficients.
    if (!o.save) return exit_ok;

    const tempnet::AppendOutcome saved = tempnet::append_thermistor(fit.C0, fit.C1, fit.C2, o.maker, o.part, o.library);
    if (!saved.ok) {
        // A save failure with an empty message still gets a text.
        err << error_text(saved.message.empty() ? "the thermistor could not be saved" : saved.message);
        // exit_file, not exit_usage, since the options were fine and the library write failed.
        return exit_file;
    }
    // The row counted under the save's lock: other processes may save too.
    out << "Saved as thermistor " << saved.row << " of " << o.library << '\n';
    return exit_ok;
}

Command fit_command() {
    return {"fit",
            "Fit the model's coefficients to a file of temperature/resistance lines\n"
            "(degrees C, then ohms, apart by blanks, a tab, a comma or a semicolon; the ohms\n"
            "may carry k, M or G and a unit: 10k, 4k7, 1.2M, 10 kohm; other lines are skipped).",
            "tempnet [--library FILE] fit DATAFILE [--maker TEXT] [--part TEXT] [--save]",
            [](CLI::App& sub) -> Runner {
                // Held by a shared_ptr so the options bound to its fields outlive this setup
                // lambda and reach the runner.
                auto fit = std::make_shared<FitOptions>();
                sub.add_option("DATAFILE", fit->data_file, "the data file")->required();
                sub.add_option("--maker", fit->maker, "manufacturer for --save")->type_name("TEXT")->capture_default_str();
                sub.add_option("--part", fit->part, "part name for --save")->type_name("TEXT")->capture_default_str();
                sub.add_flag("--save", fit->save, "append the thermistor to the library");
                return [fit](const Context& c) {
                    // The library comes from the context at run time, not from an option of this
                    // subcommand.
                    fit->library = c.library;
                    return run_fit(*fit, c.out, c.err);
                };
            }};
}

}  // namespace tempnet_cli
