#include "cli/design_output.h"

#include <cmath>
#include <utility>
#include <vector>

#include "cli/cli_text.h"
#include "core/vts_table.h"
#include "core/number_format.h"

namespace tempnet_cli {
namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned lowest;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { n = 2; lowest = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; lowest = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; lowest = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    unsigned code = c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Writes an indented JSON document and remembers where numbers were not finite.
struct JsonWriter {
    std::string text;
    std::vector<std::string> path;
    std::vector<bool> first{true};
    std::vector<std::pair<std::string, std::string>> nonfinite;  // field, reason

    void key(std::string_view name) {
        text += first.back() ? "\n" : ",\n";
        first.back() = false;
        text += std::string(2 * first.size(), ' ');
        if (!name.empty()) text += json_string(name) + ": ";
    }
    void open(std::string_view name, char bracket) {
        key(name);
        text += bracket;
        path.emplace_back(name);
        first.push_back(true);
    }
    void close(char bracket) {
        const bool empty = first.back();
        first.pop_back();
        path.pop_back();
        if (!empty) text += "\n" + std::string(2 * first.size(), ' ');
        text += bracket;
    }
    std::string number(std::string_view name, double x) {
        if (std::isfinite(x)) return exact_number(x);
        std::string where;
        for (const std::string& p : path)
            if (!p.empty()) where += p + ".";
        nonfinite.emplace_back(where + std::string(name),
                               std::isnan(x) ? "not a number" : x > 0 ? "positive infinity" : "negative infinity");
        return "null";
    }
    void num(std::string_view name, double x) {
        const std::string value = number(name, x);
        key(name);
        text += value;
    }
    void str(std::string_view name, std::string_view value) {
        key(name);
        text += json_string(value);
    }
};

}  // namespace

std::string json_string(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_length(text, i);
        if (n == 0) {
            s += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"') s += "\\\"";
        else if (c == '\\') s += "\\\\";
        else if (c == '\n') s += "\\n";
        else if (c == '\t') s += "\\t";
        else if (c == '\r') s += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            s += "\\u00";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else
            s.append(text.substr(i, n));
        i += n;
    }
    return s + "\"";
}

std::string design_json(const DesignRun& run) {
    const tempnet::DesignRecord& d = run.design.record;
    JsonWriter w;
    w.text = "{";
    w.num("thermistor", run.row);

    w.open("record", '{');
    {
        std::string c = "[";
        for (int i = 0; i < 3; ++i)
            c += (i ? ", " : "") + w.number("C[" + std::to_string(i) + "]", d.C[static_cast<std::size_t>(i)]);
        w.key("C");
        w.text += c + "]";
    }
    w.str("maker_name", d.maker_name);
    w.str("part_name", d.part_name);
    const std::pair<const char*, double> fields[] = {
        {"vcc", d.vcc}, {"vsns", d.vsns}, {"ltf", d.ltf}, {"tco", d.tco}, {"t_typ", d.t_typ},
        {"dTdt_typ_rate", d.dTdt_typ_rate}, {"vmcv", d.vmcv}, {"cells", d.cells}, {"tcov", d.tcov},
        {"r1", d.r1}, {"r2", d.r2}, {"r3", d.r3}};
    for (const auto& [name, value] : fields) w.num(name, value);
    w.str("upper_pin", d.upper_pin);
    w.str("lower_pin", d.lower_pin);
    const std::pair<const char*, double> results[] = {
        {"rt1", d.rt1}, {"rt2", d.rt2}, {"rb1", d.rb1}, {"rb2", d.rb2}, {"t_prohibit", d.t_prohibit},
        {"dTdt_min_rate", d.dTdt_min_rate}, {"dTdt_max_rate", d.dTdt_max_rate},
        {"vts_t_from", d.vts_t_from}, {"vts_t_to", d.vts_t_to}};
    for (const auto& [name, value] : results) w.num(name, value);
    w.close('}');

    // e96 is -1 where a value lies outside 10 ohms to 1 Mohm, as the guide shows it.
    w.open("resistors", '{');
    const std::pair<const char*, double> calculated[] = {
        {"R1", d.r1}, {"R2", d.r2}, {"R3", d.r3}, {"RT1", run.design.rt1_calculated}, {"RT2", run.design.rt2_calculated},
        {"RB1", d.rb1}, {"RB2", d.rb2}};
    for (const auto& [name, value] : calculated) {
        w.open(name, '{');
        w.num("calculated", value);
        w.num("e96", tempnet::rt_form_value(value));
        if (std::string_view(name) == "RT1") w.num("used", d.rt1);
        if (std::string_view(name) == "RT2") w.num("used", d.rt2);
        w.close('}');
    }
    w.close('}');

    w.open("thresholds", '{');
    w.open("ltf", '{');
    w.num("entered", run.design.entered.ltf);
    w.num("achieved", d.ltf);
    w.close('}');
    w.open("tco", '{');
    w.num("entered", run.design.entered.tco);
    w.num("achieved", d.tco);
    w.close('}');
    w.open("t_prohibit", '{');
    w.num("achieved", d.t_prohibit);
    w.close('}');
    w.open("tcov", '{');
    w.num("achieved", d.tcov);
    w.close('}');
    w.close('}');

    w.open("rates", '{');
    w.num("t_typ", d.t_typ);
    w.num("entered", run.design.entered.dTdt_typ_rate);
    w.num("min", d.dTdt_min_rate);
    w.num("typ", d.dTdt_typ_rate);
    w.num("max", d.dTdt_max_rate);
    w.close('}');

    w.open("warnings", '[');
    for (const std::string& warning : run.warnings) w.str("", warning);
    w.close(']');

    const auto nonfinite = w.nonfinite;
    w.open("nonfinite", '[');
    for (const auto& [field, reason] : nonfinite) {
        w.open("", '{');
        w.str("field", field);
        w.str("reason", reason);
        w.close('}');
    }
    w.close(']');
    w.text += "\n}\n";
    return w.text;
}

std::string vts_csv(const tempnet::DesignRecord& d) {
    // The report's "%lf" figures, so the two can be compared line by line.
    std::string s = "temperature_C,vts_charging_V,vts_not_charging_V\n";
    for (const tempnet::VtsRow& r : tempnet::vts_table(d))
        s += tempnet::format_fixed(r.t, 6) + "," + tempnet::format_fixed(r.charging, 6) + "," +
             tempnet::format_fixed(r.not_charging, 6) + "\n";
    return s;
}

}  // namespace tempnet_cli
