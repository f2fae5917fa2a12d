#pragma once
// What a plot of the TS voltage shows, in numbers: both curves sampled over a
// temperature range, the chip's levels, the entered and achieved thresholds
// and the charge window. The SVG writer and the guide's plot screen draw it.
#include <string>
#include <vector>

#include "core/design/design_record.h"
#include "core/design/network_model.h"

namespace tempnet {

struct PlotInput {
    NetworkValues network;  // RT1/RT2 as used
    ChipLevels levels;
    double ltf_entered = 0, tco_entered = 0;  // degrees C
    std::string maker_name, part_name;
};

// The evaluated record's network and levels (as the result screen and the
// report show them) with the user's entered thresholds.
PlotInput plot_input(const DesignRecord& evaluated, double ltf_entered, double tco_entered);

struct PlotRange {
    double from = 0, to = 0;  // degrees C
};

// How far the default range reaches beyond the outermost thresholds.
inline constexpr double plot_margin_degrees = 15;

// From 15 degrees C below the lower thresholds (entered or achieved) to 15
// above the upper ones, widened to whole degrees; thresholds without a value
// are left out, and the range stays within -200 to 400 degrees C.
PlotRange default_plot_range(const PlotInput& in);

struct PlotSample {
    double t = 0;             // degrees C
    double charging = 0;      // TS voltage while charging, V
    double not_charging = 0;  // TS voltage while not charging, V
};

enum class LevelKind { ltf, cutoff, prohibit };
struct PlotLevel {
    LevelKind kind = LevelKind::ltf;
    const char* name = "";  // "LTF level", "Cut-off", "Prohibit"
    double volts = 0;
    bool charging = false;  // the curve the chip compares it with
};

enum class MarkerKind { ltf, prohibit, tco };
struct PlotMarker {
    MarkerKind kind = MarkerKind::ltf;
    const char* name = "";  // "LTF", "Prohibit", "TCO"
    double t = 0;           // degrees C
    bool achieved = false;  // false: the entered threshold
};

// The worst-case band of the charging curve at one temperature.
struct BandSample {
    double t = 0, low = 0, high = 0;
};

struct PlotData {
    PlotRange range;
    std::vector<PlotSample> samples;  // evenly spaced, both ends included
    std::vector<PlotLevel> levels;    // LTF level, cut-off, prohibit
    std::vector<PlotMarker> markers;  // entered LTF and TCO, achieved LTF, prohibit, TCO
    double window_from = 0, window_to = 0;  // the charge window: achieved LTF to TCO
    double v_top = 0;                 // top of the voltage axis (the bottom is 0 V)
    std::vector<BandSample> band;     // empty: no band drawn
    std::vector<BandSample> band_not_charging;  // the same for the not-charging curve
    std::vector<std::string> band_tolerances;  // for the legend: "R ±1 %", ...
};

// A plot or table range spans at least this much, and has at most this many points.
inline constexpr double least_plot_span = 1;  // degrees C
inline constexpr int max_plot_points = 100000;

// `count` samples (2 to max_plot_points) from range.from to range.to.
PlotData plot_data(const PlotInput& in, PlotRange range, int count);

// The achieved threshold of a marker kind: where the TS voltage meets its level.
double achieved_threshold(const PlotInput& in, MarkerKind kind);

// A tick step of 1, 2 or 5 times a power of ten that cuts `span` into at most
// `max_ticks` steps.
double tick_step(double span, int max_ticks);

}  // namespace tempnet
