#pragma once
// The design as JSON, the as-built section and the TS voltage table as CSV.
#include <string>
#include <string_view>

#include "cli/commands.h"

namespace tempnet_cli {

// A JSON string literal: quotes, escapes, and U+FFFD for bytes that are not UTF-8.
std::string json_string(std::string_view text);

std::string design_json(const DesignRun& run);
// The section after the report on standard output: every resistor at its
// E96 value and what the network then does.
std::string as_built_text(const tempnet::AsBuilt& a);
std::string vts_csv(const tempnet::DesignRecord& d);

}  // namespace tempnet_cli
