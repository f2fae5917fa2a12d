#pragma once
// --pick and --series: how the parts on the board are chosen, shared by
// design, tolerance and compare.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "core/design/design_file.h"
#include "core/design/part_choice.h"

namespace tempnet_cli {

struct PickOptionSet {
    std::string pick_text = "best";
    std::string series_text = "E96";
    CLI::Option* pick_opt = nullptr;
    CLI::Option* series_opt = nullptr;
};

// Adds --pick, and --series when `with_series` (tolerance has its own, which
// serves both its pair search and the parts).
void add_pick_options(CLI::App& sub, PickOptionSet& s, bool with_series);

// The choice the options name; series_text where the command keeps its own.
tempnet::PartChoice read_pick_options(const PickOptionSet& s, const std::string& series_text);
inline tempnet::PartChoice read_pick_options(const PickOptionSet& s) { return read_pick_options(s, s.series_text); }
// The same, with a design file's pick and series where the options give none.
tempnet::PartChoice read_pick_options(const PickOptionSet& s, const std::optional<tempnet::DesignFile>& file);

}  // namespace tempnet_cli
