#include "cli/tolerance_options.h"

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

}  // namespace tempnet_cli
