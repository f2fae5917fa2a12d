#pragma once
// The parts that go on the board, chosen for the whole network from one
// preferred-value series, not one resistor at a time:
//   R1..R3    the triple, a few steps either side of each nearest value,
//             that best keeps the cut-off and MCV pin voltages
//   RB1/RB2   the pair that best keeps the cell divide
//   RT1/RT2   the pair whose LTF and TCO, with that R1..R3, lie nearest the
//             entries (the larger of the two errors); over every corner of
//             the tolerances when they are given, as tolerance's best pair
// `nearest` rounds each resistor alone, as the resistor screen does.
//
// The choice fills the design's Parts stage (core/design/design_pipeline.h):
//   DesignResult r = run_design(thermistor, entries, typed_rt, default_part_choice);
//   r.parts         the chosen values, r.as_built the network with them
//   r.record        the RT form's view, as the report shows it
#include <optional>
#include <string>
#include <string_view>

#include "core/design/design_pipeline.h"
#include "core/model/resistor_series.h"
#include "core/analysis/tolerance_model.h"

namespace tempnet {

enum class PartPick { nearest, best };
// "nearest", "best".
std::string_view pick_name(PartPick p);
std::optional<PartPick> pick_from_name(std::string_view name);

struct PartChoice {
    PartPick pick = PartPick::nearest;
    ResistorSeries series = ResistorSeries::e96;
    std::optional<Tolerances> worst_case;  // RT1/RT2 judged over every corner of these
};

// What the command line and the guide's findings use: parts that hold the
// entries cost nothing more than the nearest ones.
inline const PartChoice default_part_choice{PartPick::best, ResistorSeries::e96, std::nullopt};

// How far from each nearest value the searches look, in series steps.
inline constexpr int divider_reach = 4;
inline constexpr int battery_reach = 2;
inline constexpr int rt_reach = 6;  // as tolerance's best pair

struct DividerParts {
    double r1 = 0, r2 = 0, r3 = 0;
    double error = 0;  // the larger error of the cut-off and MCV pin voltages, V
};
// The triple nearest the cut-off voltage tcov and the MCV pin voltage vmcv;
// `calculated` holds the unrounded R1..R3, vcc and the pin order. R2 of 0 (a
// link) stays 0. None when a value is no resistor of the series' range.
std::optional<DividerParts> pick_divider(const NetworkValues& calculated, double tcov, double vmcv, ResistorSeries s);

struct BatteryParts {
    double rb1 = 0, rb2 = 0;
    double error = 0;  // |cells - (RB1 + RB2) / RB2|
};
// RB1 from the series between 301 kohm and 976 kohm, RB2 within reach of
// RB1 / (cells - 1); the smallest error, the smaller RB1 on a tie.
std::optional<BatteryParts> pick_battery_divider(double cells, ResistorSeries s);

struct RtParts {
    double rt1 = 0, rt2 = 0;
    double error = 0;  // the larger |LTF error| or |TCO error|, degrees C (worst case with tolerances)
    bool found = false;
};
// The RT pair within reach of the calculated values (b.rt1_calculated ...)
// on b's network; a typed value stays as typed and only its partner is searched.
RtParts pick_rt_pair(const ToleranceBase& b, const Deviations& tolerances, ResistorSeries s, const RtValues& typed);

// The parts `c` chooses for a finished design's network; RT values typed
// (r.parts) stay as typed. The design's own parts where `c` is the RT form's
// rounding or the check failed.
Parts choose_parts(const DesignResult& r, const PartChoice& c);
// run_design, then the board with the parts `c` chooses (with_board_parts).
DesignResult run_design(const ThermistorEntry& t, const Entries& e, const RtValues& rt, const PartChoice& c);
DesignResult run_design(const DesignRecord& chosen, const RtValues& rt, const PartChoice& c);

// "all resistors at their 1% values", "parts chosen for the whole network from E96" ...
std::string parts_description(const PartChoice& c);

// For a design whose LTF or TCO misses the entry: the RT pair of series s
// within reach that holds both on the as-built R1..R3, in words with its
// options, or empty when no pair within reach holds.
std::string rt_pair_advice(const DesignResult& r, ResistorSeries s);

}  // namespace tempnet
