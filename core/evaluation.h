#pragma once
#include "core/design_record.h"

namespace tempnet {

// What rt1/rt2 achieve: ltf, tco and dTdt_typ_rate are overwritten with the
// achieved values (their old values go to vts_t_from/vts_t_to), and
// t_prohibit, dTdt_min_rate, dTdt_max_rate are written.
void evaluate_network(DesignRecord& d);

}  // namespace tempnet
