// The TS-voltage plot in text cells: the charging curve in half blocks, the
// not-charging curve in bullets, each level its own line character, the
// thresholds as columns. Every line has its own glyph, so the plot reads the
// same in monochrome.
#include "design/plot_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "core/text/number_format.h"
#include "core/analysis/plot_data.h"
#include "design/picture_window.h"
#include "pc/platform.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate (elsewhere
// "Calclating", "Coeffecient", "cann't", "backgroud", "while changing"...):
// users and tests match them; do not correct them.
constexpr const char* kPlotMenu = "Error -- unable to open plot menu\n";
constexpr const char* kPlotSed = "Error -- unable to open plot sed\n";
constexpr const char* kTitle = " TS Voltage against Temperature ";
constexpr const char* kCelsius = "C";
constexpr const char* kVolts = "V";
constexpr const char* kNone = "none";
constexpr const char* kLtfMarker = "L";
constexpr const char* kProhibitMarker = "P";
constexpr const char* kTcoMarker = "T";
constexpr const char* kLtfLevelName = "LTF level";
constexpr const char* kLtfLegend = "LTF";
constexpr const char* kCutoffName = "cut-off";
constexpr const char* kProhibitName = "prohibit";
constexpr const char* kChargingLegend = " charging ";
constexpr const char* kNotChargingLegend = " not charging  ";
constexpr const char* kEnteredLegend = " : entered ";
constexpr const char* kChargeWindowLegend = " charge window";

// Interior of the window: 20 rows of 77 columns.
constexpr int kRows = 20, kCols = 77;
// The plot's cells: rows 0..15, columns 6..76; the axes left of and below it.
constexpr int kPlotRows = 16, kPlotLeft = 6, kPlotCols = kCols - kPlotLeft;
constexpr int kAxisRow = kPlotRows, kTickRow = kPlotRows + 1, kLegendRow = kPlotRows + 2;

// The plot's own foregrounds, on blue; the charge window on green. Its
// text and frame are the palette's form text and border.
constexpr std::uint8_t kTextFg = palette::form_text & 0x0F;
constexpr std::uint8_t kCharging = 14, kNotCharging = 12, kLtfLevel = 10, kCutoff = 11, kProhibit = 13;
constexpr std::uint8_t kAchieved = 15, kEntered = 7;
constexpr std::uint8_t kBlue = 0x10, kGreen = 0x20;

// CP437 glyphs.
constexpr int kUpperHalf = 223, kLowerHalf = 220, kFullBlock = 219, kBullet = 7, kMiddleDot = 250;
constexpr int kSingle = 196, kDouble = 205, kVertical = 179;

struct Cell {
    char32_t glyph = U' ';
    std::uint8_t fg = kTextFg;
    bool window = false;  // inside the charge window: green background
};

struct Grid {
    std::vector<std::vector<Cell>> cells = std::vector<std::vector<Cell>>(kRows, std::vector<Cell>(kCols));
    void put(int r, int c, int code, std::uint8_t fg) {
        if (r < 0 || r >= kRows || c < 0 || c >= kCols) return;
        cells[r][c].glyph = pc::cp437_to_unicode(static_cast<std::uint8_t>(code));
        cells[r][c].fg = fg;
    }
    void text(int r, int c, const std::string& utf8, std::uint8_t fg) {
        for (char32_t ch : base::utf8::decode(utf8)) {
            if (r >= 0 && r < kRows && c >= 0 && c < kCols) cells[r][c] = {ch, fg, cells[r][c].window};
            ++c;
        }
    }
};

std::string glyph(int code) {
    std::string s;
    base::utf8::append(s, pc::cp437_to_unicode(static_cast<std::uint8_t>(code)));
    return s;
}

std::string degrees(double t) { return std::isfinite(t) ? tempnet::format_fixed(t, 1) + glyph(248) + kCelsius : kNone; }

