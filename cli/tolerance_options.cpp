/*
 * Defines the five percent tolerance options from one table in which each entry pairs an option
 * name and its help with a pointer to the Tolerances member it sets. Adding the options, reading
 * them and naming the first given one all walk this table in the same order as
 * ToleranceOptionSet::given, so index i means the same option everywhere. Each value is checked
 * while the command line is parsed, and read_tolerance_options then lays the given values over a
 * base.
 */
#include "cli/tolerance_options.h"

#include <cmath>

#include "cli/cli_text.h"
#include "cli/typed_options.h"
#include "core/analysis/tolerance.h"

namespace tempnet_cli {
namespace {

struct PercentOption {
    const char* name;
    const char* help;
    // A pointer to a double member of tempnet::Tolerances, applied as t.*field, so one loop can
    // set any of the five fields.
    double tempnet::Tolerances::*field;
};

const PercentOption percent_options[] = {
    {"--res-tol", "tolerance of every resistor, percent (default 1)", &tempnet::Tolerances::resistor},
    {"--r25-tol", "tolerance of the thermistor's resistance, percent (default 1)", &tempnet::Tolerances::r25},
    {"--beta-tol", "tolerance of the thermistor's B constant, percent (default 1)", &tempnet::Tolerances::beta},
    {"--vcc-tol", "tolerance of the supply vcc, percent (default 0)", &tempnet::Tolerances::vcc},
    {"--ref-tol", "tolerance of the chip's LTF and cut-off levels, percent (default 0)", &tempnet::Tolerances::ref},
};
// Keeps the table and the given array the same length, so an option added to one without the other
// fails to compile.
static_assert(std::size(percent_options) == std::tuple_size_v<decltype(ToleranceOptionSet::given)>);

// Text that does not parse becomes NaN, so tolerance_problem reports it like any other bad value;
// value is written only when no problem is found.
std::string read_tolerance(const std::string& text, double& value) {
    const auto v = parse_number(text);
    const std::string problem = tempnet::tolerance_problem(v ? *v : NAN);
    if (!problem.empty()) return "\"" + text + "\" " + problem + " (a tolerance is 0 to below 50)";
    value = *v;
    return "";
}

}  // namespace

void add_tolerance_options(CLI::App& sub, ToleranceOptionSet& s) {
    for (std::size_t i = 0; i < std::size(percent_options); ++i)
        add_typed_option(sub, percent_options[i].name, s.given[i], OptionReader<double>(read_tolerance),
                         percent_options[i].help)
            ->type_name("PERCENT");
}

tempnet::Tolerances read_tolerance_options(const ToleranceOptionSet& s, tempnet::Tolerances base) {
    tempnet::Tolerances t = base;
    for (std::size_t i = 0; i < std::size(percent_options); ++i)
        if (s.given[i]) t.*(percent_options[i].field) = *s.given[i];
    return t;
}

// The first given option in table order, not in command-line order.
std::string given_tolerance_option(const ToleranceOptionSet& s) {
    for (std::size_t i = 0; i < std::size(percent_options); ++i)
        if (s.given[i]) return percent_options[i].name;
    return "";
}

}  // namespace tempnet_cli
