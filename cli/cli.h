#pragma once
// tempnet with arguments: list, fit and design without screens.
#include <iosfwd>
#include <string>
#include <vector>

namespace tempnet_cli {

// Exit statuses of the command line.
inline constexpr int exit_ok = 0;
inline constexpr int exit_file = 1;        // the library or an output file failed
inline constexpr int exit_usage = 2;       // bad arguments or input the design refuses
inline constexpr int exit_unworkable = 3;  // the design gives no workable network

// The library named by arguments that are only "--library FILE" (or
// "--library=FILE"): the guide is started on it. Empty otherwise.
std::string guide_library(const std::vector<std::string>& args);

// argv as main receives it; prints to standard output and standard error.
int run_cli(int argc, char** argv);
// The same with the arguments after the program name and streams of one's own.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tempnet_cli
