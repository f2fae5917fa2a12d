#pragma once
// tempnet tolerance's output: a readable table, or JSON.
#include <optional>
#include <string>

#include "cli/commands.h"
#include "core/analysis/self_heating.h"
#include "core/analysis/tolerance.h"

namespace tempnet_cli {

// What the analysis ran on and with.
struct ToleranceRun {
    int row = 0;                    // the library row
    std::string maker, part;        // printable names
    tempnet::ToleranceBase base;
    tempnet::ToleranceSettings settings;
    tempnet::PartChoice parts;      // how the network's parts were chosen
    tempnet::ToleranceAnalysis analysis;  // its worst case with the self-heating shifts when given
    std::optional<tempnet::SelfHeating> heating;
    tempnet::NetworkFigures as_built;     // without self-heating
};

std::string tolerance_text(const ToleranceRun& t);
std::string tolerance_json(const ToleranceRun& t);

}  // namespace tempnet_cli
