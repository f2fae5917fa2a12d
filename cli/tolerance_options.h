#pragma once
// The tolerance options (--res-tol, --r25-tol, --beta-tol, --vcc-tol,
// --ref-tol), shared by the commands that look at a design's parts off their
// values: tolerance, design's --band and compare.
#include <CLI/CLI.hpp>

#include <array>
#include <optional>
#include <string>

#include "core/analysis/tolerance_model.h"

namespace tempnet_cli {

// The five options as given, in the order add_tolerance_options adds them.
struct ToleranceOptionSet {
    std::array<std::optional<double>, 5> given;
};

// Adds the five options, each a percent from 0 to below 50.
void add_tolerance_options(CLI::App& sub, ToleranceOptionSet& s);

// The defaults (or `base`) with the given options in their place.
tempnet::Tolerances read_tolerance_options(const ToleranceOptionSet& s, tempnet::Tolerances base = {});

// The first of the options given, or empty when none is.
std::string given_tolerance_option(const ToleranceOptionSet& s);

}  // namespace tempnet_cli
