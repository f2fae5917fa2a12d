#pragma once
// The eight entries of a design, as the user gives them, and the one table
// that describes them: name, option, unit, range, default and field. The
// range checks, the diagnosis's searches, the command line's options and
// help, and the guide's check warnings read it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tempnet {

struct Entries {
    double vcc = 0;            // supply voltage, V
    double vsns = 0;           // SNS pin voltage while charging, V
    double ltf = 0;            // low temperature fault, degrees C
    double tco = 0;            // high temperature cut-off, degrees C
    double t_typ = 0;          // temperature of the wanted sensitivity, degrees C
    double dTdt_typ_rate = 0;  // sensitivity, degrees C per minute
    double vmcv = 0;           // maximum cell voltage, V
    double cells = 0;          // cells per battery, fractions allowed
};

// The defaults, written each time a thermistor is chosen: 5 V supply,
// 0.235 V on SNS (switch-mode), LTF 10 and TCO 50 degrees C, 1.0 degrees
// C/minute at 30 degrees C, 1.8 V per cell, 4 cells.
inline constexpr Entries default_entries{5.0, 0.235, 10, 50, 30, 1.0, 1.8, 4};

enum class EntryId { vcc, vsns, ltf, tco, t_typ, rate, vmcv, cells };
inline constexpr int entry_count = 8;

struct EntryRange {
    double low = 0, high = 0;
};

struct EntryInfo {
    EntryId id;
    std::string_view name;          // "ltf": the check's name for it
    std::string_view option;        // "--ltf"
    std::string_view unit;          // "DEGC": the option's value name
    std::string_view help;          // "low temperature fault threshold"
    std::string_view range_text;    // "-10 to 10": the range as the help and the man page give it
    std::string_view default_text;  // "10": the default as the help gives it
    double Entries::*field;
    // The range the check holds it to, in check order; none for vcc and vsns.
    std::optional<EntryRange> range;
    std::string_view check_text;    // the check's sentence when it fails
};

// In the order of EntryId; the checks run in this order too.
extern const std::array<EntryInfo, entry_count> entry_table;
const EntryInfo& entry_info(EntryId id);

// The help of an entry's option: "low temperature fault threshold, -10 to 10 (default 10)".
std::string entry_help(const EntryInfo& e);

}  // namespace tempnet
