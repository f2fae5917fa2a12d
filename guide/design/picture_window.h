#pragma once
// The window the result screen's pictures (the plot, the schematic) share:
// a titled, shadowed box under the title bar, filled cell by cell.
#include <string>
#include <vector>

#include "shell/guide_state.h"

namespace guide {

// One cell: its character and its text attribute (background | foreground).
struct PictureCell {
    char32_t glyph = U' ';
    int attr = 0;
};
using Picture = std::vector<std::vector<PictureCell>>;  // rows of equal length

// The errors that end the program when the buffer or the window cannot be
// had, and the window's title.
struct PictureTexts {
    const char* buffer_error;
    const char* window_error;
    const char* title;
};

// Shows the picture until a key is pressed, with the pictures' key bar.
void show_picture(Guide& g, const Picture& picture, const PictureTexts& texts);

}  // namespace guide
