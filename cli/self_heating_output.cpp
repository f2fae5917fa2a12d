/*
 * Shows the thermistor's self-heating at three thresholds, LTF, charge prohibit and TCO, as a text
 * section or as the JSON "self_heating" object. Both build the same three rows, each pairing a
 * threshold's heating with its value before heating, and give "with" as before plus the heating's
 * shift. Values that are not finite show as "-" in the text and as null in the JSON.
 */
#include "cli/self_heating_output.h"

#include <cmath>

#include "core/text/number_format.h"

namespace tempnet_cli {
namespace {

using Json = nlohmann::ordered_json;

struct Row {
    const char* key;    // in the JSON
    const char* label;  // in the text, as the as-built section names it
    // Points into the SelfHeating passed in, so a row is only valid during the call.
    const tempnet::ThresholdHeating* h;
    double before;
};

std::string fixed(double x, int precision) { return std::isfinite(x) ? tempnet::format_fixed(x, precision) : "-"; }
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

}  // namespace

std::string self_heating_text(const tempnet::SelfHeating& s, const tempnet::NetworkFigures& before) {
    const Row rows[] = {{"ltf", "Low Temperature cutoff", &s.ltf, before.ltf},
                        {"t_prohibit", "Charge Prohibit Temperature", &s.prohibit, before.t_prohibit},
                        {"tco", "High Temperature cutoff", &s.tco, before.tco}};
    std::string t = "\nSelf-heating (dissipation constant " + tempnet::format_lg(s.dissipation) +
                    " mW/degrees C): the battery temperature at each threshold\n";
    // A threshold of 0.00 with a shift of 0.5 prints "0.00 -> 0.50"; ohms are given to 0 places,
    // volts and mW to 4, the rise to 3.
    for (const Row& r : rows)
        t += std::string(r.label) + ": NTC " + fixed(r.h->ntc_ohms, 0) + " Ohms at " + fixed(r.h->level, 4) + " V, " +
             fixed(r.h->power_mW, 4) + " mW, " + fixed(r.h->rise, 3) + " degrees C warmer than the battery: " +
             fixed(r.before, 2) + " -> " + fixed(r.before + r.h->shift, 2) + " degrees C\n";
    return t;
}

Json self_heating_json(const tempnet::SelfHeating& s, const tempnet::NetworkFigures& before) {
    // The labels are empty because the JSON names each threshold only by its key.
    const Row rows[] = {{"ltf", "", &s.ltf, before.ltf},
                        {"t_prohibit", "", &s.prohibit, before.t_prohibit},
                        {"tco", "", &s.tco, before.tco}};
    Json j;
    j["dissipation_mW_per_C"] = number(s.dissipation);
    for (const Row& r : rows) {
        // operator[] makes the "thresholds" object and each key's object on first use.
        Json& one = j["thresholds"][r.key];
        one["level_V"] = number(r.h->level);
        one["ntc_ohms"] = number(r.h->ntc_ohms);
        one["power_mW"] = number(r.h->power_mW);
        one["rise_C"] = number(r.h->rise);
        one["shift_C"] = number(r.h->shift);
        one["without"] = number(r.before);
        one["with"] = number(r.before + r.h->shift);
    }
    return j;
}

}  // namespace tempnet_cli
