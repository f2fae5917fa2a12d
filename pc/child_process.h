// A command line run through /bin/sh on our terminal, with system()'s
// signal manners.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pc {

// Runs `/bin/sh -c command_line` and waits for it. The caller has handed
// the terminal over. While it runs, Ctrl-C and Ctrl-\ go to the command
// only; an ending signal sent to us goes on to the command's program, and
// once the command has ended we end by it too. Returns the exit status
// (128 + signal when the command was killed), or -1 when the shell could
// not be started.
int run_shell_command(const std::string& command_line);

// The processes below pid (the shell's command, and what that started),
// found by walking /proc.
std::vector<pid_t> descendants(pid_t pid);

}  // namespace pc
