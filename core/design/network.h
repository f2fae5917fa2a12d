#pragma once
// The design's two calculations: the search for the cut-off voltage, and the
// network (threshold divider, RT1/RT2, battery divider) from it.
#include "core/design/design_record.h"
#include "core/design/entries.h"
#include "core/design/network_model.h"

namespace tempnet {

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
    bool warning = false;    // the result was out of range and replaced by tcov_fallback
};

// Stepping search for the cut-off voltage giving the entered dT/dt rate.
TcovSearch find_tcov(const Coefficients& C, const Entries& e);

// The network as calculated, before any rounding.
struct Network {
    double r1 = 0, r2 = 0, r3 = 0;  // threshold divider, ohms
    bool tco_upper = false;         // TCO pin between R1 and R2 (else the MCV pin is)
    double rt1 = 0, rt2 = 0;        // RT1 in series, RT2 in parallel with the thermistor
    double rb1 = 0, rb2 = 0;        // battery divider
};

// R1..R3, the pins, RT1, RT2, RB1, RB2 from the entries and the cut-off voltage.
Network design_network(const Coefficients& C, const Entries& e, double tcov);

// "TCO" or "MCV": the pin between R1 and R2, and the one between R2 and R3.
const char* upper_pin(const Network& n);
const char* lower_pin(const Network& n);

// The record's network as plain values (the pin order from upper_pin).
NetworkValues network_values(const DesignRecord& d);

}  // namespace tempnet
