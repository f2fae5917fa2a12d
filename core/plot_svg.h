#pragma once
// The TS-voltage plot as a self-contained SVG picture of 800 x 500.
//
// The axis mapping is written on the element <g id="plot">, so that other
// programs can read temperatures and voltages back from the coordinates:
//   x = data-x0 + (t - data-t-from) / (data-t-to - data-t-from) * (data-x1 - data-x0)
//   y = data-y1 - (v - data-v-from) / (data-v-to - data-v-from) * (data-y1 - data-y0)
// The curves are paths with the ids curve-charging and curve-not-charging,
// the levels lines with ids level-ltf, level-cutoff and level-prohibit, the
// thresholds lines with ids marker-<ltf|prohibit|tco>-<entered|achieved>,
// and the worst-case band, when there is one, the polygon with id band (the
// upper edge left to right, then the lower one back).
#include <string>
#include <string_view>

#include "core/plot_data.h"

namespace tempnet {

inline constexpr int svg_width = 800, svg_height = 500;

std::string plot_svg(const PlotInput& in, const PlotData& p);

// Text for XML character data and attribute values: & < > " ' escaped,
// control and direction characters as '?', bytes that are not UTF-8 as U+FFFD.
std::string xml_text(std::string_view utf8);

}  // namespace tempnet
