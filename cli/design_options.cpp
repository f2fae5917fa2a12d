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

// RT1/RT2 and the dissipation constant besides the entries, read as text
// and converted by parse_number; 0 and below refused.
struct RtOption {
    const char* name;
    const char* help;
    const char* unit;
    std::optional<double> DesignOptions::*field;
};

const RtOption rt_options[] = {
    {"--rt1", "RT1 (above 0) to use instead of the E96 value of the calculated one", "OHMS", &DesignOptions::rt1},
    {"--rt2", "RT2 (above 0) to use instead of the E96 value of the calculated one", "OHMS", &DesignOptions::rt2},
    {"--dissipation", "the thermistor's dissipation constant (above 0): its self-heating moves each\n"
     "threshold down by the power in it over this", "MW_PER_C", &DesignOptions::dissipation},
};

std::optional<double>& option_of(DesignOptions& o, tempnet::EntryId id) { return o.entries[static_cast<std::size_t>(id)]; }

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
    // The supply is refused at 0 and below where it is read; the checked entries by their range.
    for (const tempnet::EntryInfo& e : tempnet::entry_table) {
        const std::string name(e.option);
        sub.add_option(name, s.number_texts[name], tempnet::entry_help(e))
            ->type_name(std::string(e.unit))
            ->check(e.id == tempnet::EntryId::vcc ? positive_number_check() : number_check());
    }
    for (const RtOption& r : rt_options)
        sub.add_option(r.name, s.number_texts[r.name], r.help)->type_name(r.unit)->check(positive_number_check());
}

std::string read_design_options(const DesignOptionSet& s, DesignOptions& o) {
    if (s.row_opt) {
        // A design file (--design) holds its own thermistor.
        const CLI::Option* design_file = s.sub->get_option_no_throw("--design");
        if (s.row_opt->count() == 0 && s.part_opt->count() == 0 && !(design_file && design_file->count()))
            return "choose a thermistor with --thermistor N or --part TEXT";
        if (s.row_opt->count()) o.thermistor = *parse_row(s.row_text);
        if (s.part_opt->count()) o.part = s.part_text;
    }
    for (const tempnet::EntryInfo& e : tempnet::entry_table) {
        const std::string name(e.option);
        if (s.sub->count(name)) option_of(o, e.id) = parse_number(s.number_texts.at(name));
    }
    for (const RtOption& r : rt_options)
        if (s.sub->count(r.name)) o.*(r.field) = parse_number(s.number_texts.at(r.name));
    return "";
}

tempnet::Entries entries_of(const DesignOptions& o) {
    tempnet::Entries e = tempnet::default_entries;
    for (const tempnet::EntryInfo& info : tempnet::entry_table)
        if (const auto& given = o.entries[static_cast<std::size_t>(info.id)]) e.*info.field = *given;
    return e;
}

}  // namespace tempnet_cli
