// The schematic in text cells: wires in single lines joined by their own
// corner and tee characters, resistors as solid blocks, the thermistor in
// shade, the chip's pins as open circles with their voltages. Every part has
// its own glyph, so the picture reads the same in monochrome.
#include "design/schematic_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "core/design/network_parts.h"
#include "core/text/number_format.h"
#include "design/picture_window.h"
#include "pc/platform.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts.
constexpr const char* kSchematicMenu = "Error -- unable to open schematic menu\n";
constexpr const char* kSchematicSed = "Error -- unable to open schematic sed\n";
constexpr const char* kTitle = " Network Schematic ";
constexpr const char* kVcc = "Vcc";
constexpr const char* kVss = "Vss";
constexpr const char* kTsPin = "TS pin";
constexpr const char* kBatPin = "BAT pin";
constexpr const char* kLtf = "LTF ";
constexpr const char* kProhibit = "prohibit ";
constexpr const char* kCutoff = "cut-off ";
constexpr const char* kSns = "SNS pin ";
constexpr const char* kCharging = " charging";
constexpr const char* kBattery = "the battery";
constexpr const char* kBatteryName = "Battery";
constexpr const char* kCells = " cells";
constexpr const char* kSense = "sense R";
constexpr const char* kNtc = "NTC";
constexpr const char* kBeta = "B ";
constexpr const char* kAt = "at ";
constexpr const char* kLegendPin = " pin   ";
constexpr const char* kLegendResistor = " resistor   ";
constexpr const char* kLegendNtc = " thermistor   values as built (1%)";

// Interior of the window: 20 rows of 77 columns, as the plot's.
constexpr int kRows = 20, kCols = 77;

// The picture's foregrounds on blue.
constexpr std::uint8_t kBlue = 0x10;
constexpr std::uint8_t kWire = 15, kBody = 14, kRef = 11, kValue = 14, kPin = 10, kText = 7;

// Wire directions of a cell.
constexpr unsigned kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// CP437 glyphs.
constexpr int kBlock = 219, kShade = 177, kPinGlyph = 9, kJunction = 7, kDouble = 205, kOhm = 234;

struct Cell {
    char32_t glyph = U' ';
    std::uint8_t fg = kText;
    unsigned wires = 0;  // drawn as lines when glyph is blank
};

// The line character for a set of directions.
int line_glyph(unsigned w) {
    switch (w) {
    case kLeft | kRight: case kLeft: case kRight: return 196;
    case kUp | kDown: case kUp: case kDown: return 179;
    case kDown | kRight: return 218;
    case kDown | kLeft: return 191;
    case kUp | kRight: return 192;
    case kUp | kLeft: return 217;
    case kUp | kDown | kRight: return 195;
    case kUp | kDown | kLeft: return 180;
    case kLeft | kRight | kDown: return 194;
    case kLeft | kRight | kUp: return 193;
    default: return 197;
    }
}

struct Grid {
    std::vector<std::vector<Cell>> cells = std::vector<std::vector<Cell>>(kRows, std::vector<Cell>(kCols));
    bool inside(int r, int c) const { return r >= 0 && r < kRows && c >= 0 && c < kCols; }
    void put(int r, int c, int code, std::uint8_t fg) {
        if (!inside(r, c)) return;
        cells[r][c].glyph = pc::cp437_to_unicode(static_cast<std::uint8_t>(code));
        cells[r][c].fg = fg;
    }
    void text(int r, int c, const std::string& utf8, std::uint8_t fg) {
        for (char32_t ch : base::utf8::decode(utf8)) {
            if (inside(r, c)) cells[r][c] = {ch, fg, cells[r][c].wires};
            ++c;
        }
    }
    void hline(int r, int c0, int c1) {
        for (int c = c0; c <= c1; ++c) {
            if (!inside(r, c)) continue;
            if (c > c0) cells[r][c].wires |= kLeft;
            if (c < c1) cells[r][c].wires |= kRight;
        }
    }
    void vline(int c, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            if (!inside(r, c)) continue;
            if (r > r0) cells[r][c].wires |= kUp;
            if (r < r1) cells[r][c].wires |= kDown;
        }
    }
};

