#pragma once
// The tolerance options (--res-tol, --r25-tol, --beta-tol, --vcc-tol,
// --ref-tol), shared by the commands that look at a design's parts off their
// values: tolerance, design's --band and compare.
#include <CLI/CLI.hpp>

#include <map>
#include <string>

#include "core/analysis/tolerance_model.h"

namespace tempnet_cli {

// The option texts as parsed, until read_tolerance_options converts them.
struct ToleranceOptionSet {
    std::map<std::string, std::string> texts;
    CLI::App* sub = nullptr;
};

// Adds the five options, each a percent from 0 to below 50.
void add_tolerance_options(CLI::App& sub, ToleranceOptionSet& s);

// The defaults (or `base`) with the given options in their place (checked when parsed).
tempnet::Tolerances read_tolerance_options(const ToleranceOptionSet& s, tempnet::Tolerances base = {});

// The first of the options given, or empty when none is.
std::string given_tolerance_option(const ToleranceOptionSet& s);

}  // namespace tempnet_cli
