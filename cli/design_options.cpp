#include "cli/design_options.h"

#include "cli/cli_text.h"
#include "cli/command.h"

namespace tempnet_cli {
namespace {

CLI::Validator row_check() {
    return CLI::Validator(
        [](std::string& text) {
            return parse_row(text) ? std::string() : "\"" + text + "\" is not a thermistor number (1, 2, ...)";
        },
        "");
}

// The design's numeric options, read as text and converted by parse_number.
struct NumberOption {
    const char* name;
    const char* help;
    const char* unit;
    std::optional<double> DesignOptions::*field;
    bool positive;  // 0 and below refused where it is read
};

const NumberOption number_options[] = {
    {"--vcc", "supply voltage Vcc, above 0 (default 5.0)", "V", &DesignOptions::vcc, true},
    {"--vsns", "SNS pin voltage while charging (default 0.235)", "V", &DesignOptions::vsns, false},
    {"--ltf", "low temperature fault threshold, -10 to 10 (default 10)", "DEGC", &DesignOptions::ltf, false},
    {"--tco", "high temperature cut-off threshold, 40 to 60 (default 50)", "DEGC", &DesignOptions::tco, false},
    {"--t-typ", "temperature of the wanted sensitivity, 0 to 50 (default 30)", "DEGC", &DesignOptions::t_typ, false},
    {"--rate", "wanted dT/dt sensitivity, 0.5 to 5 (default 1.0)", "DEGC/MIN", &DesignOptions::rate, false},
    {"--vmcv", "maximum cell voltage, 1.5 to 2.0 (default 1.8)", "V", &DesignOptions::vmcv, false},
    {"--cells", "cells per battery, 2 to 12, fractions allowed (default 4)", "N", &DesignOptions::cells, false},
    {"--rt1", "RT1 (above 0) to use instead of the E96 value of the calculated one", "OHMS", &DesignOptions::rt1, true},
    {"--rt2", "RT2 (above 0) to use instead of the E96 value of the calculated one", "OHMS", &DesignOptions::rt2, true},
};

}  // namespace

void add_design_options(CLI::App& sub, DesignOptionSet& s, bool with_thermistor) {
    s.sub = &sub;
    if (with_thermistor) {
        s.row_opt = sub.add_option("--thermistor", s.row_text, "thermistor number as tempnet list shows it")
                        ->type_name("N")
                        ->check(row_check());
        s.part_opt = sub.add_option("--part", s.part_text, "thermistor by its exact part name (the first such row)")
                         ->type_name("TEXT");
        s.row_opt->excludes(s.part_opt);
    }
    for (const NumberOption& n : number_options)
        sub.add_option(n.name, s.number_texts[n.name], n.help)
            ->type_name(n.unit)
            ->check(n.positive ? positive_number_check() : number_check());
}

std::string read_design_options(const DesignOptionSet& s, DesignOptions& o) {
    if (s.row_opt) {
        if (s.row_opt->count() == 0 && s.part_opt->count() == 0)
            return "choose a thermistor with --thermistor N or --part TEXT";
        if (s.row_opt->count()) o.thermistor = *parse_row(s.row_text);
        if (s.part_opt->count()) o.part = s.part_text;
    }
    for (const NumberOption& n : number_options)
        if (s.sub->count(n.name)) o.*(n.field) = parse_number(s.number_texts.at(n.name));
    return "";
}

tempnet::Entries entries_of(const DesignOptions& o) {
    tempnet::Entries e = tempnet::default_entries;
    const std::pair<const std::optional<double>*, double*> given[] = {
        {&o.vcc, &e.vcc},     {&o.vsns, &e.vsns},          {&o.ltf, &e.ltf},   {&o.tco, &e.tco},
        {&o.t_typ, &e.t_typ}, {&o.rate, &e.dTdt_typ_rate}, {&o.vmcv, &e.vmcv}, {&o.cells, &e.cells}};
    for (const auto& [option, field] : given)
        if (*option) *field = **option;
    return e;
}

}  // namespace tempnet_cli
