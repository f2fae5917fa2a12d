/*
 * Makes the buffers and windows the screens need, or ends the program by throwing pc::ProgramExit
 * with status 1. The display is closed first only for close_display.
 */
#include "shell/open_or_exit.h"

#include "pc/platform.h"

namespace guide {

void exit_with(Guide& g, const char* message, OnFailure how) {
    if (how == OnFailure::close_display) kit::close_display(g.kit);
    throw pc::ProgramExit{1, message, false};
}

kit::TextBuffer* buffer_or_exit(Guide& g, const char* message, OnFailure how) {
    kit::TextBuffer* b = kit::create_buffer(g.kit);
    if (!b) exit_with(g, message, how);
    return b;
}

// The buffer is finished before the window opens over it. If the window fails, the buffer is
// discarded before exit_with throws.
kit::Window* open_or_exit(Guide& g, kit::TextBuffer* b, const char* message, OnFailure how) {
    kit::finish_buffer(b);
    kit::Window* w = kit::open_window(g.kit, b);
    if (!w) {
        kit::discard_buffer(g.kit, b);
        exit_with(g, message, how);
    }
    return w;
}

}  // namespace guide
