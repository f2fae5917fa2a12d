#pragma once
// The TS-voltage plot as a self-contained SVG picture of 800 x 500.
//
// The voltage axis is fitted to the data (curves, levels, bands) in whole
// ticks, or runs from 0 V to the top with PlotStyle::full_scale.
// The axis mapping is written on the element <g id="plot">, so that other
// programs can read temperatures and voltages back from the coordinates:
//   x = data-x0 + (t - data-t-from) / (data-t-to - data-t-from) * (data-x1 - data-x0)
//   y = data-y1 - (v - data-v-from) / (data-v-to - data-v-from) * (data-y1 - data-y0)
// The curves are paths with the ids curve-charging and curve-not-charging,
// the levels lines with ids level-ltf, level-cutoff and level-prohibit, the
// thresholds lines with ids marker-<ltf|prohibit|tco>-<entered|achieved>,
// and the worst-case band, when there is one, the polygon with id band (the
// upper edge left to right, then the lower one back) for the charging curve
// and band-not-charging for the other. The labels of the plot area (class
// marker-label, level-label, curve-label) are placed so that none covers
// another.
#include <string>
#include <string_view>

#include "core/analysis/plot_data.h"

namespace tempnet {

inline constexpr int svg_width = 800, svg_height = 500;

struct PlotStyle {
    bool full_scale = false;  // the voltage axis from 0 V, not fitted to the data
    std::string id_prefix;    // for the clip path's id, when a page holds several pictures
};

std::string plot_svg(const PlotInput& in, const PlotData& p, const PlotStyle& style = {});
// The <svg> element alone, for a page that embeds it.
std::string plot_svg_element(const PlotInput& in, const PlotData& p, const PlotStyle& style = {});

// Text for XML character data and attribute values: & < > " ' escaped,
// control and direction characters as '?', bytes that are not UTF-8 as U+FFFD.
std::string xml_text(std::string_view utf8);

}  // namespace tempnet
