#pragma once
// The design's options (thermistor and the eight entries, RT1/RT2), shared
// by every command that designs: design, and the analyses over a design.
#include <CLI/CLI.hpp>

#include <map>
#include <string>

#include "cli/commands.h"

namespace tempnet_cli {

// The option texts as parsed, until read_design_options converts them.
struct DesignOptionSet {
    std::string row_text, part_text;
    std::map<std::string, std::string> number_texts;
    CLI::Option* row_opt = nullptr;   // null without the thermistor options
    CLI::Option* part_opt = nullptr;
    CLI::App* sub = nullptr;
};

// Adds the number options, and --thermistor/--part when `with_thermistor`.
void add_design_options(CLI::App& sub, DesignOptionSet& s, bool with_thermistor);

// The parsed options into `o`; a text for the usage error when the choice of
// thermistor is missing (with the thermistor options), otherwise empty.
std::string read_design_options(const DesignOptionSet& s, DesignOptions& o);

// The eight entries: the defaults, then the options given.
tempnet::Entries entries_of(const DesignOptions& o);

}  // namespace tempnet_cli
