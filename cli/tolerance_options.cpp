#include "cli/tolerance_options.h"

#include <charconv>
#include <cmath>

#include "cli/cli_text.h"
#include "core/analysis/tolerance.h"

namespace tempnet_cli {
namespace {

struct PercentOption {
    const char* name;
    const char* help;
    double tempnet::Tolerances::*field;
};

const PercentOption percent_options[] = {
    {"--res-tol", "tolerance of every resistor, percent (default 1)", &tempnet::Tolerances::resistor},
    {"--r25-tol", "tolerance of the thermistor's resistance, percent (default 1)", &tempnet::Tolerances::r25},
    {"--beta-tol", "tolerance of the thermistor's B constant, percent (default 1)", &tempnet::Tolerances::beta},
    {"--vcc-tol", "tolerance of the supply vcc, percent (default 0)", &tempnet::Tolerances::vcc},
    {"--ref-tol", "tolerance of the chip's LTF and cut-off levels, percent (default 0)", &tempnet::Tolerances::ref},
};

CLI::Validator tolerance_check() {
    return CLI::Validator(
        [](std::string& text) {
            const auto v = parse_number(text);
            const std::string problem = tempnet::tolerance_problem(v ? *v : NAN);
            return problem.empty() ? std::string() : "\"" + text + "\" " + problem + " (a tolerance is 0 to below 50)";
        },
        "");
}

}  // namespace

void add_tolerance_options(CLI::App& sub, ToleranceOptionSet& s) {
    s.sub = &sub;
    for (const PercentOption& p : percent_options)
        sub.add_option(p.name, s.texts[p.name], p.help)->type_name("PERCENT")->check(tolerance_check());
}

tempnet::Tolerances read_tolerance_options(const ToleranceOptionSet& s, tempnet::Tolerances base) {
    tempnet::Tolerances t = base;
    for (const PercentOption& p : percent_options)
        if (s.sub->count(p.name)) t.*(p.field) = *parse_number(s.texts.at(p.name));
    return t;
}

std::string given_tolerance_option(const ToleranceOptionSet& s) {
    for (const PercentOption& p : percent_options)
        if (s.sub->count(p.name)) return p.name;
    return "";
}

std::optional<std::uint64_t> parse_count(const std::string& text, std::uint64_t least, std::uint64_t most) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || v < least || v > most) return std::nullopt;
    return v;
}

CLI::Validator count_check(std::uint64_t least, std::uint64_t most, const std::string& why_most) {
    return CLI::Validator(
        [least, most, why_most](std::string& text) {
            if (parse_count(text, least, most)) return std::string();
            return "\"" + text + "\" is not a whole number from " + std::to_string(least) + " to " +
                   std::to_string(most) + why_most;
        },
        "");
}

void add_samples_option(CLI::App& sub, std::string& text) {
    sub.add_option("--samples", text, "Monte Carlo boards")
        ->type_name("N")
        ->check(count_check(1, tempnet::max_monte_carlo_samples))
        ->capture_default_str();
}

long read_samples_option(const std::string& text) {
    return static_cast<long>(*parse_count(text, 1, tempnet::max_monte_carlo_samples));
}

}  // namespace tempnet_cli
