// tempnet: the thermistor configuration guide on the terminal.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/terminal_platform.h"
#include "flow/shell.h"

#include "cli/cli.h"

int main(int argc, char** argv) {
    if (argc <= 1) return pc::run_on_terminal([](pc::Platform& p) { return guide::run_guide(p); });
    // "tempnet --library FILE": the guide on that library.
    const std::string library = tempnet_cli::guide_library(std::vector<std::string>(argv + 1, argv + argc));
    if (!library.empty())
        return pc::run_on_terminal([&library](pc::Platform& p) { return guide::run_guide(p, library); });
    // tempnet --design FILE: the guide with that design; a refused file never takes the screen.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto path = guide::design_argument(args)) {
        const guide::DesignStart d = guide::read_design_start(*path);
        if (!d.message.empty()) {
            std::fprintf(stderr, "%s\n", d.message.c_str());
            return tempnet_cli::exit_usage;
        }
        return pc::run_on_terminal([&d](pc::Platform& p) { return guide::run_guide(p, d.start); });
    }
    return tempnet_cli::run_cli(argc, argv);
}
