// The text buffers and windows the guide cannot go on without. When one
// cannot be made the program ends (pc::ProgramExit, code 1) with the
// message of the screen that asked for it; some screens close the display
// first, as they always have.
#pragma once

#include "kit/kit.h"
#include "shell/guide_state.h"

namespace guide {

enum class OnFailure { keep_display, close_display };

// Ends the program with `message` (printed as is, after the terminal is given back).
[[noreturn]] void exit_with(Guide& g, const char* message, OnFailure how);

// A new, empty text buffer.
kit::TextBuffer* buffer_or_exit(Guide& g, const char* message, OnFailure how);

// Finishes b and opens a window over it. When the window cannot be opened,
// b is discarded before the program ends.
kit::Window* open_or_exit(Guide& g, kit::TextBuffer* b, const char* message, OnFailure how);

}  // namespace guide
