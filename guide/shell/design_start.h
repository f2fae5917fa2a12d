// tempnet --design FILE: the guide starts with a design file opened, the
// thermistor chosen and the parameters form filled in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/design/design_file.h"
#include "core/library/thermistor_library.h"
#include "shell/guide_state.h"

namespace guide {

// What the guide starts with besides the usual.
struct GuideStart {
    std::optional<tempnet::DesignFile> design;
    std::string library_path = tempnet::library_file_name;
};

// The file of "--design FILE" or "--design=FILE" when those are all the
// arguments (after the program's name); none otherwise.
std::optional<std::string> design_argument(const std::vector<std::string>& args);

struct DesignStart {
    GuideStart start;
    std::string message;  // when not empty: why the file is refused, for standard error
};
// Reads the file before the screen is taken, so a refusal is a plain message.
DesignStart read_design_start(const std::string& path);

// The file's thermistor chosen (title bar too) and its entries in the record;
// its typed RT values wait for the RT form. When the library holds the same
// part with other coefficients, a warning box says so.
void open_design(Guide& g, const tempnet::DesignFile& f);

}  // namespace guide
