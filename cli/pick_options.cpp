/*
 * Registers --pick and, where the command wants it, --series, keeping the Option pointers so the
 * readers can tell whether each was given. read_pick_options turns the texts into a PartChoice
 * starting from the defaults, and the design-file overload keeps the file's pick and series
 * wherever the matching option was not on the command line.
 */
#include "cli/pick_options.h"

namespace tempnet_cli {

void add_pick_options(CLI::App& sub, PickOptionSet& s, bool with_series) {
    s.pick_opt = sub.add_option("--pick", s.pick_text,
                   "how the parts on the board are chosen: best (R1-R3, RB1/RB2 and RT1/RT2 chosen together\n"
                   "so the network holds the entries) or nearest (each resistor at its nearest value, as the\n"
                   "guide's resistor screen shows them); the report file keeps the nearest values")
        ->check(CLI::IsMember({"best", "nearest"}))
        ->type_name("PICK")
        ->capture_default_str();
    // Without `with_series` the series_opt pointer stays null, which the file overload reads as
    // "not given".
    if (with_series)
        s.series_opt = sub.add_option("--series", s.series_text, "series of the parts on the board: E24, E48, E96 or E192")
            ->check(CLI::IsMember({"E24", "E48", "E96", "E192"}))
            ->type_name("SERIES")
            ->capture_default_str();
}

// series_text is passed in separately, so a command with its own series option can supply that
// text instead.
tempnet::PartChoice read_pick_options(const PickOptionSet& s, const std::string& series_text) {
    tempnet::PartChoice c = tempnet::default_part_choice;
    c.pick = *tempnet::pick_from_name(s.pick_text);
    c.series = *tempnet::series_from_name(series_text);
    return c;
}

tempnet::PartChoice read_pick_options(const PickOptionSet& s, const std::optional<tempnet::DesignFile>& file) {
    tempnet::PartChoice c = read_pick_options(s);
    if (!file) return c;
    // A pointer that is null or an option with count 0 means the user left it out, so the file
    // wins; --pick nearest with a file saying best gives nearest.
    if (!s.pick_opt || s.pick_opt->count() == 0) c.pick = file->pick;
    if (!s.series_opt || s.series_opt->count() == 0) c.series = file->series;
    return c;
}

}  // namespace tempnet_cli
