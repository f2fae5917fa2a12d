#pragma once
// What is wrong with a design, in findings with stable codes: resistors
// that cannot be built, results without a value, thresholds the 1% network
// misses. Where it can be found, each says what would work instead.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/design/design_pipeline.h"
#include "core/design/part_choice.h"

namespace tempnet {

// An achieved temperature further than this from the entered one is off
// target; 1% rounding of the worked example moves the cut-off by 0.19 degrees C.
inline constexpr double off_target_degrees = 1.0;
// A typical dT/dt rate further than this fraction from the entered one.
inline constexpr double off_target_rate_fraction = 0.10;

// What a finding is about; its text is stable, for scripts.
enum class FindingCode {
    vcc_not_positive,
    vsns_not_below_vcc,
    negative_resistor,
    non_finite,
    out_of_e96_range,
    tcov_clamped,
    ltf_off_target,
    tco_off_target,
    prohibit_above_cutoff,
    rate_off_target,
};

// Which search of diagnose() looks for what would work instead.
enum class FindingSearch {
    workable_network,       // an LTF, else a Vcc, giving a workable network
    ltf_on_target,          // an LTF the 1% network reaches
    tco_on_target,          // a TCO the 1% network reaches
    rate_on_target,         // a sensitivity the 1% network reaches within the cut-off voltage range
    prohibit_below_cutoff,  // a sensitivity keeping the charge prohibition below the cut-off
};

struct FindingKind {
    FindingCode code;
    std::string_view text;  // "negative_resistor", ...
    // The network cannot be built or does not work: the design is
    // unworkable (the command line's exit status 3).
    bool unusable;
    FindingSearch search;
};

// The kind of each code, in the order of FindingCode.
const FindingKind& finding_kind(FindingCode code);
std::string_view code_text(FindingCode code);

struct Finding {
    FindingCode code = FindingCode::non_finite;
    bool unusable = false; // as finding_kind(code).unusable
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
