#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <map>

#include "cli/cli_text.h"
#include "cli/commands.h"

namespace tempnet_cli {
namespace {

constexpr const char* version_text = "tempnet 0.6.4";

// Short usage lines for the error messages; --help gives the full story.
const std::map<std::string, std::string> usage_lines = {
    {"", "tempnet [--library FILE] (list | fit DATAFILE ... | design ...)"},
    {"list", "tempnet [--library FILE] list"},
    {"fit", "tempnet [--library FILE] fit DATAFILE [--maker TEXT] [--part TEXT] [--save]"},
    {"design", "tempnet [--library FILE] design (--thermistor N | --part TEXT) [OPTIONS]"},
};

CLI::Validator number_check() {
    return CLI::Validator(
        [](std::string& text) {
            return parse_number(text) ? std::string() : "\"" + text + "\" is not a number";
        },
        "");
}

CLI::Validator row_check() {
    return CLI::Validator(
        [](std::string& text) {
            return parse_row(text) ? std::string() : "\"" + text + "\" is not a thermistor number (1, 2, ...)";
        },
        "");
}

// The design's numeric options, read as text and converted by parse_number.
struct NumberOption {
    const char* name;
    const char* help;
    const char* unit;
    std::optional<double> DesignOptions::*field;
};

const NumberOption number_options[] = {
    {"--vcc", "supply voltage Vcc (default 5.0)", "V", &DesignOptions::vcc},
    {"--vsns", "SNS pin voltage while charging (default 0.235)", "V", &DesignOptions::vsns},
    {"--ltf", "low temperature fault threshold, -10 to 10 (default 10)", "DEGC", &DesignOptions::ltf},
    {"--tco", "high temperature cut-off threshold, 40 to 60 (default 50)", "DEGC", &DesignOptions::tco},
    {"--t-typ", "temperature of the wanted sensitivity, 0 to 50 (default 30)", "DEGC", &DesignOptions::t_typ},
    {"--rate", "wanted dT/dt sensitivity, 0.5 to 5 (default 1.0)", "DEGC/MIN", &DesignOptions::rate},
    {"--vmcv", "maximum cell voltage, 1.5 to 2.0 (default 1.8)", "V", &DesignOptions::vmcv},
    {"--cells", "cells per battery, 2 to 12, fractions allowed (default 4)", "N", &DesignOptions::cells},
    {"--rt1", "RT1 to use instead of the E96 value of the calculated one", "OHMS", &DesignOptions::rt1},
    {"--rt2", "RT2 to use instead of the E96 value of the calculated one", "OHMS", &DesignOptions::rt2},
};

// The first word that is neither an option nor the library's name.
std::string first_command(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--library") {
            ++i;
            continue;
        }
        if (args[i].rfind("--library=", 0) == 0) continue;
        return args[i].rfind('-', 0) == 0 ? "" : args[i];
    }
    return "";
}

// Before the command only --library, --help and --version are known.
std::string unknown_leading_option(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--library") {
            ++i;
            continue;
        }
        if (a.rfind("--library=", 0) == 0 || a == "-h" || a == "--help" || a == "--version") continue;
        return a.rfind('-', 0) == 0 ? a : "";
    }
    return "";
}

std::string failed_command(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed()) return sub->get_name();
    return "";
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Thermistor network design for VK7140 chargers, without screens.\n"
                 "Without arguments tempnet starts the guide.\n"
                 "Exit status: 0 done, 1 the library or an output file failed, 2 bad arguments or input.",
                 "tempnet"};
    app.set_version_flag("--version", version_text);
    app.require_subcommand(1);
    app.fallthrough();  // --library may also follow the command
    std::string library = tempnet::library_file_name;
    app.add_option("--library", library, "thermistor library file")->type_name("FILE")->capture_default_str();

    app.add_subcommand("list", "List the thermistors of the library, numbered from 1.");

    FitOptions fit;
    CLI::App* fit_cmd = app.add_subcommand(
        "fit", "Fit the model's coefficients to a file of temperature/resistance lines\n"
               "(degrees C, then ohms; other lines are skipped).");
    fit_cmd->add_option("DATAFILE", fit.data_file, "the data file")->required();
    fit_cmd->add_option("--maker", fit.maker, "manufacturer for --save")->type_name("TEXT")->capture_default_str();
    fit_cmd->add_option("--part", fit.part, "part name for --save")->type_name("TEXT")->capture_default_str();
    fit_cmd->add_flag("--save", fit.save, "append the thermistor to the library");

    DesignOptions design;
    std::string row_text, part_text, format_text = "report";
    std::map<std::string, std::string> number_texts;
    CLI::App* design_cmd = app.add_subcommand(
        "design", "Design the network: cut-off voltage, checks, R1-R3, RT1, RT2 (rounded to E96\n"
                  "unless given), RB1, RB2, and the thresholds and rates they achieve.");
    CLI::Option* row_opt = design_cmd->add_option("--thermistor", row_text, "thermistor number as tempnet list shows it")
                               ->type_name("N")
                               ->check(row_check());
    CLI::Option* part_opt =
        design_cmd->add_option("--part", part_text, "thermistor by its exact part name (the first such row)")
            ->type_name("TEXT");
    row_opt->excludes(part_opt);
    for (const NumberOption& n : number_options)
        design_cmd->add_option(n.name, number_texts[n.name], n.help)->type_name(n.unit)->check(number_check());
    design_cmd->add_option("--report", design.output_file, "write the output to FILE instead of standard output")
        ->type_name("FILE");
    design_cmd->add_option("--format", format_text, "report (the guide's report file), json or csv (TS table)")
        ->check(CLI::IsMember({"report", "json", "csv"}))
        ->type_name("FORMAT")
        ->capture_default_str();

    auto usage_error = [&](const std::string& command, const std::string& what) {
        err << "tempnet: " << what << '\n'
            << "Usage: " << usage_lines.at(command) << '\n'
            << "Run \"tempnet " << (command.empty() ? "" : command + " ") << "--help\" for more information.\n";
        return exit_usage;
    };

    const std::string command = first_command(args);
    if (!command.empty() && !usage_lines.count(command))
        return usage_error("", "unknown command \"" + command + "\"; the commands are list, fit and design");

    if (command.empty()) {
        const std::string unknown = unknown_leading_option(args);
        if (!unknown.empty()) return usage_error("", "unknown option \"" + unknown + "\"");
    }

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return usage_error(failed_command(app), e.what());
    }

    if (app.got_subcommand("list")) return run_list(library, out, err);
    if (app.got_subcommand("fit")) {
        fit.library = library;
        return run_fit(fit, out, err);
    }
    design.library = library;
    if (row_opt->count() == 0 && part_opt->count() == 0)
        return usage_error("design", "choose a thermistor with --thermistor N or --part TEXT");
    if (design_cmd->count("--report") && design.output_file.empty())
        return usage_error("design", "--report needs a file name");
    if (row_opt->count()) design.thermistor = *parse_row(row_text);
    if (part_opt->count()) design.part = part_text;
    for (const NumberOption& n : number_options)
        if (design_cmd->count(n.name)) design.*(n.field) = parse_number(number_texts[n.name]);
    design.format = format_text == "json" ? OutputFormat::json
                    : format_text == "csv" ? OutputFormat::csv
                                           : OutputFormat::report;
    return run_design(design, out, err);
}

int run_cli(int argc, char** argv) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    int status = run_cli(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "tempnet: writing to standard output failed\n";
        if (status == exit_ok) status = exit_file;
    }
    return status;
}

}  // namespace tempnet_cli
