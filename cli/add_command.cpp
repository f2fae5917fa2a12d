// tempnet add: a thermistor from its data sheet (R25 and beta, or a table)
// into the library.
#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/typed_options.h"
#include "core/fit/beta_curve.h"
#include "core/fit/fit_reader.h"
#include "core/text/number_format.h"
#include "core/fit/thermistor_fit.h"
#include "core/library/thermistor_library.h"

namespace tempnet_cli {

namespace {

// Values CLI11 writes while parsing. The resistance stays text so read_resistance can take forms
// such as 10k or 4k7, and beta_temps only names the data sheet's figure.
struct AddOptions {
    std::string maker, part;
    std::string r25_text, beta_temps = "25/85", table;
    double beta = 0;
};

// The coefficients as the library keeps them: six digits each.
tempnet::Coefficients as_saved(const tempnet::FitResult& fit) {
    // Each coefficient is written with format_lg and read back with scan_double, so the R25 and
    // B25/85 shown are those of the rounded values.
    tempnet::Coefficients c{};
    const double full[3] = {fit.C0, fit.C1, fit.C2};
    for (int i = 0; i < 3; ++i) {
        const std::string text = tempnet::format_lg(full[i]);
        tempnet::scan_double(text.data(), text.data() + text.size(), c[static_cast<std::size_t>(i)]);
    }
    return c;
}

int run_add(const AddOptions& o, const CLI::App& sub, const Context& c) {
    // Presence is judged by count, the number of times an option was given. A default from
    // capture_default_str does not count, so --beta-temps conflicts with --table only when typed.
    const bool by_table = sub.count("--table") > 0;
    const bool by_beta = sub.count("--r25") > 0 || sub.count("--beta") > 0;
    if (by_table && (by_beta || sub.count("--beta-temps") > 0))
        return c.usage_error("--table excludes --r25, --beta and --beta-temps");
    // Without a table both data sheet values are needed, so --r25 alone ends here.
    if (!by_table && (sub.count("--r25") == 0 || sub.count("--beta") == 0))
        return c.usage_error("give --r25 and --beta from the data sheet, or --table FILE");
    // required() makes both options present but allows them to be empty. name_refusal's reason is
    // printed alone, without the usage lines that usage_error adds.
    for (const std::string* name : {&o.maker, &o.part}) {
        if (name->empty()) return c.usage_error("--maker and --part must not be empty");
        if (std::string why = tempnet::name_refusal(*name); !why.empty()) {
            c.err << error_text(why);
            return exit_usage;
        }
    }

    tempnet::FitResult fit;
    if (by_table) {
        // fit_table_file reports its own errors; any nonzero status it returns is passed on
        // unchanged.
        if (const int status = fit_table_file(o.table, fit, c.err)) return status;
    } else {
        double r25 = 0;
        // !(r25 > 0) also refuses NaN, and isfinite refuses infinity.
        if (!tempnet::read_resistance(o.r25_text, r25) || !(r25 > 0) || !std::isfinite(r25))
            return c.usage_error("--r25: \"" + o.r25_text + "\" is not a resistance in ohms (10000, 10k, 4k7)");
        fit = tempnet::fit_beta_curve(r25, o.beta);
        if (!fit.ok) {
            c.err << error_line("no coefficients from R25 " + o.r25_text + " and beta " + tempnet::format_lg(o.beta) + ": " +
                                fit.reason);
            return exit_usage;
        }
    }

    // Only the printed R25 and B25/85 use the rounded coefficients; the library gets the
    // full-precision fit.
    const tempnet::Coefficients saved = as_saved(fit);
    // The guide's information box, line for line ("Coeffecients" is its historic spelling).
    c.out << "   Calculated Coeffecients\n"
          << "      C[0] = " << tempnet::format_lg(fit.C0) << '\n'
          << "      C[1] = " << tempnet::format_lg(fit.C1) << '\n'
          << "      C[2] = " << tempnet::format_lg(fit.C2) << '\n'
          << "R25 (ohms): " << tempnet::format_lg(tempnet::thermistor_res(saved, 25)) << '\n'
          << "B25/85 (K): " << tempnet::format_lg(tempnet::datasheet_beta(saved, 85)) << '\n'
          << "Largest temperature error of the fit (degrees C): " << tempnet::format_lg(fit.max_error) << '\n';

    const tempnet::AppendOutcome added = tempnet::append_thermistor(fit.C0, fit.C1, fit.C2, o.maker, o.part, c.library);
    // A save failure is a file error, status exit_file, with a general sentence when the library
    // gives no message.
    if (!added.ok) {
        c.err << error_text(added.message.empty() ? "the thermistor could not be saved" : added.message);
        return exit_file;
    }
    c.out << "Saved as thermistor " << added.row << " of " << c.library << '\n';
    return exit_ok;
}

}  // namespace

Command add_command() {
    Command command{"add",
            "Add a thermistor to the library from its data sheet: R25 and beta (the beta curve\n"
            "from -40 to 125 degrees C is fitted), or a table of temperature/resistance lines.",
            "tempnet [--library FILE] add --maker TEXT --part TEXT (--r25 OHMS --beta K [--beta-temps T] | --table FILE)",
            [](CLI::App& sub) -> Runner {
                // The options live in a shared_ptr that the returned runner captures, so the
                // values CLI11 writes at parse time outlive this setup call.
                auto o = std::make_shared<AddOptions>();
                sub.add_option("--maker", o->maker, "manufacturer")->type_name("TEXT")->required();
                sub.add_option("--part", o->part, "part name")->type_name("TEXT")->required();
                sub.add_option("--r25", o->r25_text, "resistance at 25 degrees C (10000, 10k, 4k7, 1.2M)")
                    ->type_name("OHMS");
                add_typed_option(sub, "--beta", o->beta, OptionReader<double>(read_positive_number),
                                 "the data sheet's beta value")
                    ->type_name("K");
                // Only the three listed pairs are accepted, and the default is shown in help.
                sub.add_option("--beta-temps", o->beta_temps,
                               "the temperatures the beta value is given between; a beta curve has one B,\n"
                               "so this names the data sheet's figure and changes nothing")
                    ->check(CLI::IsMember({"25/50", "25/85", "25/100"}))
                    ->type_name("T")
                    ->capture_default_str();
                sub.add_option("--table", o->table, "a file of temperature/resistance lines instead")->type_name("FILE");
                const CLI::App* self = &sub;
                // self lets run_add ask, after parsing, which options were given; the subcommand
                // belongs to the app and must outlive the runner.
                return [o, self](const Context& c) { return run_add(*o, *self, c); };
            }};
    // Marks the command as reading the library, so run_cli adds the shipped-library hint when it
    // fails with exit_file and no library file exists.
    command.reads_library = true;
    return command;
}

}  // namespace tempnet_cli
