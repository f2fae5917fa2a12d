// The real platform: the 80x25 screen shown in a terminal through ncursesw,
// keys read raw from the terminal, the system clock, /bin/sh for commands.
#pragma once

#include <functional>
#include <memory>

#include "pc/platform.h"

namespace pc {

// Takes over the terminal (curses mode, raw keys) until the platform is
// destroyed; fatal signals give the terminal back before the program dies.
// Throws ProgramExit (code 1) when stdin or stdout is not a terminal or the
// terminal type is unusable. Only one may exist at a time.
std::unique_ptr<Platform> make_terminal_platform();

// Entry point helper: runs the program on the terminal platform and returns
// its exit code. A ProgramExit, or any other exception (exit code 70), ends
// the program; its message is printed only after the terminal is given back.
int run_on_terminal(const std::function<int(Platform&)>& program);

}  // namespace pc
