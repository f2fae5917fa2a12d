#pragma once
// One command of tempnet's command line. A command lives in its own file
// (cli/<name>_command.cpp) that defines its registration function, declared
// below; cli.cpp lists the registration functions in its command table.
#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <string>

namespace tempnet_cli {

// What a command runs with once the arguments are parsed.
struct Context {
    std::string library;  // --library, before or after the command
    std::ostream& out;
    std::ostream& err;
    // Prints "tempnet: <what>" with the command's usage; returns exit_usage.
    std::function<int(const std::string& what)> usage_error;
};

using Runner = std::function<int(const Context&)>;

struct Command {
    std::string name;
    std::string description;  // the subcommand's --help text
    std::string usage;        // one line for the usage errors
    // Adds the options to the command's subcommand and returns what runs it;
    // the runner's state (the option values) lives in the returned closure.
    std::function<Runner(CLI::App& sub)> setup;
    // A file error then gets the hint where the shipped library is, when no
    // --library was given and the default file is missing.
    bool reads_library = false;
};

// The registration functions, one per command file.
Command list_command();
Command fit_command();
Command design_command();
Command compare_command();
Command tolerance_command();
Command sheet_command();
Command add_command();

}  // namespace tempnet_cli
