/*
 * Builds the TS-voltage plot as one SVG string from a PlotInput (maker and part names, network
 * figures) and a PlotData (range, samples, band, levels, markers). An Axes value maps temperature
 * to x and volts to y over a fixed pixel area, and coord writes every coordinate with three
 * decimals. plot_svg writes the elements in a fixed order: header, axes, a clipped group with the
 * window, band, levels, markers and curves, then the frame and the legend. Later elements paint
 * over earlier ones, so that order sets what lies on top.
 */
#include "core/plot_svg.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/utf8.h"
#include "core/number_format.h"
#include "core/printable.h"

namespace tempnet {
namespace {

// The plot area and the legend's column, in pixels.
constexpr double x0 = 70, x1 = 590, y0 = 60, y1 = 430;
// The plot area is 520 by 370 pixels; the legend column starts 20 pixels right of it.
constexpr double legend_x = 610;
// Names longer than this are shortened so that the title stays in the picture.
constexpr std::size_t name_limit = 40;
// More ticks than any tick step makes: the loops end even where t does not move.
constexpr int max_ticks = 100;

// Coordinates with three decimals: a test reads temperatures back from them.
std::string coord(double x) {
    // Fixed form with 3 decimals, then trailing zeros and a bare '.' are dropped: 12.5 gives
    // "12.500" and then "12.5"; 70 gives "70"; -0.0001 gives "-0.000", then "-0", returned as "0".
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 3);
    std::string s(buf, r.ptr);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Exact text of a number for the data attributes.
std::string exact(double x) {
    char buf[64];
    // Shortest text that reads back as the same double, so the data attributes give back the exact
    // mapping.
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

// NaN and infinities print as "no value" rather than as "nan" or "inf".
std::string degrees(double t) { return std::isfinite(t) ? format_fixed(t, 1) + " \u00B0C" : "no value"; }
std::string figure(double x) { return std::isfinite(x) ? format_lg(x) : "no value"; }
std::string volts(double v) { return std::isfinite(v) ? format_fixed(v, 3) + " V" : "no value"; }

// t maps linearly from range.from at x0 to range.to at x1; 0 V sits at y1 and v_top at y0, because
// SVG y grows downward. With the default area, y(v_top / 2) = 430 - 0.5 * 370 = 245. inside is
// false for NaN.
struct Axes {
    PlotRange range;
    double v_top;
    double x(double t) const { return x0 + (t - range.from) / (range.to - range.from) * (x1 - x0); }
    double y(double v) const { return y1 - v / v_top * (y1 - y0); }
    bool inside(double t) const { return std::isfinite(t) && t >= range.from && t <= range.to; }
};

// The curve as one path; a sample without a value breaks it.
std::string curve_path(const PlotData& p, const Axes& a, bool charging) {
    // A sample without a value lifts the pen, so the next point starts with M: values, NaN, value
    // gives "M.. L.. M..", a gap rather than a line across the missing sample.
    std::string d;
    bool pen_down = false;
    for (const PlotSample& s : p.samples) {
        const double v = charging ? s.charging : s.not_charging;
        if (!std::isfinite(v)) {
            pen_down = false;
            continue;
        }
        // Only the first command goes without a leading space.
        d += (d.empty() ? "" : " ") + std::string(pen_down ? "L" : "M") + coord(a.x(s.t)) + " " + coord(a.y(v));
        pen_down = true;
    }
    return d;
}

// These strings become the suffix of the element ids; a kind outside the switch gets "".
const char* level_id(LevelKind k) {
    switch (k) {
    case LevelKind::ltf: return "ltf";
    case LevelKind::cutoff: return "cutoff";
    case LevelKind::prohibit: return "prohibit";
    }
    return "";
}

const char* marker_id(MarkerKind k) {
    switch (k) {
    case MarkerKind::ltf: return "ltf";
    case MarkerKind::prohibit: return "prohibit";
    case MarkerKind::tco: return "tco";
    }
    return "";
}

// Colour and dashes per level: told apart in grey print too.
struct Stroke {
    const char* colour;
    const char* dash;  // empty: solid
};
// Each level gets its own colour and dash pattern; a kind outside the switch falls back to solid
// black.
Stroke level_stroke(LevelKind k) {
    switch (k) {
    case LevelKind::ltf: return {"#2e7d32", "2 3"};
    case LevelKind::cutoff: return {"#d35400", "10 3 2 3"};
    case LevelKind::prohibit: return {"#7b3fa0", "5 2"};
    }
    return {"#000", ""};
}
constexpr Stroke charging_stroke{"#1f4e9c", ""};
constexpr Stroke not_charging_stroke{"#b03a2e", "8 4"};
constexpr Stroke achieved_stroke{"#222222", ""};
constexpr Stroke entered_stroke{"#888888", "6 4"};

std::string stroke_attrs(const Stroke& s, double width) {
    std::string a = " stroke=\"" + std::string(s.colour) + "\" stroke-width=\"" + coord(width) + "\"";
    // A dash string whose first character is '\0' writes no stroke-dasharray, so the line is
    // solid.
    if (*s.dash) a += " stroke-dasharray=\"" + std::string(s.dash) + "\"";
    return a;
}

std::string line(const std::string& attrs, double ax, double ay, double bx, double by) {
    return "<line" + attrs + " x1=\"" + coord(ax) + "\" y1=\"" + coord(ay) + "\" x2=\"" + coord(bx) + "\" y2=\"" +
           coord(by) + "\"/>\n";
}

// The text is inserted as given, so callers pass it already escaped with xml_text or as fixed
// markup.
std::string text(const std::string& attrs, double x, double y, const std::string& escaped) {
    return "<text" + attrs + " x=\"" + coord(x) + "\" y=\"" + coord(y) + "\">" + escaped + "</text>\n";
}

std::string shortened(const std::string& utf8) {
    // Names up to name_limit columns are kept; longer ones are cut with base::utf8::cut and get a
    // trailing ellipsis.
    if (base::utf8::columns(utf8) <= name_limit) return utf8;
    return std::string(base::utf8::cut(utf8, name_limit)) + "\u2026";
}

}  // namespace

// Decodes one code point at a time. A sequence that does not decode, and the noncharacters U+FFFE
// and U+FFFF, become U+FFFD. The five XML specials become entities. Every other code point is
// copied as its own input bytes.
std::string xml_text(std::string_view utf8) {
    std::string out;
    const std::string_view shown = utf8;
    for (std::size_t i = 0; i < shown.size();) {
        const base::utf8::Decoded d = base::utf8::decode_next(shown, i);
        const char32_t cp = d.cp;
        if (d.status != base::utf8::Status::Ok || cp == 0xFFFE || cp == 0xFFFF) out += "\uFFFD";
        // Controls (C0, C1, direction) as '?', as every text output shows them.
        else if (is_terminal_control(cp)) out += '?';
        else if (cp == '&') out += "&amp;";
        else if (cp == '<') out += "&lt;";
        else if (cp == '>') out += "&gt;";
        else if (cp == '"') out += "&quot;";
        else if (cp == '\'') out += "&apos;";
        else out.append(shown.substr(i, d.length));
        i += d.length;
    }
    return out;
}

std::string plot_svg(const PlotInput& in, const PlotData& p) {
    const Axes a{p.range, p.v_top};
    // The names are shortened before escaping, so the limit counts shown characters rather than
    // entity text, and a cut never splits an entity such as &amp;.
    const std::string maker = xml_text(shortened(in.maker_name));
    const std::string part = xml_text(shortened(in.part_name));
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // width, height and viewBox are all svg_width by svg_height, so one user unit is one pixel.
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(svg_width) +
         "\" height=\"" + std::to_string(svg_height) + "\" viewBox=\"0 0 " + std::to_string(svg_width) + " " +
         std::to_string(svg_height) + "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
    s += "<title>TS voltage against temperature, thermistor " + maker + " part # " + part + "</title>\n";
    s += "<desc>RT1 " + figure(in.network.rt1) + " ohms, RT2 " + figure(in.network.rt2) + " ohms, Vcc " +
         figure(in.network.vcc) + " V, Vsns " + figure(in.network.vsns) + " V</desc>\n";
    // The plot group further down draws inside this clip, so parts of curves and bands outside the
    // plot area are not shown.
    s += "<defs><clipPath id=\"plot-clip\"><rect x=\"" + coord(x0) + "\" y=\"" + coord(y0) + "\" width=\"" +
         coord(x1 - x0) + "\" height=\"" + coord(y1 - y0) + "\"/></clipPath></defs>\n";
    // Written before everything else, so it lies under all other elements.
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += text(" id=\"title\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\"", svg_width / 2.0, 26,
              "TS voltage against temperature");
    s += text(" id=\"subtitle\" text-anchor=\"middle\" font-size=\"13\"", svg_width / 2.0, 45,
              "Thermistor " + maker + " part # " + part);

    // data-v-from is fixed at 0 because Axes::y maps 0 V to y1 with no lower offset.
    s += "<g id=\"plot\" data-t-from=\"" + exact(p.range.from) + "\" data-t-to=\"" + exact(p.range.to) +
         "\" data-v-from=\"0\" data-v-to=\"" + exact(p.v_top) + "\" data-x0=\"" + exact(x0) + "\" data-x1=\"" +
         exact(x1) + "\" data-y0=\"" + exact(y0) + "\" data-y1=\"" + exact(y1) + "\">\n";

    // Grid, ticks and tick labels.
    const double t_step = tick_step(p.range.to - p.range.from, 12);
    s += "<g id=\"x-axis\" font-size=\"11\" text-anchor=\"middle\">\n";
    // Ticks are counted, not accumulated: a step too small to move t still ends.
    const double t_first = std::ceil(p.range.from / t_step) * t_step;
    for (int i = 0; i <= max_ticks; ++i) {
        const double t = t_first + i * t_step;
        // The 1e-9 step slack keeps a last tick that equals range.to despite rounding; the negated
        // test also ends the loop on NaN.
        if (!(t <= p.range.to + t_step * 1e-9)) break;
        const double x = a.x(t);
        s += line(" stroke=\"#e4e4e4\"", x, y0, x, y1);
        s += line(" stroke=\"#000\"", x, y1, x, y1 + 5);
        // A tick within 1e-9 step of zero prints as 0. From -0.3 with step 0.1, the fourth tick
        // comes out near 5.6e-17 rather than 0, and this test shows it as 0.
        s += text("", x, y1 + 18, xml_text(format_g(std::fabs(t) < t_step * 1e-9 ? 0 : t, 6)));
    }
    s += text(" id=\"x-label\" font-size=\"12\"", (x0 + x1) / 2, y1 + 40, "Temperature (\u00B0C)");
    s += "</g>\n";
    const double v_step = tick_step(p.v_top, 10);
    s += "<g id=\"y-axis\" font-size=\"11\" text-anchor=\"end\">\n";
    // The voltage ticks always start at 0, the bottom of the axis.
    for (int i = 0; i <= max_ticks; ++i) {
        const double v = i * v_step;
        if (!(v <= p.v_top + v_step * 1e-9)) break;
        const double y = a.y(v);
        s += line(" stroke=\"#e4e4e4\"", x0, y, x1, y);
        s += line(" stroke=\"#000\"", x0 - 5, y, x0, y);
        s += text("", x0 - 8, y + 4, xml_text(format_g(v, 6)));
    }
    // Rotated -90 degrees about (22, middle of the plot height), so the label reads upward beside
    // the axis.
    s += "<text id=\"y-label\" text-anchor=\"middle\" font-size=\"12\" transform=\"translate(22 " +
         coord((y0 + y1) / 2) + ") rotate(-90)\">TS voltage (V)</text>\n";
    s += "</g>\n";

    s += "<g clip-path=\"url(#plot-clip)\">\n";
    // The charge window: from the achieved LTF to the achieved TCO.
    if (std::isfinite(p.window_from) && std::isfinite(p.window_to) && p.window_from < p.window_to) {
        const double from = a.x(std::max(p.window_from, p.range.from));
        const double to = a.x(std::min(p.window_to, p.range.to));
        // After clamping, a window lying wholly outside the range has from >= to and is skipped.
        if (from < to)
            s += "<rect id=\"charge-window\" x=\"" + coord(from) + "\" y=\"" + coord(y0) + "\" width=\"" +
                 coord(to - from) + "\" height=\"" + coord(y1 - y0) + "\" fill=\"#dff0d8\" fill-opacity=\"0.8\"/>\n";
    }
    // The band as one polygon per run of samples with values: the upper edge
    // left to right, the lower one back.
    int runs = 0;
    // Each maximal run of samples whose low and high are both finite becomes one polygon, so a gap
    // in the band splits it rather than joining across the gap.
    for (std::size_t i = 0; i < p.band.size();) {
        auto finite = [&](std::size_t k) { return std::isfinite(p.band[k].low) && std::isfinite(p.band[k].high); };
        if (!finite(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < p.band.size() && finite(end)) ++end;
        std::string points;
        for (std::size_t k = i; k < end; ++k) points += coord(a.x(p.band[k].t)) + "," + coord(a.y(p.band[k].high)) + " ";
        // k-- > i visits end-1 down to i, tracing the lower edge back to where the upper edge
        // started.
        for (std::size_t k = end; k-- > i;) points += coord(a.x(p.band[k].t)) + "," + coord(a.y(p.band[k].low)) + " ";
        // This drops the trailing space; a run always holds at least one sample, so points is
        // never empty here.
        points.pop_back();
        // The condition is evaluated before the branch, so the first run gets id "band" and the
        // second "band-2", because runs is already 2 when it is printed.
        s += "<polygon id=\"band" + (runs++ ? "-" + std::to_string(runs) : std::string()) + "\" class=\"band\" points=\"" +
             points + "\" fill=\"" + charging_stroke.colour + "\" fill-opacity=\"0.2\" stroke=\"none\"/>\n";
        i = end;
    }
    for (const PlotLevel& l : p.levels) {
        if (!std::isfinite(l.volts)) continue;
        s += line(" id=\"level-" + std::string(level_id(l.kind)) + "\" class=\"level\" data-volts=\"" + exact(l.volts) +
                      "\"" + stroke_attrs(level_stroke(l.kind), 1.5),
                  x0, a.y(l.volts), x1, a.y(l.volts));
    }
    int achieved_row = 0, entered_row = 0;
    for (const PlotMarker& m : p.markers) {
        // Markers outside the range or without a value are skipped and take no label row.
        if (!a.inside(m.t)) continue;
        const std::string id = std::string("marker-") + marker_id(m.kind) + (m.achieved ? "-achieved" : "-entered");
        const double x = a.x(m.t);
        s += line(" id=\"" + id + "\" class=\"marker\" data-celsius=\"" + exact(m.t) + "\"" +
                      stroke_attrs(m.achieved ? achieved_stroke : entered_stroke, 1),
                  x, y0, x, y1);
        // Achieved labels stacked from the top, entered ones from the bottom:
        // prohibit and TCO often lie a degree apart.
        const double y = m.achieved ? y0 + 14 + 14 * achieved_row++ : y1 - 8 - 14 * entered_row++;
        // Near the right edge the label goes to the left of its line.
        const bool left = x > x1 - 120;
        // With the default area, lines right of x = 470 get end-anchored labels 3 px to their
        // left.
        s += text(" class=\"marker-label\" font-size=\"11\" text-anchor=\"" + std::string(left ? "end" : "start") +
                      "\" fill=\"" + std::string(m.achieved ? "#222" : "#666") + "\"",
                  left ? x - 3 : x + 3, y, std::string(m.name) + (m.achieved ? " " : " entered ") + xml_text(degrees(m.t)));
    }
    // The curves come after the levels and markers so they lie on top; the charging curve comes
    // last, on top of the other.
    s += "<path id=\"curve-not-charging\" class=\"curve\" fill=\"none\"" + stroke_attrs(not_charging_stroke, 2) +
         " d=\"" + curve_path(p, a, false) + "\"/>\n";
    s += "<path id=\"curve-charging\" class=\"curve\" fill=\"none\"" + stroke_attrs(charging_stroke, 2) + " d=\"" +
         curve_path(p, a, true) + "\"/>\n";
    // Level labels: the LTF level's at the right, where the curves have
    // fallen below it; the two close levels' at the left, one above and one
    // below its line.
    for (const PlotLevel& l : p.levels) {
        if (!std::isfinite(l.volts)) continue;
        const bool right = l.kind == LevelKind::ltf;
        // The cutoff label sits 12 px below its line; the others sit 3 px above theirs.
        const double dy = l.kind == LevelKind::cutoff ? 12 : -3;
        s += text(" class=\"level-label\" text-anchor=\"" + std::string(right ? "end" : "start") +
                      "\" font-size=\"10\" fill=\"" + std::string(level_stroke(l.kind).colour) + "\"",
                  right ? x1 - 4 : x0 + 4, a.y(l.volts) + dy, std::string(l.name) + " " + xml_text(volts(l.volts)));
    }
    // Curve labels at the cold end, where the two curves lie furthest apart.
    for (bool charging : {false, true}) {
        // The first sample in order whose value is finite and within 0 to v_top carries the label;
        // the break stops after that one.
        for (const PlotSample& smp : p.samples) {
            const double v = charging ? smp.charging : smp.not_charging;
            if (!std::isfinite(v) || v < 0 || v > p.v_top) continue;
            s += text(" class=\"curve-label\" font-size=\"11\" fill=\"" +
                          std::string(charging ? charging_stroke.colour : not_charging_stroke.colour) + "\"",
                      a.x(smp.t) + 4, a.y(v) + (charging ? 14 : -6), charging ? "charging" : "not charging");
            break;
        }
    }
    s += "</g>\n";
    // The frame is drawn outside the clipped group, so its stroke on the clip edge is not cut in
    // half.
    s += "<rect x=\"" + coord(x0) + "\" y=\"" + coord(y0) + "\" width=\"" + coord(x1 - x0) + "\" height=\"" +
         coord(y1 - y0) + "\" fill=\"none\" stroke=\"#000\"/>\n";
    s += "</g>\n";

    // Legend.
    s += "<g id=\"legend\" font-size=\"11\">\n";
    double y = y0 + 10;
    auto entry = [&](const std::string& attrs, const std::string& label) {
        s += line(attrs, legend_x, y - 4, legend_x + 30, y - 4);
        s += text("", legend_x + 36, y, label);
        y += 20;
    };
    entry(stroke_attrs(charging_stroke, 2), "Charging (Vcc \u2212 Vsns)");
    entry(stroke_attrs(not_charging_stroke, 2), "Not charging (Vcc)");
    // Every level gets an entry, including one without a value, which reads "no value".
    for (const PlotLevel& l : p.levels)
        entry(stroke_attrs(level_stroke(l.kind), 1.5),
              std::string(l.name) + " " + xml_text(volts(l.volts)) + (l.charging ? ", charging" : ""));
    entry(stroke_attrs(achieved_stroke, 1), "Achieved threshold");
    entry(stroke_attrs(entered_stroke, 1), "Entered threshold");
    // The window swatch is shown even when no window was drawn.
    s += "<rect x=\"" + coord(legend_x) + "\" y=\"" + coord(y - 12) +
         "\" width=\"30\" height=\"12\" fill=\"#dff0d8\" stroke=\"#9c9\"/>\n";
    s += text("", legend_x + 36, y, "Charge window");
    if (!p.band.empty()) {
        y += 20;
        s += "<rect x=\"" + coord(legend_x) + "\" y=\"" + coord(y - 12) + "\" width=\"30\" height=\"12\" fill=\"" +
             charging_stroke.colour + "\" fill-opacity=\"0.2\"/>\n";
        s += text(" id=\"legend-band\"", legend_x + 36, y, "Worst case, charging");
        // Two tolerances a line keep the legend inside the picture.
        for (std::size_t i = 0; i < p.band_tolerances.size(); i += 2) {
            y += 14;
            std::string shown = p.band_tolerances[i];
            if (i + 1 < p.band_tolerances.size()) shown += ", " + p.band_tolerances[i + 1];
            s += text(" class=\"legend-band-tolerances\" font-size=\"10\"", legend_x + 36, y, xml_text(shown));
        }
    }
    y += 26;
    // Only achieved markers are listed, and they are listed even when they lie outside the plotted
    // range.
    for (const PlotMarker& m : p.markers) {
        if (!m.achieved) continue;
        s += text(" class=\"legend-figure\"", legend_x, y, std::string(m.name) + " " + xml_text(degrees(m.t)));
        y += 16;
    }
    s += "</g>\n";
    s += "</svg>\n";
    return s;
}

}  // namespace tempnet
