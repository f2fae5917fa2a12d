#pragma once
// The design's options (thermistor and the eight entries, RT1/RT2), shared
// by every command that designs: design, and the analyses over a design.
#include <CLI/CLI.hpp>

#include <array>
#include <optional>
#include <string>

#include "cli/commands.h"

namespace tempnet_cli {

// The options as given, until read_design_options puts them in a design.
struct DesignOptionSet {
    std::optional<int> row;
    std::optional<std::string> part;
    std::array<std::optional<double>, tempnet::entry_count> entries;  // by EntryId
    std::optional<double> rt1, rt2, dissipation;
    bool with_thermistor = false;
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