// The voltage axis: from lo at the bottom of row 15 to hi at the top of row
// 0, in half rows for the charging curve's blocks.
struct VoltAxis {
    double lo = 0, hi = 1;
    double per_half() const { return (hi - lo) / (2 * kPlotRows); }
    // Half row from the top, or -1 outside.
    int half(double v) const {
        if (!std::isfinite(v) || v < lo || v > hi) return -1;
        return std::min(static_cast<int>((hi - v) / per_half()), 2 * kPlotRows - 1);
    }
    int row(double v) const { return half(v) < 0 ? -1 : half(v) / 2; }
};

// The curves' span within the range, widened to quarter volts.
VoltAxis volt_axis(const tempnet::PlotData& p) {
    double lo = INFINITY, hi = -INFINITY;
    for (const tempnet::PlotSample& s : p.samples)
        for (double v : {s.charging, s.not_charging})
            if (std::isfinite(v) && v >= 0 && v <= p.v_top) lo = std::min(lo, v), hi = std::max(hi, v);
    for (const tempnet::PlotLevel& l : p.levels)
        if (std::isfinite(l.volts) && l.volts >= 0) lo = std::min(lo, l.volts), hi = std::max(hi, l.volts);
    if (!(lo < hi)) return {0, p.v_top};
    return {std::floor(lo * 4) / 4, std::ceil(hi * 4) / 4 + (std::ceil(hi * 4) == hi * 4 ? 0.25 : 0)};
}

int column_of(const tempnet::PlotRange& range, double t) {
    if (!std::isfinite(t) || t < range.from || t > range.to) return -1;
    return kPlotLeft + static_cast<int>(std::lround((t - range.from) / (range.to - range.from) * (kPlotCols - 1)));
}

std::uint8_t level_colour(tempnet::LevelKind k) {
    return k == tempnet::LevelKind::ltf ? kLtfLevel : k == tempnet::LevelKind::cutoff ? kCutoff : kProhibit;
}
int level_glyph(tempnet::LevelKind k) {
    return k == tempnet::LevelKind::ltf ? kDouble : k == tempnet::LevelKind::cutoff ? kSingle : kMiddleDot;
}
const char* marker_letter(tempnet::MarkerKind k) {
    return k == tempnet::MarkerKind::ltf ? kLtfMarker : k == tempnet::MarkerKind::prohibit ? kProhibitMarker : kTcoMarker;
}

// The columns of the charge window (-1 where it lies outside the range).
struct WindowColumns {
    int from = -1, to = -1;
};

WindowColumns window_columns(const tempnet::PlotData& p, const tempnet::PlotRange& range) {
    return {column_of(range, std::max(p.window_from, range.from)), column_of(range, std::min(p.window_to, range.to))};
}

// The charge window behind everything.
void draw_window(Grid& g, const tempnet::PlotData& p, WindowColumns w) {
    if (p.window_from < p.window_to && w.from >= 0 && w.to >= 0)
        for (int r = 0; r < kPlotRows; ++r)
            for (int c = w.from; c <= w.to; ++c) g.cells[r][c].window = true;
}

// Voltage axis with its ticks.
void draw_volt_axis(Grid& g, const VoltAxis& axis) {
    for (int r = 0; r < kPlotRows; ++r) g.put(r, kPlotLeft - 1, kVertical, kTextFg);
    const double v_step = tempnet::tick_step(axis.hi - axis.lo, 7);
    const double v_first = std::ceil(axis.lo / v_step) * v_step;
    for (int i = 0; i <= kPlotRows; ++i) {  // counted: a step too small to move v still ends
        const double v = v_first + i * v_step;
        if (!(v <= axis.hi + 1e-9)) break;
        const int r = std::min(axis.row(v), kPlotRows - 1);
        if (r < 0) continue;
        g.put(r, kPlotLeft - 1, 180, kTextFg);
        g.text(r, 0, tempnet::format_fixed(v, 2) + kVolts, kTextFg);
    }
}

