/*
 * Holds the one table of the eight design entries, indexed by EntryId, and two readers of it: a
 * lookup by id and the option help built from an entry's help, range and default text.
 */
#include "core/design/entries.h"

namespace tempnet {

// Rows must stay in EntryId order, because entry_info indexes the array by the enum's value and
// check_parameters walks it from the top. Only vcc and vsns carry no range, so the check skips
// them.
const std::array<EntryInfo, entry_count> entry_table = {{
    {EntryId::vcc, "vcc", "--vcc", "V", "supply voltage Vcc", "above 0", "5.0", &Entries::vcc, std::nullopt, ""},
    {EntryId::vsns, "vsns", "--vsns", "V", "SNS pin voltage while charging", "", "0.235", &Entries::vsns, std::nullopt,
     ""},
    {EntryId::ltf, "ltf", "--ltf", "DEGC", "low temperature fault threshold", "-10 to 10", "10", &Entries::ltf,
     EntryRange{-10, 10}, "Low temperature fault (LTF) threshold should be >= -10 and <= 10"},
    {EntryId::tco, "tco", "--tco", "DEGC", "high temperature cut-off threshold", "40 to 60", "50", &Entries::tco,
     EntryRange{40, 60}, "High temperature cut-off (TCO) threshold should be >= 40 and <= 60"},
    {EntryId::t_typ, "t_typ", "--t-typ", "DEGC", "temperature of the wanted sensitivity", "0 to 50", "30",
     &Entries::t_typ, EntryRange{0, 50}, "Temperature for sensitivity should be >= 0 and <= 50"},
    {EntryId::rate, "rate", "--rate", "DEGC/MIN", "wanted dT/dt sensitivity", "0.5 to 5", "1.0",
     &Entries::dTdt_typ_rate, EntryRange{0.5, 5}, "Sensitivity in degrees C/minute should be >= 0.5 and <= 5"},
    {EntryId::vmcv, "vmcv", "--vmcv", "V", "maximum cell voltage", "1.5 to 2.0", "1.8", &Entries::vmcv,
     EntryRange{1.5, 2.0}, "Max cell voltage (VMCV) should be >= 1.5 and <= 2.0"},
    // "<=12" without its blank, as the guide has always shown it.
    {EntryId::cells, "cells", "--cells", "N", "cells per battery", "2 to 12, fractions allowed", "4", &Entries::cells,
     EntryRange{2, 12}, "Number of cells per battery should be >= 2 and <=12"},
}};

const EntryInfo& entry_info(EntryId id) { return entry_table[static_cast<std::size_t>(id)]; }

// For ltf this gives "low temperature fault threshold, -10 to 10 (default 10)". An entry with
// empty range text, such as vsns, gets no comma part: "SNS pin voltage while charging (default
// 0.235)".
std::string entry_help(const EntryInfo& e) {
    std::string s(e.help);
    if (!e.range_text.empty()) s += ", " + std::string(e.range_text);
    return s + " (default " + std::string(e.default_text) + ")";
}

}  // namespace tempnet
