// diskmenu: the design disk's entry program.
#pragma once

#include <string>

#include "pc/platform.h"

namespace launcher {

struct LauncherConfig {
    // Folder holding the modules (tempnet, switcher): the one diskmenu runs from.
    std::string module_dir;
};

// The folder of the running executable; pc::ProgramExit when it cannot be found.
std::string running_program_folder();

// Text wrapped in single quotes for /bin/sh.
std::string shell_quote(const std::string& text);

// The command line that starts a module by full path. When the shell cannot
// start it (status 126 or 127), the shell's message stays readable: a prompt
// is printed under it and one key is awaited before the launcher takes the
// terminal back. The module's exit status is passed on.
std::string module_command(const std::string& module_dir, const std::string& program,
                           const std::string& argument);

int run_launcher_with(pc::Platform& platform, const LauncherConfig& config);

}  // namespace launcher

// Runs the launcher with the modules beside the running executable.
int run_launcher(pc::Platform& platform);
