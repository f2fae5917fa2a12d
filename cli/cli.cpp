/*
 * Turns the tempnet command line into one run of a command from the command table. run_cli builds
 * a CLI11 app and registers each command as a subcommand whose setup returns the Runner to call.
 * It catches an unknown command or leading option before CLI11 sees the arguments. Parse errors
 * are rewritten as plain sentences, an unknown option naming its nearest known one, and printed
 * with the failing command's usage. The parsed subcommand's runner then gets a Context holding the
 * library path, both streams and a usage_error bound to its name.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "cli/cli_text.h"
#include "cli/command.h"
#include "core/library/shipped_library.h"
#include "core/library/thermistor_library.h"
#include "tempnet_version.h"

namespace tempnet_cli {
namespace {


// The command table: a new command is its own file and one line here.
std::vector<Command> command_table() {
    // This order is the order of the help listing, of the names in error messages and of the
    // general usage line.
    return {
        list_command(),
        fit_command(),
        design_command(),
        compare_command(),
        tolerance_command(),
        sheet_command(),
        add_command(),
    };
}

// "list, fit and design"
std::string command_names(const std::vector<Command>& commands) {
    std::string s;
    // Seven commands give six separators, the last being " and "; a single command gives its name
    // alone.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i) s += i + 1 == commands.size() ? " and " : ", ";
        s += commands[i].name;
    }
    return s;
}

// The first word that is neither an option nor the library's name.
std::string first_command(const std::vector<std::string>& args) {
    // The value after --library is skipped, and any other option ends the search with "". So
    // ["--library", "x", "fit"] gives "fit" and ["--help", "fit"] gives "".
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
    // Stops at the first word not starting with '-', which is the command, so options after it are
    // left to CLI11. ["--bogus", "fit"] gives "--bogus".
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

}  // namespace

namespace {

// CLI11's texts for repeated, missing and unexpected arguments, as sentences.
std::string plain_parse_error(const CLI::ParseError& e) {
    const std::string what = e.what();
    const auto ends_with = [&](std::string_view tail) {
        return what.size() >= tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The text before the first ": " is taken as the option's name, and counts as a single word
    // only if it holds no space.
    const std::size_t colon = what.find(": ");
    const std::string name = what.substr(0, colon);
    const bool one_word = colon != std::string::npos && name.find(' ') == std::string::npos;
    // "--ltf: At Most 1 required but received 2"
    constexpr std::string_view repeated = ": At Most 1 required but received ";
    // That example becomes "--ltf was given 2 times; give it once".
    if (one_word && what.compare(colon, repeated.size(), repeated) == 0)
        return name + " was given " + what.substr(colon + repeated.size()) + " times; give it once";
    // "--ltf: 1 required DEGC missing"
    constexpr std::string_view no_value = ": 1 required ";
    if (one_word && ends_with(" missing") && what.compare(colon, no_value.size(), no_value) == 0) {
        const std::size_t from = colon + no_value.size();
        // Eight is the length of " missing", so "--ltf: 1 required DEGC missing" yields "--ltf
        // needs a value (DEGC)".
        return name + " needs a value (" + what.substr(from, what.size() - 8 - from) + ")";
    }
    // "DATAFILE is required"
    if (ends_with(" is required") && what.find(' ') == what.size() - 12)
        return what.substr(0, what.size() - 12) + " is missing; it is required";
    // "The following argument was not expected: --bogus"
    for (std::string_view lead : {"The following argument was not expected: ",
                                  "The following arguments were not expected: "}) {
        if (what.rfind(lead, 0) != 0) continue;
        const std::string arg = what.substr(lead.size());
        // A leading '-' marks an option; anything else is a stray positional value.
        return (arg.rfind('-', 0) == 0 ? "unknown option \"" : "unexpected argument \"") + arg + "\"";
    }
    // Any other message is passed on as CLI11 wrote it.
    return what;
}

// Letters to insert, delete or change to turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // Keeps one row of the Levenshtein table. diagonal holds the previous row's entry to the left
    // of j before that entry is overwritten. "lbrary" to "library" gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The first argument that looks like an option but is none of the command's
// (or tempnet's), as one sentence naming the nearest option; "" if none.
std::string unknown_option_sentence(const std::vector<std::string>& args, const CLI::App& app, const CLI::App* sub) {
    for (const std::string& arg : args) {
        // Words like "-5" or "-.5" are values and are skipped; anything from '=' on is cut off
        // before the lookup.
        if (arg.size() < 2 || arg[0] != '-' || std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.')
            continue;  // a value, a negative number among them
        const std::string name = arg.substr(0, arg.find('='));
        if (app.get_option_no_throw(name) || (sub && sub->get_option_no_throw(name))) continue;
        const std::string typed = name.substr(name.find_first_not_of('-'));
        std::string nearest;
        // A candidate must be nearer than max(1, length/3) + 1. For "lbrary" (6 letters) that is
        // 3, allowing 2 edits; "x" allows 1. A name that begins with the typed text has distance 0
        // and wins.
        std::size_t best = std::max<std::size_t>(1, typed.size() / 3) + 1;
        // The command's options are tried first. Since only a strictly smaller distance replaces
        // the current best, a tie keeps the command's option over tempnet's.
        for (const CLI::App* a : {sub, &app}) {
            if (!a) continue;
            for (const CLI::Option* opt : a->get_options()) {
                for (const std::string& long_name : opt->get_lnames()) {
                    // A beginning of a name counts as near, a few letters off too.
                    const std::size_t d = long_name.rfind(typed, 0) == 0 ? 0 : edit_distance(typed, long_name);
                    if (d < best) {
                        best = d;
                        nearest = "--" + long_name;
                    }
                }
            }
        }
        std::string sentence = "unknown option \"" + name + "\"";
        if (!nearest.empty()) sentence += "; did you mean \"" + nearest + "\"?";
        return sentence;
    }
    return "";
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::vector<Command> commands = command_table();
    const std::string names = command_names(commands);
    std::string usage_all = "tempnet [--library FILE] (";
    // Gives "tempnet [--library FILE] (list ... | fit ... | ... | add ...)" in table order.
    for (const Command& c : commands) usage_all += (&c == &commands.front() ? "" : " | ") + c.name + " ...";
    usage_all += ")";

    CLI::App app{"Thermistor network design for VK7140 chargers, without screens.\n"
                 "Without arguments tempnet starts the guide; with only --library FILE, the guide on FILE;\n"
                 "with only --design FILE, the guide opens that design file.\n"
                 "Exit status: 0 done, 1 the library or an output file failed, 2 bad arguments or input,\n"
                 "3 the design gives no workable network (the output is written all the same).",
                 "tempnet"};
    app.set_version_flag("--version", tempnet::version_line);
    // Exactly one command is required, and fallthrough lets a --library given after it reach the
    // main app.
    app.require_subcommand(1);
    app.fallthrough();  // --library may also follow the command
    std::string library = tempnet::library_file_name;
    CLI::Option* library_opt =
        app.add_option("--library", library, "thermistor library file")->type_name("FILE")->capture_default_str();

    struct Registered {
        CLI::App* sub;
        Runner runner;
        bool reads_library;
    };
    std::vector<Registered> runners;
    for (const Command& c : commands) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        // Each setup runs once and registers its options on the new subcommand; the runner it
        // returns is kept with the subcommand and its library flag.
        runners.push_back({sub, c.setup(*sub), c.reads_library});
    }

    // Uses the named command's usage, or the general one for "", and returns exit_usage so callers
    // can return the call directly.
    auto usage_error = [&](const std::string& command, const std::string& what) {
        std::string usage = usage_all;
        for (const Command& c : commands)
            if (c.name == command) usage = c.usage;
        err << error_line(what) << "Usage: " << usage << '\n'
            << "Run \"tempnet " << (command.empty() ? "" : command + " ") << "--help\" for more information.\n";
        return exit_usage;
    };

    const std::string command = first_command(args);
    const bool known = std::any_of(commands.begin(), commands.end(), [&](const Command& c) { return c.name == command; });
    // Checked before parsing so the message can list every command instead of CLI11's text.
    if (!command.empty() && !known)
        return usage_error("", "unknown command \"" + command + "\"; the commands are " + names);
    if (command.empty()) {
        const std::string unknown = unknown_leading_option(args);
        if (!unknown.empty()) return usage_error("", "unknown option \"" + unknown + "\"");
    }

    // CLI11's vector overload of parse expects the arguments in reverse order and consumes them,
    // hence the reversed copy.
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
        std::string failed;
        const CLI::App* failed_sub = nullptr;
        // The subcommand reached before the error chooses which usage is shown; if none was
        // reached, the general usage is shown.
        for (const Registered& r : runners)
            if (r.sub->parsed()) {
                failed = r.sub->get_name();
                failed_sub = r.sub;
            }
        // A mistyped option first: a missing one is often what it was meant to be.
        const std::string unknown = unknown_option_sentence(args, app, failed_sub);
        if (!unknown.empty()) return usage_error(failed, unknown);
        return usage_error(failed, plain_parse_error(e));
    }

    for (const Registered& r : runners) {
        if (!r.sub->parsed()) continue;
        const std::string name = r.sub->get_name();
        // Captures name by value so the bound usage_error shows this command's usage.
        const Context context{library, out, err, [&, name](const std::string& what) { return usage_error(name, what); }};
        const int status = r.runner(context);
        // No library here and none named: say where the shipped one is.
        std::error_code ec;
        // The hint is added only when a library-reading command fails with exit_file, no --library
        // was given and the default file is missing; ec keeps exists from throwing.
        if (status == exit_file && r.reads_library && library_opt->count() == 0 &&
            !std::filesystem::exists(library, ec))
            err << tempnet::shipped_library_hint(tempnet::HintFor::command_line);
        return status;
    }
    // No subcommand was parsed, so the result is a usage status.
    return exit_usage;
}

std::string guide_library(const std::vector<std::string>& args) {
    // Returns a file name only when the arguments are exactly --library FILE or --library=FILE;
    // anything else, an empty list included, gives "".
    if (args.size() == 2 && args[0] == "--library") return args[1];
    constexpr std::string_view joined = "--library=";
    if (args.size() == 1 && args[0].rfind(joined, 0) == 0) return args[0].substr(joined.size());
    return "";
}

int run_cli(int argc, char** argv) {
    // Drops the program name; with argc 0, min makes the list empty.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    int status = run_cli(args, std::cout, std::cerr);
    // Flushing first makes a failed write to standard output show in the stream's state. Such a
    // failure turns exit_ok or exit_unworkable into exit_file and leaves other statuses as they
    // are.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << error_line("writing to standard output failed");
        if (status == exit_ok || status == exit_unworkable) status = exit_file;
    }
    return status;
}

}  // namespace tempnet_cli
