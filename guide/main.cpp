// tempnet: the thermistor configuration guide on the terminal.
#include <cstdio>

#include "pc/terminal_platform.h"
#include "flow/shell.h"

#include "cli/cli.h"

int main(int argc, char** argv) {
    if (argc <= 1) return pc::run_on_terminal(guide::run_guide);
    return tempnet_cli::run_cli(argc, argv);
}
