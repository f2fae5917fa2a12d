#pragma once
// The TS voltage table of the report, as rows of numbers.
#include <vector>

#include "core/design/design_record.h"

namespace tempnet {

struct VtsRow {
    double t = 0;             // degrees C
    double charging = 0;      // TS voltage while charging, V
    double not_charging = 0;  // TS voltage while not charging, V
};

// From vts_t_from in steps of one degree while below vts_t_to + 1, computed
// exactly as the report's table.
std::vector<VtsRow> vts_table(const DesignRecord& d);

// From `from` in steps of one degree up to `to` and no further (a table the
// user asked for by its range).
std::vector<VtsRow> vts_rows(const DesignRecord& d, double from, double to);

}  // namespace tempnet
