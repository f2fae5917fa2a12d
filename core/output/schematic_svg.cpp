/*
 * Draws the sense network as an SVG element built by string concatenation, at fixed pixel
 * coordinates given by the constants below. Four builders each return one <g> group. rails draws
 * Vcc, SNS, the sense resistor and Vss. divider, thermistor_network and battery_side add their
 * resistors and pins. Each resistor looks up its value in the drawing's parts by reference. Text
 * taken from the drawing's data passes through xml_text, and the fixed labels are written as they
 * stand.
 */
#include "core/output/schematic_svg.h"

#include <charconv>
#include <cmath>

#include "core/text/number_format.h"
#include "core/output/plot_svg.h"

namespace tempnet {
namespace {

// Where the columns and rails stand, in pixels.
constexpr double divider_x = 90, rt_x = 260, rt2_x = 225, ntc_x = 295, rb_x = 440, battery_x = 610, sense_x = 500;
constexpr double vcc_y = 50, upper_y = 150, lower_y = 250, vss_y = 370;
constexpr double ts_y = 150, split_y = 205, join_y = 295, sns_y = 320;
constexpr double battery_top_y = 80, bat_y = 200;
constexpr double line_gap = 14;  // between two lines of a label

// Gives coordinates with at most two decimals and no trailing zeros. to_chars with fixed precision
// 2 always writes a point, so the loop stops there and never removes integer zeros. For example,
// 150 gives "150.00", then "150." and then "150", while 12.5 gives "12.5".
std::string num(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Writes the shortest form that to_chars can read back to the same double, used for data-ohms so
// that readers of the picture get the exact value rather than a rounded one.
std::string exact(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

// A NaN or infinite voltage is shown as the words no value instead of a number.
std::string volts(double v) { return std::isfinite(v) ? format_fixed(v, 3) + " V" : "no value"; }

std::string wire(double ax, double ay, double bx, double by) {
    return "<line class=\"wire\" x1=\"" + num(ax) + "\" y1=\"" + num(ay) + "\" x2=\"" + num(bx) + "\" y2=\"" + num(by) +
           "\"/>\n";
}

// The text must already be escaped: callers pass xml_text output or fixed labels with no special
// characters.
std::string text(const std::string& cls, double x, double y, const std::string& anchor, const std::string& escaped) {
    return "<text class=\"" + cls + "\" x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\">" +
           escaped + "</text>\n";
}

std::string dot(double x, double y) {
    return "<circle class=\"node\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"3\"/>\n";
}

// A pin of the chip: an open circle with its name and voltages beside it.
std::string pin(double x, double y, bool left, const std::vector<std::string>& lines) {
    std::string s = "<circle class=\"pin\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"4\"/>\n";
    // The first line is the bold name, and each further line sits line_gap lower. The +4 lowers
    // the baseline to about the circle's centre. Labels on the left are right-aligned 9 px left of
    // the pin.
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += text(i == 0 ? "pin-label pin-name" : "pin-label", left ? x - 9 : x + 9, y + 4 + line_gap * static_cast<double>(i),
                  left ? "end" : "start", lines[i]);
    return s;
}

// Returns the first part with this reference, or nullptr when the drawing has none.
const NetworkPart* part(const NetworkDrawing& d, const std::string& ref) {
    for (const NetworkPart& p : d.parts)
        if (p.ref == ref) return &p;
    return nullptr;
}

// A resistor standing from top to bottom at x, its body in the middle,
// labelled on one side; extra lines follow the value.
std::string resistor(const NetworkDrawing& d, const std::string& ref, double x, double top, double bottom, bool left,
                     double body = 40, const std::vector<std::string>& extra = {}, bool thermistor = false) {
    const NetworkPart* p = part(d, ref);
    // A missing part is still drawn, with a NaN value.
    const double ohms = p ? p->ohms : NAN;
    // The body is centred between the ends: for R1 from 50 to 150 with body 40, the rectangle runs
    // from y 80 to 120.
    const double mid = (top + bottom) / 2;
    std::string s = "<g class=\"part\" id=\"part-" + ref + "\" data-ref=\"" + ref + "\" data-ohms=\"" + exact(ohms) + "\">\n";
    s += wire(x, top, x, mid - body / 2);
    s += "<rect class=\"body\" x=\"" + num(x - 7) + "\" y=\"" + num(mid - body / 2) + "\" width=\"14\" height=\"" +
         num(body) + "\"/>\n";
    s += wire(x, mid + body / 2, x, bottom);
    if (thermistor) {
        // The NTC's slanted stroke with its foot.
        s += "<polyline class=\"wire\" points=\"" + num(x - 13) + "," + num(mid + 17) + " " + num(x - 7) + "," +
             num(mid + 17) + " " + num(x + 12) + "," + num(mid - 18) + "\"/>\n";
    }
    // The thermistor's right-hand labels move 3 px further out to clear the slanted stroke, which
    // reaches x + 12.
    const double tx = left ? x - 13 : x + 13 + (thermistor ? 3 : 0);
    const std::string anchor = left ? "end" : "start";
    s += text("part-ref", tx, mid - 3, anchor, xml_text(ref));
    s += text("part-value", tx, mid + 11, anchor, xml_text(ohms_text(ohms, thermistor ? 4 : 6)));
    for (std::size_t i = 0; i < extra.size(); ++i)
        s += text("part-note", tx, mid + 11 + line_gap * static_cast<double>(i + 1), anchor, xml_text(extra[i]));
    s += "</g>\n";
    return s;
}

std::string divider(const NetworkDrawing& d) {
    const PinVoltages& p = d.pins;
    // tco_upper decides which pin sits at the upper node. Names and voltages are swapped together,
    // so each label keeps its own voltage.
    const std::string upper = p.tco_upper ? "TCO pin" : "MCV pin", lower = p.tco_upper ? "MCV pin" : "TCO pin";
    const double v_upper = p.tco_upper ? p.tcov : p.mcv, v_lower = p.tco_upper ? p.mcv : p.tcov;
    std::string s = "<g id=\"threshold-divider\">\n";
    s += resistor(d, "R1", divider_x, vcc_y, upper_y, false);
    s += resistor(d, "R2", divider_x, upper_y, lower_y, false);
    s += resistor(d, "R3", divider_x, lower_y, vss_y, false);
    s += pin(divider_x, upper_y, true, {upper, volts(v_upper)});
    s += pin(divider_x, lower_y, true, {lower, volts(v_lower)});
    s += "</g>\n";
    return s;
}

std::string thermistor_network(const NetworkDrawing& d) {
    const PinVoltages& p = d.pins;
    std::string s = "<g id=\"thermistor-network\">\n";
    s += resistor(d, "RT1", rt_x, vcc_y, ts_y, false);
    // From TS the wire runs down to split_y, where a bar joins the RT2 and NTC columns. The two
    // stand in parallel down to join_y and then go on to SNS.
    s += wire(rt_x, ts_y, rt_x, split_y);
    s += wire(rt2_x, split_y, ntc_x, split_y);
    s += dot(rt_x, split_y);
    s += resistor(d, "RT2", rt2_x, split_y, join_y, true);
    s += resistor(d, "NTC", ntc_x, split_y, join_y, false, 40,
                  {"at 25 \u00B0C, \u03B2 " + format_fixed(d.beta, 0) + " K"}, true);
    s += wire(rt2_x, join_y, ntc_x, join_y);
    s += wire(rt_x, join_y, rt_x, sns_y);
    s += dot(rt_x, join_y);
    // The TS labels sit right of the pin in four lines at y 154, 168, 182 and 196, all above the
    // bar at split_y 205.
    s += pin(rt_x, ts_y, false,
             {"TS pin", "LTF " + volts(p.ts_ltf), "prohibit " + volts(p.ts_prohibit), "cut-off " + volts(p.ts_cutoff)});
    s += "</g>\n";
    return s;
}

std::string battery_side(const NetworkDrawing& d) {
    const PinVoltages& p = d.pins;
    std::string s = "<g id=\"battery-divider\">\n";
    s += wire(rb_x, battery_top_y, battery_x, battery_top_y);
    s += dot(rb_x, battery_top_y);
    s += text("net-label", (rb_x + battery_x) / 2, battery_top_y - 6, "middle", "the battery");
    // RB1 and RB2 divide the battery's voltage into the BAT pin at bat_y and end on the SNS rail.
    s += resistor(d, "RB1", rb_x, battery_top_y, bat_y, false);
    s += resistor(d, "RB2", rb_x, bat_y, sns_y, false);
    s += pin(rb_x, bat_y, false, {"BAT pin", volts(p.mcv) + " at " + format_fixed(p.max_battery, 2) + " V"});
    // The battery: two cells' plates, the long one positive.
    const double cell_top = 185;
    s += "<g id=\"battery\">\n";
    s += wire(battery_x, battery_top_y, battery_x, cell_top);
    // Each cell is a 30 px long plate with a 14 px short one 8 px below it. The second cell starts
    // 16 px lower, so the lowest plate is at cell_top + 24, where the wire to SNS begins.
    for (int k = 0; k < 2; ++k) {
        const double y = cell_top + 16 * k;
        s += "<line class=\"plate\" x1=\"" + num(battery_x - 15) + "\" y1=\"" + num(y) + "\" x2=\"" + num(battery_x + 15) +
             "\" y2=\"" + num(y) + "\"/>\n";
        s += "<line class=\"plate\" x1=\"" + num(battery_x - 7) + "\" y1=\"" + num(y + 8) + "\" x2=\"" + num(battery_x + 7) +
             "\" y2=\"" + num(y + 8) + "\"/>\n";
    }
    s += wire(battery_x, cell_top + 24, battery_x, sns_y);
    s += text("part-ref", battery_x + 20, cell_top + 2, "start", "Battery");
    s += text("part-value", battery_x + 20, cell_top + 16, "start", xml_text(format_lg(d.cells)) + " cells");
    s += "</g>\n";
    s += "</g>\n";
    return s;
}

std::string rails(const NetworkDrawing& d) {
    const PinVoltages& p = d.pins;
    std::string s = "<g id=\"rails\">\n";
    s += wire(divider_x, vcc_y, rt_x, vcc_y);
    s += dot(divider_x, vcc_y);
    s += text("pin-label pin-name", divider_x - 9, vcc_y + 4, "end", "Vcc");
    s += text("pin-label", (divider_x + rt_x) / 2, vcc_y - 6, "middle", xml_text(volts(p.vcc)));
    // SNS: the battery's return and the sense point, above Vss by the sense
    // resistor's drop while charging.
    s += wire(rt_x, sns_y, battery_x, sns_y);
    // The dots mark where RB2 and the sense resistor meet the SNS rail. The thermistor network
    // meets it at the pin drawn at rt_x.
    s += dot(rb_x, sns_y);
    s += dot(sense_x, sns_y);
    s += pin(rt_x, sns_y, false, {});
    s += text("pin-label pin-name", rt_x + 9, sns_y + 17, "start", "SNS pin, the sense point");
    s += text("pin-label", rt_x + 9, sns_y + 17 + line_gap, "start", xml_text(volts(p.vsns)) + " while charging");
    s += wire(sense_x, sns_y, sense_x, sns_y + 10);
    // The sense resistor's body spans 30 px, from sns_y + 10 to sns_y + 40.
    s += "<rect class=\"body\" x=\"" + num(sense_x - 7) + "\" y=\"" + num(sns_y + 10) + "\" width=\"14\" height=\"30\"/>\n";
    s += wire(sense_x, sns_y + 40, sense_x, vss_y);
    s += text("part-ref", sense_x + 13, sns_y + 29, "start", "sense resistor");
    s += wire(divider_x, vss_y, sense_x, vss_y);
    s += text("pin-label pin-name", divider_x - 9, vss_y + 4, "end", "Vss");
    s += "</g>\n";
    return s;
}

}  // namespace

std::string schematic_svg_element(const NetworkDrawing& d) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" id=\"schematic\" width=\"" +
                    std::to_string(schematic_width) + "\" height=\"" + std::to_string(schematic_height) +
                    "\" viewBox=\"0 0 " + std::to_string(schematic_width) + " " + std::to_string(schematic_height) +
                    "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"11\">\n";
    s += "<title>Sense network of the VK7140, thermistor " + xml_text(d.maker_name) + " part # " + xml_text(d.part_name) +
         "</title>\n";
    s += "<style>.wire,.plate{stroke:#000;stroke-width:1.3;fill:none}.body{fill:#fff;stroke:#000;stroke-width:1.3}"
         ".node{fill:#000}.pin{fill:#fff;stroke:#1f4e9c;stroke-width:1.5}.part-ref{font-weight:bold}"
         ".pin-label{fill:#1f4e9c}.pin-name{font-weight:bold}.net-label{fill:#444}</style>\n";
    // A white backdrop fills the whole picture, whatever the embedding page's background.
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // The rails come first, so the parts drawn after them lie over their wires.
    s += rails(d) + divider(d) + thermistor_network(d) + battery_side(d);
    s += "</svg>\n";
    return s;
}

std::string schematic_svg(const NetworkDrawing& d) {
    // The standalone file is the same element preceded by the XML declaration.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + schematic_svg_element(d);
}

}  // namespace tempnet
