// tempnet: the thermistor configuration guide on the terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "pc/terminal_platform.h"
#include "shell/shell.h"

#include "cli/cli.h"

int main(int argc, char** argv) {
    if (argc <= 1) return pc::run_on_terminal([](pc::Platform& p) { return guide::run_guide(p); });
    // "tempnet --library FILE": the guide on that library.
    const std::string library = tempnet_cli::guide_library(std::vector<std::string>(argv + 1, argv + argc));
    if (!library.empty())
        return pc::run_on_terminal([&library](pc::Platform& p) { return guide::run_guide(p, library); });
    return tempnet_cli::run_cli(argc, argv);
}
