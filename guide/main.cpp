// tempnet: the thermistor configuration guide on the terminal.
#include <cstdio>

#include "pc/terminal_platform.h"
#include "shell/shell.h"

#ifdef TEMPNET_WITH_CLI
#include "cli/cli.h"
#endif

int main(int argc, char** argv) {
    if (argc <= 1) return pc::run_on_terminal(guide::run_guide);
#ifdef TEMPNET_WITH_CLI
    return tempnet_cli::run_cli(argc, argv);
#else
    std::fprintf(stderr, "usage: %s\n", argv[0]);
    return 2;
#endif
}