// Temperature axis: a double line under the charge window.
void draw_temperature_axis(Grid& g, const tempnet::PlotRange& range, WindowColumns w) {
    g.put(kAxisRow, kPlotLeft - 1, 192, kTextFg);
    for (int c = kPlotLeft; c < kCols; ++c)
        g.put(kAxisRow, c, c >= w.from && c <= w.to && w.from >= 0 ? kDouble : kSingle, kTextFg);
    const double t_step = tempnet::tick_step(range.to - range.from, 8);
    const double t_first = std::ceil(range.from / t_step) * t_step;
    for (int i = 0; i <= kPlotCols; ++i) {
        const double t = t_first + i * t_step;
        if (!(t <= range.to + 1e-9)) break;
        const int c = column_of(range, t);
        if (c < 0) continue;
        g.put(kAxisRow, c, g.cells[kAxisRow][c].glyph == pc::cp437_to_unicode(kDouble) ? 207 : 193, kTextFg);
        const std::string label = tempnet::format_g(std::fabs(t) < 1e-9 ? 0 : t, 4);
        g.text(kTickRow, c - static_cast<int>(label.size()) / 2, label, kTextFg);
    }
    g.text(kTickRow, kCols - 2, glyph(248) + kCelsius, kTextFg);
}

// Thresholds: entered ones dotted, achieved ones solid, lettered at the top.
void draw_markers(Grid& g, const tempnet::PlotData& p, const tempnet::PlotRange& range) {
    for (const tempnet::PlotMarker& m : p.markers) {
        const int c = column_of(range, m.t);
        if (c < 0) continue;
        for (int r = 0; r < kPlotRows; ++r)
            if (m.achieved) g.put(r, c, kVertical, kAchieved);
            else if (g.cells[r][c].glyph == U' ') g.put(r, c, ':', kEntered);
    }
    // Prohibit and TCO often share a column: a letter taken moves right.
    std::vector<int> lettered;
    for (const tempnet::PlotMarker& m : p.markers) {
        int c = column_of(range, m.t);
        if (!m.achieved || c < 0) continue;
        while (std::find(lettered.begin(), lettered.end(), c) != lettered.end()) ++c;
        lettered.push_back(c);
        g.text(0, c, marker_letter(m.kind), kAchieved);
    }
}

// Levels, each on a row of its own; returns the rows they took, in order.
std::vector<int> draw_levels(Grid& g, const tempnet::PlotData& p, const VoltAxis& axis) {
    std::vector<int> used;
    for (const tempnet::PlotLevel& l : p.levels) {
        int r = axis.row(l.volts);
        if (r < 0) continue;
        while (std::find(used.begin(), used.end(), r) != used.end() && r > 0) --r;
        used.push_back(r);
        for (int c = kPlotLeft; c < kCols; ++c)
            if (g.cells[r][c].glyph == U' ' || g.cells[r][c].glyph == U':') g.put(r, c, level_glyph(l.kind), level_colour(l.kind));
    }
    return used;
}

// Not charging in bullets, then charging in half blocks, joined column to column.
void draw_curves(Grid& g, const tempnet::PlotData& p, const VoltAxis& axis) {
    for (int i = 0; i < kPlotCols; ++i) {
        const int r = axis.row(p.samples[static_cast<std::size_t>(i)].not_charging);
        if (r >= 0) g.put(r, kPlotLeft + i, kBullet, kNotCharging);
    }
    int previous = -1;
    for (int i = 0; i < kPlotCols; ++i) {
        const int h = axis.half(p.samples[static_cast<std::size_t>(i)].charging);
        if (h < 0) {
            previous = -1;
            continue;
        }
        const int first = previous < 0 ? h : std::min(h, previous + 1), last = previous < 0 ? h : std::max(h, previous - 1);
        std::vector<bool> halves(2 * kPlotRows, false);
        for (int k = std::min(first, last); k <= std::max(first, last); ++k) halves[static_cast<std::size_t>(k)] = true;
        for (int r = 0; r < kPlotRows; ++r) {
            const bool up = halves[static_cast<std::size_t>(2 * r)], down = halves[static_cast<std::size_t>(2 * r + 1)];
            if (up || down) g.put(r, kPlotLeft + i, up && down ? kFullBlock : up ? kUpperHalf : kLowerHalf, kCharging);
        }
        previous = h;
    }
}

