#pragma once
// The worst-case band of the charging curve: at each temperature the lowest
// and highest TS voltage while charging over every corner of the tolerances
// (the model of core/analysis/tolerance_model.h). Only RT1, RT2, the thermistor's R25
// and B constant and vcc move the TS voltage; the other variables' corners
// repeat the same voltages and are left out.
//
//   PlotData p = plot_data(in, range, count);
//   add_band(p, in, tolerances);
#include <string>
#include <vector>

#include "core/analysis/plot_data.h"
#include "core/analysis/tolerance_model.h"

namespace tempnet {

// TS voltage at t degrees C of the network with its parts moved by `d`;
// `beta` is the nominal thermistor's B25/85. With d all 0 it is ts_voltage.
double toleranced_ts_voltage(const NetworkValues& v, double beta, const Deviations& d, double t, bool charging);

// The band at the samples' temperatures; low and high are NaN where a corner
// gives no voltage.
std::vector<BandSample> charging_band(const NetworkValues& v, const Deviations& tolerances,
                                      const std::vector<PlotSample>& samples);

// The same for either curve.
std::vector<BandSample> ts_band(const NetworkValues& v, const Deviations& tolerances,
                                const std::vector<PlotSample>& samples, bool charging);

// The bands of both curves of `in` at the plot's samples, with the legend's tolerances.
void add_band(PlotData& p, const PlotInput& in, const Tolerances& t);

// What the band stands for, for a legend: "R ±1 %", "R25 ±1 %",
// "B ±1 %", and "Vcc ..." when the supply has a tolerance.
std::vector<std::string> band_tolerances_text(const Tolerances& t);

}  // namespace tempnet
