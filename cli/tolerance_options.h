#pragma once
// The tolerance options (--res-tol, --r25-tol, --beta-tol, --vcc-tol,
// --ref-tol), shared by the commands that look at a design's parts off their
// values: tolerance, design's --band and compare.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <map>
#include <optional>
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

// A whole number from `least` to `most`, digits only, read as 64 bits
// unsigned: a value beyond them is out of range, never wrapped.
std::optional<std::uint64_t> parse_count(const std::string& text, std::uint64_t least, std::uint64_t most);
// parse_count as an option's check; `why_most` follows the range in its message.
CLI::Validator count_check(std::uint64_t least, std::uint64_t most, const std::string& why_most = "");

// --samples N: the Monte Carlo's boards, 1 to tempnet::max_monte_carlo_samples.
void add_samples_option(CLI::App& sub, std::string& text);
// The --samples text, checked when parsed.
long read_samples_option(const std::string& text);

}  // namespace tempnet_cli
