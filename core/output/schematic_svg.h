#pragma once
// The schematic of the sense network as SVG: the threshold divider R1-R3
// from Vcc to Vss with the MCV and TCO pins between, RT1 from Vcc to the TS
// pin with RT2 and the thermistor from TS to the SNS input, the battery
// divider RB1/RB2 from the battery to BAT and on to SNS, and the sense
// resistor from SNS to Vss; each part with its as-built value, each pin with
// its voltage.
//
// Each part is a <g class="part" data-ref="R1" data-ohms="63400"> holding
// its symbol and the texts class="part-ref" and class="part-value"; the
// pins' texts are class="pin-label".
#include <string>

#include "core/design/network_parts.h"

namespace tempnet {

inline constexpr int schematic_width = 680, schematic_height = 390;

// The <svg> element alone, for a page that embeds it.
std::string schematic_svg_element(const NetworkDrawing& d);
// A standalone SVG file.
std::string schematic_svg(const NetworkDrawing& d);

}  // namespace tempnet
