#pragma once
// What is wrong with a design, in findings with stable codes: resistors
// that cannot be built, results without a value, thresholds the 1% network
// misses. Where it can be found, each says what would work instead.
#include <optional>
#include <string>
#include <vector>

#include "core/design_pipeline.h"
#include "core/part_choice.h"

namespace tempnet {

// An achieved temperature further than this from the entered one is off
// target; 1% rounding of the worked example moves the cut-off by 0.19 degrees C.
inline constexpr double off_target_degrees = 1.0;
// A typical dT/dt rate further than this fraction from the entered one.
inline constexpr double off_target_rate_fraction = 0.10;

struct Finding {
    std::string code;      // negative_resistor, non_finite, ... (stable, for scripts)
    bool unusable = false; // true: the network cannot be built or does not work
    std::string quantity;  // "RT1", "ltf", "vsns", ...
    double value = 0;      // the quantity's value
    std::string why;       // a plain sentence
    std::string what_works;  // empty when nothing was found
};

// The findings of a design whose check passed (none otherwise), with what
// works found by bisection on one parameter at a time. Given `parts` (how
// r's parts were chosen: run_design with it), a threshold off target names
// the RT pair of that series that holds first, and the bisection designs
// with those parts.
std::vector<Finding> diagnose(const DesignResult& r, const std::optional<PartChoice>& parts = std::nullopt);
// The same without the searches for what works.
std::vector<Finding> findings_of(const DesignResult& r);

bool any_unusable(const std::vector<Finding>& findings);
// "code (quantity): why what-works"
std::string finding_line(const Finding& f);

}  // namespace tempnet
