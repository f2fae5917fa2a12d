/*
 * Builds the SVG picture of the TS voltage against temperature as one string, layer by layer.
 * plot_svg_element first fixes the voltage range with axes_of and draws the ticks and grid. Inside
 * a clip path it then draws the charge window, the worst-case bands, the level lines, the
 * threshold markers and the two curves, in that order, so each layer is painted over the ones
 * before it. The labels follow outside the clip, placed by LabelBoxes so that none overlaps
 * another, then the frame and the legend. plot_svg adds the XML declaration for a standalone file.
 */
#include "core/output/plot_svg.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>
#include <algorithm>

#include "base/utf8.h"
#include "core/text/number_format.h"
#include "core/text/printable.h"

namespace tempnet {
namespace {

// The plot area and the legend's column, in pixels.
constexpr double x0 = 70, x1 = 590, y0 = 60, y1 = 430;
constexpr double legend_x = 610;
// Names longer than this are shortened so that the title stays in the picture.
constexpr std::size_t name_limit = 40;
// More ticks than any tick step makes: the loops end even where t does not move.
constexpr int max_ticks = 100;

// Coordinates with three decimals: a test reads temperatures back from them.
std::string coord(double x) {
    // Prints fixed with three decimals, then drops trailing zeros and a bare point, and turns
    // negative zero into 0: 12.500 becomes 12.5, 70.000 becomes 70, and -0.0004 prints as -0.000
    // and ends as 0.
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
    // Without a format, to_chars gives the shortest text that parses back to the same double.
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

// Non-finite values show as "no value" rather than as nan or inf.
std::string degrees(double t) { return std::isfinite(t) ? format_fixed(t, 1) + " \u00B0C" : "no value"; }
std::string figure(double x) { return std::isfinite(x) ? format_lg(x) : "no value"; }
std::string volts(double v) { return std::isfinite(v) ? format_fixed(v, 3) + " V" : "no value"; }

// Maps temperature linearly onto x0..x1 and voltage onto y1..y0, inverted because SVG's y grows
// downward. Example: range 0..100 °C and t = 50 give x = 70 + 0.5 * 520 = 330; with v_from 0 and
// v_to 5, v = 5 gives y0 = 60.
struct Axes {
    PlotRange range;
    double v_from, v_to;
    double x(double t) const { return x0 + (t - range.from) / (range.to - range.from) * (x1 - x0); }
    double y(double v) const { return y1 - (v - v_from) / (v_to - v_from) * (y1 - y0); }
    bool inside(double t) const { return std::isfinite(t) && t >= range.from && t <= range.to; }
};

// The curve as one path; a sample without a value breaks it.
std::string curve_path(const PlotData& p, const Axes& a, bool charging) {
    std::string d;
    // A sample without a value, or off the axis, lifts the pen, so the next drawn sample starts a
    // new subpath with M instead of joining across the gap with L: values 1, NaN, 2 give "M… M…".
    bool pen_down = false;
    for (const PlotSample& s : p.samples) {
        const double v = charging ? s.charging : s.not_charging;
        // Off the voltage axis the curve would only be clipped away.
        if (!std::isfinite(v) || v < a.v_from || v > a.v_to) {
            pen_down = false;
            continue;
        }
        d += (d.empty() ? "" : " ") + std::string(pen_down ? "L" : "M") + coord(a.x(s.t)) + " " + coord(a.y(v));
        pen_down = true;
    }
    return d;
}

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

// Colour per level; the levels are what the board compares with, drawn
// solid like the achieved thresholds, and named on the plot.
struct Stroke {
    const char* colour;
    const char* dash;  // empty: solid
};
Stroke level_stroke(LevelKind k) {
    switch (k) {
    case LevelKind::ltf: return {"#2e7d32", ""};
    case LevelKind::cutoff: return {"#d35400", ""};
    case LevelKind::prohibit: return {"#7b3fa0", ""};
    }
    return {"#000", ""};
}
constexpr Stroke charging_stroke{"#1f4e9c", ""};
constexpr Stroke not_charging_stroke{"#b03a2e", "8 4"};
constexpr Stroke achieved_stroke{"#222222", ""};
constexpr Stroke entered_stroke{"#888888", "6 4"};

std::string stroke_attrs(const Stroke& s, double width) {
    std::string a = " stroke=\"" + std::string(s.colour) + "\" stroke-width=\"" + coord(width) + "\"";
    // An empty dash string means solid, so no dasharray attribute is written.
    if (*s.dash) a += " stroke-dasharray=\"" + std::string(s.dash) + "\"";
    return a;
}

std::string line(const std::string& attrs, double ax, double ay, double bx, double by) {
    return "<line" + attrs + " x1=\"" + coord(ax) + "\" y1=\"" + coord(ay) + "\" x2=\"" + coord(bx) + "\" y2=\"" +
           coord(by) + "\"/>\n";
}

std::string text(const std::string& attrs, double x, double y, const std::string& escaped) {
    return "<text" + attrs + " x=\"" + coord(x) + "\" y=\"" + coord(y) + "\">" + escaped + "</text>\n";
}

// Ticks from a first one over `span` at `step`, counted and capped.
int tick_count(double span, double step) {
    // The 1e-9 lets the last tick count when span/step comes out a hair under a whole number: span
    // 100 and step 10 give 11 ticks even if the division yields 9.9999999999. A zero or NaN step
    // gives a non-finite count and thus 0 ticks, and the count is capped at max_ticks + 1.
    const double n = std::floor(span / step + 1e-9) + 1;
    return std::isfinite(n) && n > 0 ? static_cast<int>(std::min<double>(n, max_ticks + 1)) : 0;
}

std::string shortened(const std::string& utf8) {
    // Measured in display columns, not bytes. A longer name is cut at name_limit columns and an
    // ellipsis is appended.
    if (base::utf8::columns(utf8) <= name_limit) return utf8;
    return std::string(base::utf8::cut(utf8, name_limit)) + "\u2026";
}


// How far the voltage axis reaches: the data's span in whole ticks, or 0 V
// to the top with full_scale.
Axes axes_of(const PlotData& p, const PlotStyle& style) {
    // Starts from 0..v_top, which full_scale keeps. Otherwise the finite values within 0..v_top
    // from the curves, the levels and the bands give lo and hi, and these are widened outward to
    // whole tick steps. Example: values 1.23..2.71 with a step of 0.2 give 1.2..2.8.
    Axes a{p.range, 0, p.v_top};
    if (style.full_scale) return a;
    double lo = INFINITY, hi = -INFINITY;
    auto take = [&](double v) {
        if (std::isfinite(v) && v >= 0 && v <= p.v_top) lo = std::min(lo, v), hi = std::max(hi, v);
    };
    for (const PlotSample& s : p.samples) take(s.charging), take(s.not_charging);
    for (const PlotLevel& l : p.levels) take(l.volts);
    // The not-charging band is read only when there is a charging band, just as plot_svg_element
    // draws both only then.
    if (!p.band.empty())
        for (const auto* band : {&p.band, &p.band_not_charging})
            for (const BandSample& b : *band) take(b.low), take(b.high);
    // Fewer than two distinct values give no span to scale to, so the full scale is kept.
    if (!(lo < hi)) return a;
    const double step = tick_step(hi - lo, 8);
    a.v_from = std::max(0.0, std::floor(lo / step) * step);
    a.v_to = std::min(p.v_top, std::ceil(hi / step) * step);
    // After clamping to 0 and v_top the range can be empty, and then the full scale is used.
    if (!(a.v_from < a.v_to)) return Axes{p.range, 0, p.v_top};
    return a;
}

// Labels placed so that none covers another: each is moved up or down in
// steps of a line until its box is free. The width is a generous estimate
// of the sans-serif font's advance.
struct LabelBoxes {
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> taken;
    static double width(const std::string& utf8, double size) {
        // Estimates 0.62 of the font size per display column.
        return static_cast<double>(base::utf8::columns(utf8)) * size * 0.62;
    }
    // The y at which the text fits, nearest the wanted one within [top, bottom].
    double place(double x, double y, double size, const std::string& shown, bool end, double top, double bottom) {
        // Tries offsets 0, one line down, one up, two down, two up and so on, a line being size +
        // 2 px, for up to 60 tries. The box reaches size above the baseline and 3 px below it.
        const double w = width(shown, size);
        const double left = end ? x - w : x;
        for (int k = 0; k < 60; ++k) {
            const double dy = (k % 2 ? 1 : -1) * std::ceil(k / 2.0) * (size + 2);
            const double cy = y + dy;
            // A candidate must stay inside [top, bottom] and overlap no box taken before.
            if (cy - size < top || cy + 3 > bottom) continue;
            const Box b{left - 1, cy - size, left + w + 1, cy + 3};
            bool free = true;
            for (const Box& t : taken)
                if (b.left < t.right && t.left < b.right && b.top < t.bottom && t.top < b.bottom) free = false;
            if (free) {
                taken.push_back(b);
                return cy;
            }
        }
        // When nothing fits, the label keeps its wanted y, and its box is still recorded so that
        // later labels avoid it.
        taken.push_back({left - 1, y - size, left + w + 1, y + 3});
        return y;
    }
};

std::string axes_layer(const PlotData& p, const Axes& a) {
    std::string s;
    // Ticks counted from the first one in range, so rounding cannot add or drop one.
    const double t_step = tick_step(p.range.to - p.range.from, 12);
    // t_first is the first multiple of the step at or above range.from. Example: range -17..60
    // with step 10 gives -10, and tick_count then yields 8 ticks, -10 to 60.
    const double t_first = std::ceil(p.range.from / t_step) * t_step;
    // At most max_ticks, whatever the range: a count, never an accumulated step.
    const int t_count = tick_count(p.range.to - t_first, t_step);
    s += "<g id=\"x-axis\" font-size=\"11\" text-anchor=\"middle\">\n";
    for (int i = 0; i < t_count; ++i) {
        const double t = t_first + i * t_step;
        const double x = a.x(t);
        s += line(" stroke=\"#e4e4e4\"", x, y0, x, y1);
        s += line(" stroke=\"#000\"", x, y1, x, y1 + 5);
        // A value within a billionth of a step from zero prints as 0, not as a rounding residue
        // such as 1e-15.
        s += text("", x, y1 + 18, xml_text(format_g(std::fabs(t) < t_step * 1e-9 ? 0 : t, 6)));
    }
    s += text(" id=\"x-label\" font-size=\"12\"", (x0 + x1) / 2, y1 + 40, "Temperature (\u00B0C)");
    s += "</g>\n";
    const double v_step = tick_step(a.v_to - a.v_from, 10);
    // The -1e-9 keeps v_from itself as the first tick when v_from / v_step comes out a hair above
    // a whole number.
    const double v_first = std::ceil(a.v_from / v_step - 1e-9) * v_step;
    const int v_count = tick_count(a.v_to - v_first, v_step);
    s += "<g id=\"y-axis\" font-size=\"11\" text-anchor=\"end\">\n";
    for (int i = 0; i < v_count; ++i) {
        const double v = v_first + i * v_step;
        const double y = a.y(v);
        s += line(" stroke=\"#e4e4e4\"", x0, y, x1, y);
        s += line(" stroke=\"#000\"", x0 - 5, y, x0, y);
        s += text("", x0 - 8, y + 4, xml_text(format_g(std::fabs(v) < v_step * 1e-9 ? 0 : v, 6)));
    }
    s += "<text id=\"y-label\" text-anchor=\"middle\" font-size=\"12\" transform=\"translate(22 " +
         coord((y0 + y1) / 2) + ") rotate(-90)\">TS voltage (V)</text>\n";
    s += "</g>\n";
    return s;
}

std::string window_layer(const PlotData& p, const Axes& a) {
    // The charge window: from the achieved LTF to the achieved TCO.
    if (!(std::isfinite(p.window_from) && std::isfinite(p.window_to) && p.window_from < p.window_to)) return "";
    // The window is cut to the temperature range; one lying wholly outside gives from >= to and no
    // rectangle.
    const double from = a.x(std::max(p.window_from, p.range.from));
    const double to = a.x(std::min(p.window_to, p.range.to));
    if (!(from < to)) return "";
    return "<rect id=\"charge-window\" x=\"" + coord(from) + "\" y=\"" + coord(y0) + "\" width=\"" + coord(to - from) +
           "\" height=\"" + coord(y1 - y0) + "\" fill=\"#dff0d8\" fill-opacity=\"0.8\"/>\n";
}

// A band as one polygon per run of samples with values: the upper edge left
// to right, the lower one back.
std::string band_layer(const std::vector<BandSample>& band, const Axes& a, const std::string& id, const char* colour) {
    std::string s;
    int runs = 0;
    auto finite = [&](std::size_t k) { return std::isfinite(band[k].low) && std::isfinite(band[k].high); };
    // Samples lacking either edge split the band. Each run of finite samples becomes its own
    // polygon, the first with the plain id and later ones with id-2, id-3 and so on.
    for (std::size_t i = 0; i < band.size();) {
        if (!finite(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < band.size() && finite(end)) ++end;
        std::string points;
        // Held to the axis: beyond it the band would only be clipped away.
        auto y = [&](double v) { return coord(a.y(std::clamp(v, a.v_from, a.v_to))); };
        for (std::size_t k = i; k < end; ++k) points += coord(a.x(band[k].t)) + "," + y(band[k].high) + " ";
        // Walks back from end - 1 to i, so the outline goes along the upper edge and returns along
        // the lower one.
        for (std::size_t k = end; k-- > i;) points += coord(a.x(band[k].t)) + "," + y(band[k].low) + " ";
        // Drops the trailing space; a run holds at least one sample, so points is not empty here.
        points.pop_back();
        s += "<polygon id=\"" + id + (runs++ ? "-" + std::to_string(runs) : std::string()) + "\" class=\"band\" points=\"" +
             points + "\" fill=\"" + colour + "\" fill-opacity=\"0.2\" stroke=\"none\"/>\n";
        i = end;
    }
    return s;
}

std::string levels_layer(const PlotData& p, const Axes& a) {
    std::string s;
    for (const PlotLevel& l : p.levels) {
        // A level off the axis would only be clipped away.
        if (!std::isfinite(l.volts) || l.volts < a.v_from || l.volts > a.v_to) continue;
        s += line(" id=\"level-" + std::string(level_id(l.kind)) + "\" class=\"level\" data-volts=\"" + exact(l.volts) +
                      "\"" + stroke_attrs(level_stroke(l.kind), 1.5),
                  x0, a.y(l.volts), x1, a.y(l.volts));
    }
    return s;
}

std::string markers_layer(const PlotData& p, const Axes& a) {
    std::string s;
    for (const PlotMarker& m : p.markers) {
        if (!a.inside(m.t)) continue;
        // The id names the kind and whether the threshold is achieved or entered, for example
        // marker-tco-achieved.
        const std::string id = std::string("marker-") + marker_id(m.kind) + (m.achieved ? "-achieved" : "-entered");
        const double x = a.x(m.t);
        s += line(" id=\"" + id + "\" class=\"marker\" data-celsius=\"" + exact(m.t) + "\"" +
                      stroke_attrs(m.achieved ? achieved_stroke : entered_stroke, 1),
                  x, y0, x, y1);
    }
    return s;
}

std::string curves_layer(const PlotData& p, const Axes& a) {
    // The not-charging path comes first, so the charging curve is drawn over it.
    return "<path id=\"curve-not-charging\" class=\"curve\" fill=\"none\"" + stroke_attrs(not_charging_stroke, 2) +
           " d=\"" + curve_path(p, a, false) + "\"/>\n" + "<path id=\"curve-charging\" class=\"curve\" fill=\"none\"" +
           stroke_attrs(charging_stroke, 2) + " d=\"" + curve_path(p, a, true) + "\"/>\n";
}

// Every label of the plot area, placed so that none covers another.
std::string labels_layer(const PlotData& p, const Axes& a) {
    std::string s = "<g id=\"labels\">\n";
    LabelBoxes boxes;
    auto put = [&](const std::string& attrs, double x, double y, double size, const std::string& shown, bool end) {
        const double w = LabelBoxes::width(shown, size);
        // Inside the plot area's width.
        if (end) x = std::max(x, x0 + 2 + w);
        else x = std::min(x, x1 - 2 - w);
        const double at = boxes.place(x, y, size, shown, end, y0 + 2, y1 - 2);
        s += text(attrs + " font-size=\"" + coord(size) + "\" text-anchor=\"" + (end ? "end" : "start") + "\"", x, at,
                  xml_text(shown));
    };
    // Thresholds: achieved ones from the top, entered ones from the bottom.
    for (const PlotMarker& m : p.markers) {
        if (!a.inside(m.t)) continue;
        const double x = a.x(m.t);
        // Near the right edge the label goes to the left of its line.
        const bool left = x > x1 - 120;
        // Achieved labels start near the top (y0 + 14) and entered ones near the bottom (y1 - 8),
        // so the two sets fill from opposite ends. The text reads NAME 45.0 °C, or NAME entered
        // 45.0 °C.
        put(" class=\"marker-label\" fill=\"" + std::string(m.achieved ? "#222" : "#666") + "\"", left ? x - 3 : x + 3,
            m.achieved ? y0 + 14 : y1 - 8, 11, std::string(m.name) + (m.achieved ? " " : " entered ") + degrees(m.t), left);
    }
    // Level labels: the LTF level's at the right, where the curves have
    // fallen below it; the two close levels' at the left, one above and one
    // below its line.
    for (const PlotLevel& l : p.levels) {
        if (!std::isfinite(l.volts) || l.volts < a.v_from || l.volts > a.v_to) continue;
        const bool right = l.kind == LevelKind::ltf;
        // dy is added to the line's y, and y grows downward: +12 puts the cutoff label under its
        // line, -3 puts the other labels over theirs.
        const double dy = l.kind == LevelKind::cutoff ? 12 : -3;
        put(" class=\"level-label\" fill=\"" + std::string(level_stroke(l.kind).colour) + "\"", right ? x1 - 4 : x0 + 4,
            a.y(l.volts) + dy, 10, std::string(l.name) + " " + volts(l.volts), right);
    }
    // Curve labels at the cold end, where the two curves lie furthest apart.
    for (bool charging : {false, true}) {
        for (const PlotSample& smp : p.samples) {
            const double v = charging ? smp.charging : smp.not_charging;
            if (!std::isfinite(v) || v < a.v_from || v > a.v_to) continue;
            put(" class=\"curve-label\" fill=\"" +
                    std::string(charging ? charging_stroke.colour : not_charging_stroke.colour) + "\"",
                a.x(smp.t) + 4, a.y(v) + (charging ? 14 : -6), 11, charging ? "charging" : "not charging", false);
            // Only the first in-view sample of each curve is labelled. The charging label goes 14
            // px below its point and the not-charging one 6 px above.
            break;
        }
    }
    s += "</g>\n";
    return s;
}

std::string legend_layer(const PlotData& p) {
    std::string s = "<g id=\"legend\" font-size=\"11\">\n";
    // y is the baseline of the next entry, moving down 20 px per line entry. The swatch does not
    // move it, which is why the band block adds 20 first.
    double y = y0 + 10;
    auto entry = [&](const std::string& attrs, const std::string& label) {
        s += line(attrs, legend_x, y - 4, legend_x + 30, y - 4);
        s += text("", legend_x + 36, y, label);
        y += 20;
    };
    auto swatch = [&](const char* fill, const std::string& attrs, const std::string& label) {
        s += "<rect x=\"" + coord(legend_x) + "\" y=\"" + coord(y - 12) + "\" width=\"30\" height=\"12\" fill=\"" + fill +
             "\"" + attrs + "/>\n";
        s += text("", legend_x + 36, y, label);
    };
    entry(stroke_attrs(charging_stroke, 2), "Charging (Vcc \u2212 Vsns)");
    entry(stroke_attrs(not_charging_stroke, 2), "Not charging (Vcc)");
    for (const PlotLevel& l : p.levels)
        entry(stroke_attrs(level_stroke(l.kind), 1.5),
              std::string(l.name) + " " + xml_text(volts(l.volts)) + (l.charging ? ", charging" : ""));
    entry(stroke_attrs(achieved_stroke, 1), "Achieved threshold");
    entry(stroke_attrs(entered_stroke, 1), "Entered threshold");
    swatch("#dff0d8", " stroke=\"#9c9\"", "Charge window");
    if (!p.band.empty()) {
        y += 20;
        s += "<rect x=\"" + coord(legend_x) + "\" y=\"" + coord(y - 12) + "\" width=\"30\" height=\"12\" fill=\"" +
             charging_stroke.colour + "\" fill-opacity=\"0.2\"/>\n";
        s += text(" id=\"legend-band\"", legend_x + 36, y, "Worst case, charging");
        if (!p.band_not_charging.empty()) {
            y += 20;
            s += "<rect x=\"" + coord(legend_x) + "\" y=\"" + coord(y - 12) + "\" width=\"30\" height=\"12\" fill=\"" +
                 not_charging_stroke.colour + "\" fill-opacity=\"0.2\"/>\n";
            s += text(" id=\"legend-band-not-charging\"", legend_x + 36, y, "Worst case, not charging");
        }
        // Two tolerances a line keep the legend inside the picture.
        for (std::size_t i = 0; i < p.band_tolerances.size(); i += 2) {
            y += 14;
            std::string shown = p.band_tolerances[i];
            if (i + 1 < p.band_tolerances.size()) shown += ", " + p.band_tolerances[i + 1];
            s += text(" class=\"legend-band-tolerances\" font-size=\"10\"", legend_x + 36, y, xml_text(shown));
        }
    }
    // A 26 px gap, then one line per achieved marker with its temperature; entered markers are
    // left out here.
    y += 26;
    for (const PlotMarker& m : p.markers) {
        if (!m.achieved) continue;
        s += text(" class=\"legend-figure\"", legend_x, y, std::string(m.name) + " " + xml_text(degrees(m.t)));
        y += 16;
    }
    s += "</g>\n";
    return s;
}

}  // namespace

std::string xml_text(std::string_view utf8) {
    std::string out;
    const std::string_view shown = utf8;
    // Decodes one code point at a time. An invalid sequence and the noncharacters U+FFFE and
    // U+FFFF become U+FFFD, the five XML special characters become entities, and anything else is
    // copied byte for byte: "a<b" gives "a&lt;b".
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

std::string plot_svg_element(const PlotInput& in, const PlotData& p, const PlotStyle& style) {
    const Axes a = axes_of(p, style);
    // Names are shortened before escaping, so the limit counts readable columns, not the
    // characters of entities.
    const std::string maker = xml_text(shortened(in.maker_name));
    const std::string part = xml_text(shortened(in.part_name));
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(svg_width) +
         "\" height=\"" + std::to_string(svg_height) + "\" viewBox=\"0 0 " + std::to_string(svg_width) + " " +
         std::to_string(svg_height) + "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
    s += "<title>TS voltage against temperature, thermistor " + maker + " part # " + part + "</title>\n";
    s += "<desc>RT1 " + figure(in.network.rt1) + " ohms, RT2 " + figure(in.network.rt2) + " ohms, Vcc " +
         figure(in.network.vcc) + " V, Vsns " + figure(in.network.vsns) + " V</desc>\n";
    // The clip path id carries style.id_prefix, so several plots in one document keep distinct
    // ids.
    s += "<defs><clipPath id=\"" + style.id_prefix + "plot-clip\"><rect x=\"" + coord(x0) + "\" y=\"" + coord(y0) +
         "\" width=\"" + coord(x1 - x0) + "\" height=\"" + coord(y1 - y0) + "\"/></clipPath></defs>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += text(" id=\"title\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\"", svg_width / 2.0, 26,
              "TS voltage against temperature");
    s += text(" id=\"subtitle\" text-anchor=\"middle\" font-size=\"13\"", svg_width / 2.0, 45,
              "Thermistor " + maker + " part # " + part);
    s += text(" id=\"network-values\" font-size=\"11\" fill=\"#444\"", 8, svg_height - 8,
              "RT1 " + xml_text(figure(in.network.rt1)) + " \u03A9, RT2 " + xml_text(figure(in.network.rt2)) +
                  " \u03A9, Vcc " + xml_text(figure(in.network.vcc)) + " V, Vsns " + xml_text(figure(in.network.vsns)) + " V");

    // The plot group records the temperature and voltage ranges and the pixel bounds in data
    // attributes, so a reader can turn any x or y back into °C or volts.
    s += "<g id=\"plot\" data-t-from=\"" + exact(p.range.from) + "\" data-t-to=\"" + exact(p.range.to) +
         "\" data-v-from=\"" + exact(a.v_from) + "\" data-v-to=\"" + exact(a.v_to) + "\" data-x0=\"" + exact(x0) +
         "\" data-x1=\"" + exact(x1) + "\" data-y0=\"" + exact(y0) + "\" data-y1=\"" + exact(y1) + "\">\n";
    s += axes_layer(p, a);
    s += "<g clip-path=\"url(#" + style.id_prefix + "plot-clip)\">\n";
    s += window_layer(p, a);
    // Bands come before the levels, markers and curves so that they lie beneath them, the
    // not-charging band lowest.
    if (!p.band.empty()) {
        s += band_layer(p.band_not_charging, a, "band-not-charging", not_charging_stroke.colour);
        s += band_layer(p.band, a, "band", charging_stroke.colour);
    }
    s += levels_layer(p, a);
    s += markers_layer(p, a);
    s += curves_layer(p, a);
    s += "</g>\n";
    // The labels are outside the clip group, so a label pushed near the edge is not cut.
    s += labels_layer(p, a);
    s += "<rect x=\"" + coord(x0) + "\" y=\"" + coord(y0) + "\" width=\"" + coord(x1 - x0) + "\" height=\"" +
         coord(y1 - y0) + "\" fill=\"none\" stroke=\"#000\"/>\n";
    s += "</g>\n";
    s += legend_layer(p);
    s += "</svg>\n";
    return s;
}

std::string plot_svg(const PlotInput& in, const PlotData& p, const PlotStyle& style) {
    // The declaration is added only here; plot_svg_element alone is the form for embedding inside
    // HTML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + plot_svg_element(in, p, style);
}

}  // namespace tempnet