// Level names where the curves are not: the LTF level's at the right end,
// the cut-off's and the prohibit level's at the left.
void draw_level_names(Grid& g, const tempnet::PlotData& p, const std::vector<int>& used) {
    for (std::size_t k = 0; k < p.levels.size() && k < used.size(); ++k) {
        const tempnet::PlotLevel& l = p.levels[k];
        const std::string name = l.kind == tempnet::LevelKind::ltf ? kLtfLevelName : l.kind == tempnet::LevelKind::cutoff ? kCutoffName : kProhibitName;
        const int c = l.kind == tempnet::LevelKind::ltf ? kCols - static_cast<int>(name.size()) : kPlotLeft + 1;
        g.text(used[k], c, name, level_colour(l.kind));
    }
}

void draw_legend(Grid& g, const tempnet::PlotData& p, const tempnet::PlotInput& in) {
    std::string line1 = glyph(kUpperHalf) + glyph(kLowerHalf) + kChargingLegend + glyph(kBullet) + kNotChargingLegend;
    g.text(kLegendRow, 0, line1, kTextFg);
    int c = static_cast<int>(base::utf8::decode(line1).size());
    for (const tempnet::PlotLevel& l : p.levels) {
        const std::string item = glyph(level_glyph(l.kind)) + " " +
                                 (l.kind == tempnet::LevelKind::ltf ? kLtfLegend : l.kind == tempnet::LevelKind::cutoff ? kCutoffName : kProhibitName) +
                                 " " + (std::isfinite(l.volts) ? tempnet::format_fixed(l.volts, 3) + kVolts : kNone) + "  ";
        g.text(kLegendRow, c, item, level_colour(l.kind));
        c += static_cast<int>(base::utf8::decode(item).size());
    }
    std::string line2 = glyph(kVertical) + " ";
    for (const tempnet::PlotMarker& m : p.markers)
        if (m.achieved) line2 += std::string(marker_letter(m.kind)) + " " + degrees(m.t) + " ";
    line2 += kEnteredLegend + degrees(in.ltf_entered) + " " + degrees(in.tco_entered) + "  " + glyph(kDouble) + kChargeWindowLegend;
    g.text(kLegendRow + 1, 0, line2, kTextFg);
}

Grid plot_grid(const tempnet::PlotInput& in) {
    const tempnet::PlotRange range = tempnet::default_plot_range(in);
    const tempnet::PlotData p = tempnet::plot_data(in, range, kPlotCols);  // one sample a column
    const VoltAxis axis = volt_axis(p);
    const WindowColumns window = window_columns(p, range);
    Grid g;
    draw_window(g, p, window);
    draw_volt_axis(g, axis);
    draw_temperature_axis(g, range, window);
    draw_markers(g, p, range);
    const std::vector<int> used = draw_levels(g, p, axis);
    draw_curves(g, p, axis);
    draw_level_names(g, p, used);
    draw_legend(g, p, in);
    return g;
}

Picture picture_of(const Grid& g) {
    Picture p(g.cells.size());
    for (std::size_t r = 0; r < g.cells.size(); ++r)
        for (const Cell& cell : g.cells[r]) p[r].push_back({cell.glyph, (cell.window ? kGreen : kBlue) | cell.fg});
    return p;
}

}  // namespace

void show_plot(Guide& g) {
    const Grid grid = plot_grid(tempnet::plot_input(g.record, g.design.entries.ltf, g.design.entries.tco));
    show_picture(g, picture_of(grid), {kPlotMenu, kPlotSed, kTitle});
}

}  // namespace guide
