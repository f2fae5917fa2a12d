#pragma once
// The design as JSON, the as-built section, the TS voltage table as CSV and
// the plot as SVG.
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "core/analysis/plot_data.h"
#include "core/analysis/self_heating.h"
#include "core/analysis/tolerance_model.h"

namespace tempnet_cli {

// A JSON string literal: quotes, escapes, and U+FFFD for bytes that are not UTF-8.
std::string json_string(std::string_view text);

// With `heating` the as-built thresholds include its shifts, and a
// "self_heating" object lists them.
std::string design_json(const DesignRun& run, const std::optional<tempnet::SelfHeating>& heating = {});
// The section after the report on standard output: the parts on the board,
// chosen as `parts` says, and what the network then does.
std::string as_built_text(const tempnet::AsBuilt& a, const tempnet::PartChoice& parts);
// The TS voltage table as the report has it, or over another range: up to
// and including range->to when `to_given`, else as far as the report goes.
std::string vts_csv(const tempnet::DesignRecord& d, const std::optional<tempnet::PlotRange>& range = {},
                    bool to_given = false);

// The evaluated design's plot: the network as built with the levels of its E96
// divider, the entered thresholds.
tempnet::PlotInput design_plot_input(const DesignRun& run);
// The TS-voltage plot as SVG, with the charging curve's worst-case band over
// these tolerances when given.
std::string design_svg(const DesignRun& run, const tempnet::PlotRange& range,
                       const std::optional<tempnet::Tolerances>& band = {});

}  // namespace tempnet_cli
