#pragma once
// The design sheet: one self-contained HTML page (inline CSS and SVG, no
// script, nothing fetched) that prints on one A4 page: a title block, the
// schematic, the parts list, the plot with the worst-case band, the
// threshold table with the tolerance analysis, the findings with their
// advice, and the self-heating shifts when given.
//
//   const std::string page = design_sheet_html(r, diagnose(r), analyses, {false, "2026-12-13", "tempnet 1.0"});
#include <optional>
#include <string>
#include <vector>

#include "core/design/design_pipeline.h"
#include "core/design/diagnosis.h"
#include "core/analysis/plot_data.h"
#include "core/analysis/self_heating.h"
#include "core/analysis/tolerance.h"

namespace tempnet {

// What the sheet shows beyond the design; each part is left out when absent.
struct SheetAnalyses {
    std::optional<ToleranceSettings> settings;   // with `tolerance`: what it ran with
    std::optional<ToleranceAnalysis> tolerance;  // the worst case without self-heating
    std::optional<SelfHeating> heating;          // of the as-built network
};

struct SheetOptions {
    bool full_scale = false;  // the plot's voltage axis from 0 V
    std::string date;         // as the title block shows it
    std::string version;      // the tool's version line
};

// Today's date in UTC as the title block shows it: 2026-12-13.
std::string sheet_date_today();

// The plot's input for the board as built: every resistor at its E96 value,
// the levels of the E96 divider, the entered thresholds.
PlotInput as_built_plot_input(const DesignResult& r);

// The page of an evaluated design whose check passed.
std::string design_sheet_html(const DesignResult& r, const std::vector<Finding>& findings, const SheetAnalyses& a,
                              const SheetOptions& o);

// The same for the guide's evaluated record and the entries it keeps: the
// design as the pipeline makes it with RT1/RT2 as they are now, its
// findings, the tolerance analysis over `settings` (for a workable network)
// and the self-heating at `dissipation` mW per degree C when given.
std::string design_sheet_for_record(const DesignRecord& evaluated, const Entries& entered,
                                    const ToleranceSettings& settings, std::optional<double> dissipation,
                                    const SheetOptions& o);

}  // namespace tempnet
