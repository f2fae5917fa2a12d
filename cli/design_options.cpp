/*
 * Registers the options shared by the designing commands and copies what was given into
 * DesignOptions. These are the thermistor choice, one option per entry of tempnet::entry_table,
 * and RT1, RT2 and the dissipation constant. add_design_options binds each option to an optional
 * in DesignOptionSet and records the subcommand. read_design_options runs after parsing and copies
 * only the values that were given. entries_of then lays those over the default entries.
 */
#include "cli/design_options.h"

#include "cli/cli_text.h"
#include "cli/command.h"
#include "cli/typed_options.h"

namespace tempnet_cli {
namespace {

// parse_row decides what counts as a row number; `row` changes only on success, and the returned
// text is the refusal.
std::string read_row(const std::string& text, int& row) {
    const std::optional<int> r = parse_row(text);
    if (!r) return "\"" + text + "\" is not a thermistor number (1, 2, ...)";
    row = *r;
    return "";
}

// RT1/RT2 and the dissipation constant besides the entries; 0 and below refused.
struct RtOption {
    const char* name;
    const char* help;
    const char* unit;
    // A member pointer into the parsed set, paired with the DesignOptions member it is copied to
    // by read_design_options.
    std::optional<double> DesignOptionSet::*given;
    std::optional<double> DesignOptions::*field;
};

const RtOption rt_options[] = {
    {"--rt1", "RT1 (above 0) to use instead of the E96 value of the calculated one", "OHMS", &DesignOptionSet::rt1,
     &DesignOptions::rt1},
    {"--rt2", "RT2 (above 0) to use instead of the E96 value of the calculated one", "OHMS", &DesignOptionSet::rt2,
     &DesignOptions::rt2},
    {"--dissipation", "the thermistor's dissipation constant (above 0): its self-heating moves each\n"
     "threshold down by the power in it over this", "MW_PER_C", &DesignOptionSet::dissipation,
     &DesignOptions::dissipation},
};

// Entries are indexed by their EntryId, so this table lookup and the one in read_design_options
// stay in step.
std::optional<double>& option_of(DesignOptionSet& s, tempnet::EntryId id) { return s.entries[static_cast<std::size_t>(id)]; }

}  // namespace

void add_design_options(CLI::App& sub, DesignOptionSet& s, bool with_thermistor) {
    // The subcommand is kept so later code can look options up by name, such as --design here and
    // --report in the design command.
    s.sub = &sub;
    s.with_thermistor = with_thermistor;
    if (with_thermistor) {
        CLI::Option* row = add_typed_option(sub, "--thermistor", s.row, OptionReader<int>(read_row),
                                            "thermistor number as tempnet list shows it")
                               ->type_name("N");
        CLI::Option* part =
            add_typed_option(sub, "--part", s.part, OptionReader<std::string>([](const std::string& text, std::string& v) {
                                 v = text;
                                 return std::string();
                             }),
                             "thermistor by its exact part name (the first such row)")
                ->type_name("TEXT");
        // CLI11 then refuses --thermistor and --part together at parse time.
        row->excludes(part);
    }
    // The supply is refused at 0 and below where it is read; the checked entries by their range.
    for (const tempnet::EntryInfo& e : tempnet::entry_table)
        add_typed_option(sub, std::string(e.option), option_of(s, e.id),
                         OptionReader<double>(e.id == tempnet::EntryId::vcc ? read_positive_number : read_number),
                         tempnet::entry_help(e))
            ->type_name(std::string(e.unit));
    for (const RtOption& r : rt_options)
        add_typed_option(sub, r.name, s.*(r.given), OptionReader<double>(read_positive_number), r.help)->type_name(r.unit);
}

std::string read_design_options(const DesignOptionSet& s, DesignOptions& o) {
    if (s.with_thermistor) {
        // A design file (--design) holds its own thermistor.
        const CLI::Option* design_file = s.sub->get_option_no_throw("--design");
        // A design file loaded with --design can stand in for both, so the check looks it up by
        // name on the subcommand.
        if (!s.row && !s.part && !(design_file && design_file->count()))
            return "choose a thermistor with --thermistor N or --part TEXT";
        if (s.row) o.thermistor = *s.row;
        if (s.part) o.part = s.part;
    }
    // Only the entries given replace o's, so values set before this call survive where no option
    // was given.
    for (std::size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i]) o.entries[i] = s.entries[i];
    for (const RtOption& r : rt_options)
        if (s.*(r.given)) o.*(r.field) = s.*(r.given);
    return "";
}

tempnet::Entries entries_of(const DesignOptions& o) {
    // Each given entry overrides its default through the table's member pointer; an entry not
    // given keeps its default.
    tempnet::Entries e = tempnet::default_entries;
    for (const tempnet::EntryInfo& info : tempnet::entry_table)
        if (const auto& given = o.entries[static_cast<std::size_t>(info.id)]) e.*info.field = *given;
    return e;
}

}  // namespace tempnet_cli
