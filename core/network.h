#pragma once
// The sense network: threshold divider, RT1/RT2 and the battery divider.
#include <string>

#include "core/design_record.h"
#include "core/network_model.h"

namespace tempnet {

// The record's network as plain values (the pin order from upper_pin).
NetworkValues network_values(const DesignRecord& d);

struct RtPair {
    double rt1 = 0, rt2 = 0;
};

// RT1, RT2 putting the low fault at ltf and the cut-off at tco for TCO voltage v.
RtPair solve_rt(const DesignRecord& d, double v);
// TS voltage while charging at t degrees C.
double vts_charging(const DesignRecord& d, double t, double rt1, double rt2);
// Temperature at which the TS voltage while charging is v.
double temp_at_vts(const DesignRecord& d, double v, double rt1, double rt2);
// dT/dt rate at t_typ, degrees C per minute, for a window of +-dv volts.
double dTdt_rate(const DesignRecord& d, double rt1, double rt2, double dv);

// The cut-off voltage search: it steps from start by step (halved and turned
// round each time it passes the wanted rate) while below end, and stops when
// the step falls under resolution. A result outside low..high is replaced by
// fallback.
inline constexpr double tcov_search_start = 1.0;
inline constexpr double tcov_search_step = 0.1;
inline constexpr double tcov_search_end = 2.0;
inline constexpr double tcov_search_resolution = 0.0005;
inline constexpr int tcov_search_passes = 10000;  // far more than any search that ends takes
inline constexpr double tcov_low = 1.0, tcov_high = 2.0, tcov_fallback = 1.0;

struct TcovSearch {
    double tcov = tcov_fallback;
    double tcov_searched = 0;  // where the search ended, before any replacement
    int passes = 0;          // evaluations of the rate
    bool warning = false;    // the result was out of range and replaced by 1.0
    std::string message;     // warning box text when `warning`
};

// Stepping search for the cut-off voltage giving dTdt_typ_rate; accepts 1.0..2.0.
TcovSearch find_tcov(const DesignRecord& d);

// R1..R3, the pins, RT1, RT2, RB1, RB2 from the parameters and tcov.
void design_network(DesignRecord& d);

}  // namespace tempnet
