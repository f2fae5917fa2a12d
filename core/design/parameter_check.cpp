/*
 * Walks the entry table in order and reports the first ranged entry whose value falls outside its
 * range.
 */
#include "core/design/parameter_check.h"

namespace tempnet {

ParameterCheck check_parameters(const Entries& e) {
    for (const EntryInfo& info : entry_table) {
        if (!info.range) continue;
        const double v = e.*info.field;
        if (!(v >= info.range->low && v <= info.range->high)) return {false, info.id};
    }
    return {true, std::nullopt};
}

}  // namespace tempnet
