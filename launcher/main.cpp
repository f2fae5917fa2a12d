/*
 * With arguments, only answers --help or --version or refuses, without opening the screen;
 * otherwise it runs the launcher on the terminal and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "pc/terminal_platform.h"

int main(int argc, char** argv) {
    if (argc > 1)
        return launcher::run_launcher_arguments(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    return pc::run_on_terminal(run_launcher);
}