std::string glyph(int code) {
    std::string s;
    base::utf8::append(s, pc::cp437_to_unicode(static_cast<std::uint8_t>(code)));
    return s;
}

std::string volts(double v) { return std::isfinite(v) ? tempnet::format_fixed(v, 3) + "V" : "-"; }

// "63.4 k" and the ohm sign, as the sheet writes them.
std::string ohms(double x) {
    if (!std::isfinite(x)) return "-";
    const double a = std::fabs(x);
    const std::string n = a >= 1e6 ? tempnet::format_lg(x / 1e6) + "M" : a >= 1e3 ? tempnet::format_lg(x / 1e3) + "k"
                                                                                   : tempnet::format_lg(x);
    return n + glyph(kOhm);
}

double part_ohms(const tempnet::NetworkDrawing& d, const std::string& ref) {
    for (const tempnet::NetworkPart& p : d.parts)
        if (p.ref == ref) return p.ohms;
    return NAN;
}

// A resistor's body at rows r, r+1 of column c with its name and value
// beside it (right of the column, or ending left of it).
void resistor(Grid& g, const tempnet::NetworkDrawing& d, const std::string& ref, int c, int r, bool left, int body = kBlock) {
    g.put(r, c, body, kBody);
    g.put(r + 1, c, body, kBody);
    const std::string value = ohms(part_ohms(d, ref));
    const int width = static_cast<int>(base::utf8::decode(value).size());
    const int name_col = left ? c - 2 - static_cast<int>(ref.size()) : c + 2;
    const int value_col = left ? c - 2 - width : c + 2;
    g.text(r, name_col, ref, kRef);
    g.text(r + 1, value_col, value, kValue);
}

