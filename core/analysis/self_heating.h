#pragma once
// Self-heating of the thermistor: at each threshold the power in the NTC
// warms it by P / delta above the battery (delta: the datasheet's
// dissipation constant), so the chip trips at a battery temperature lower by
// that much. Pure functions over the network and its levels.
//
//   const SelfHeating s = self_heating(as_built.values, as_built.levels, 1.0);
//   NetworkFigures f = self_heated(as_built.figures, s);
#include "core/design/network_model.h"
#include "core/analysis/tolerance.h"

namespace tempnet {

// One threshold: the TS level it is reached at, the thermistor's resistance
// there, the power in the thermistor and what that does.
struct ThresholdHeating {
    double level = 0;      // V across the thermistor (the TS voltage)
    double ntc_ohms = 0;   // the thermistor's resistance at the threshold
    double power_mW = 0;   // level^2 / ntc_ohms
    double rise = 0;       // degrees C above the battery: power / dissipation
    double shift = 0;      // degrees C the battery threshold moves: -rise
};

struct SelfHeating {
    double dissipation = 0;  // mW per degree C
    ThresholdHeating ltf, prohibit, tco;
};

// The heating at the three thresholds of `v` against `levels`.
SelfHeating self_heating(const NetworkValues& v, const ChipLevels& levels, double mw_per_degree);

// The figures with the three thresholds moved by their shifts.
NetworkFigures self_heated(NetworkFigures f, const SelfHeating& s);

// The worst case's threshold ranges moved by the nominal board's shifts.
void apply_self_heating(FigureRanges& ranges, const SelfHeating& s);

// Why a dissipation constant is refused, or empty: it must be a finite
// number above 0 mW per degree C.
const char* dissipation_problem(double mw_per_degree);

}  // namespace tempnet
