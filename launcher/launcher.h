// diskmenu: the design disk's entry program.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "pc/platform.h"

namespace launcher {

// What stands at a module's path.
enum class ModuleFile { startable, missing, not_executable };

// The real look at the file system: a regular file (links followed) that
// may be executed is startable; anything else at the path is not executable.
ModuleFile module_file_state(const std::string& path);

struct LauncherConfig {
    // Folder holding the modules (tempnet, switcher): the one diskmenu runs from.
    std::string module_dir;
    // How a module's file is looked at before it is started.
    ModuleFile (*check_module)(const std::string& path) = module_file_state;
};

// The folder of the running executable; pc::ProgramExit when it cannot be found.
std::string running_program_folder();

// Text wrapped in single quotes for /bin/sh.
std::string shell_quote(const std::string& text);

// UTF-8 text as the launcher's CP437 bytes; characters CP437 lacks become '?'.
std::string to_cp437(std::string_view utf8);

// The command line that starts a module by full path. When the shell cannot
// start it (status 126 or 127), the shell's message stays readable: a prompt
// is printed under it and one key is awaited before the launcher takes the
// terminal back. The module's exit status is passed on.
std::string module_command(const std::string& module_dir, const std::string& program,
                           const std::string& argument);

int run_launcher_with(pc::Platform& platform, const LauncherConfig& config);

// diskmenu given arguments: --version, --help, or a refusal. Returns the exit
// status; the screen is never started.
int run_launcher_arguments(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace launcher

// Runs the launcher with the modules beside the running executable.
int run_launcher(pc::Platform& platform);