Grid schematic_grid(const tempnet::NetworkDrawing& d) {
    const tempnet::PinVoltages& p = d.pins;
    Grid g;
    // Where the columns and rails stand.
    const int divider = 8, rt = 30, rt2 = 26, ntc = 34, rb = 50, battery = 66, sense = 60;
    const int vcc_row = 1, battery_row = 2, split = 10, join = 15, sns = 16, vss = 18;

    g.hline(vcc_row, divider - 3, rt);
    g.vline(divider, vcc_row, vss);
    g.vline(rt, vcc_row, split);
    g.hline(split, rt2, ntc);
    g.vline(rt2, split, join);
    g.vline(ntc, split, join);
    g.hline(join, rt2, ntc);
    g.vline(rt, join, sns);
    g.hline(sns, rt, battery);
    g.hline(battery_row, rb, battery);
    g.vline(rb, battery_row, sns);
    g.vline(battery, battery_row, sns);
    g.vline(sense, sns, vss);
    g.hline(vss, divider - 3, sense);

    g.text(vcc_row, 1, kVcc, kPin);
    g.text(vcc_row - 1, divider + 4, volts(p.vcc), kValue);
    g.text(vss, 1, kVss, kPin);

    // The threshold divider, its pins to the left.
    resistor(g, d, "R1", divider, 3, false);
    resistor(g, d, "R2", divider, 8, false);
    resistor(g, d, "R3", divider, 13, false);
    const std::string upper = p.tco_upper ? "TCO pin" : "MCV pin", lower = p.tco_upper ? "MCV pin" : "TCO pin";
    g.put(6, divider, kPinGlyph, kPin);
    g.text(6, 0, upper, kPin);
    g.text(7, 0, volts(p.tco_upper ? p.tcov : p.mcv), kValue);
    g.put(11, divider, kPinGlyph, kPin);
    g.text(11, 0, lower, kPin);
    g.text(12, 0, volts(p.tco_upper ? p.mcv : p.tcov), kValue);

    // RT1 to the TS pin, RT2 and the thermistor from TS to SNS.
    resistor(g, d, "RT1", rt, 3, false);
    g.put(6, rt, kPinGlyph, kPin);
    g.text(6, rt + 2, kTsPin, kPin);
    g.text(7, rt + 2, kLtf + volts(p.ts_ltf), kValue);
    g.text(8, rt + 2, kProhibit + volts(p.ts_prohibit), kValue);
    g.text(9, rt + 2, kCutoff + volts(p.ts_cutoff), kValue);
    g.put(split, rt, kJunction, kWire);
    resistor(g, d, "RT2", rt2, 12, true);
    g.put(12, ntc, kShade, kBody);
    g.put(13, ntc, kShade, kBody);
    g.text(12, ntc + 2, kNtc, kRef);
    g.text(13, ntc + 2, tempnet::format_g(d.r25 / 1e3, 4) + "k" + glyph(kOhm) + " 25" + glyph(248) + "C", kValue);
    g.text(14, ntc + 2, kBeta + tempnet::format_fixed(d.beta, 0) + "K", kValue);
    g.put(join, rt, kJunction, kWire);

    // SNS: the sense point, and the sense resistor to Vss.
    g.put(sns, rt, kPinGlyph, kPin);
    g.text(sns + 1, rt + 2, kSns + volts(p.vsns) + kCharging, kPin);
    g.put(sns, sense, kJunction, kWire);
    g.put(vss - 1, sense, kBlock, kBody);
    g.text(vss - 1, sense + 2, kSense, kRef);

    // The battery divider and the battery.
    g.text(battery_row - 1, rb + 4, kBattery, kText);
    g.put(battery_row, rb, kJunction, kWire);
    resistor(g, d, "RB1", rb, 4, false);
    g.put(8, rb, kPinGlyph, kPin);
    g.text(8, rb + 2, kBatPin, kPin);
    g.text(9, rb + 2, volts(p.mcv), kValue);
    g.text(10, rb + 2, std::string(kAt) + tempnet::format_fixed(p.max_battery, 2) + "V", kValue);
    resistor(g, d, "RB2", rb, 11, false);
    g.put(sns, rb, kJunction, kWire);
    for (int k = 0; k < 2; ++k) {
        for (int c = battery - 2; c <= battery + 2; ++c) g.put(8 + 2 * k, c, kDouble, kWire);
        for (int c = battery - 1; c <= battery + 1; ++c) g.put(9 + 2 * k, c, 196, kWire);
    }
    g.text(8, battery + 4, kBatteryName, kRef);
    g.text(9, battery + 4, tempnet::format_lg(d.cells) + kCells, kValue);

    // Legend.
    int c = 1;
    for (const auto& [code, words] : {std::pair{kPinGlyph, kLegendPin}, {kBlock, kLegendResistor}, {kShade, kLegendNtc}}) {
        g.put(kRows - 1, c, code, code == kPinGlyph ? kPin : kBody);
        g.text(kRows - 1, c + 1, words, kText);
        c += 1 + static_cast<int>(std::string(words).size());
    }
    return g;
}

// Wires fill the blank cells they pass, in their own colour.
Picture picture_of(const Grid& g) {
    Picture p(g.cells.size());
    for (std::size_t r = 0; r < g.cells.size(); ++r)
        for (const Cell& cell : g.cells[r]) {
            if (cell.glyph == U' ' && cell.wires)
                p[r].push_back({pc::cp437_to_unicode(static_cast<std::uint8_t>(line_glyph(cell.wires))), kBlue | kWire});
            else
                p[r].push_back({cell.glyph, kBlue | cell.fg});
        }
    return p;
}

}  // namespace

void show_schematic(Guide& g) {
    const Grid grid = schematic_grid(tempnet::network_drawing(g.record));
    show_picture(g, picture_of(grid), {kSchematicMenu, kSchematicSed, kTitle});
}

}  // namespace guide
