/*
 * Checks the form's entries against a fixed table of inclusive ranges, in table order. It stops at
 * the first entry out of range and returns that entry's warning text and name. When all entries
 * pass, the result is true with empty strings.
 */
#include "core/parameter_check.h"

namespace tempnet {
namespace {

struct RangeTest {
    double Entries::*field;
    double low, high;
    const char* message;
    const char* entry;
};

// The ranges the parameters form names in its hints; each message is the
// warning box text as shown.
const RangeTest range_tests[] = {
    {&Entries::ltf, -10, 10, "  Low temperature fault (LTF) threshold should be >= -10 and <= 10", "ltf"},
    {&Entries::tco, 40, 60, "  High temperature cut-off (TCO) threshold should be >= 40 and <= 60", "tco"},
    {&Entries::t_typ, 0, 50, " Temperature for sensitivity should be >= 0 and <= 50", "t_typ"},
    {&Entries::dTdt_typ_rate, 0.5, 5, " Sensitivity in degrees C/minute should be >= 0.5 and <= 5", "rate"},
    {&Entries::vmcv, 1.5, 2.0, "  Max cell voltage (VMCV) should be >= 1.5 and <= 2.0", "vmcv"},
    {&Entries::cells, 2, 12, "  Number of cells per battery should be >= 2 and <=12", "cells"},
};

}  // namespace

ParameterCheck check_parameters(const Entries& e) {
    for (const RangeTest& t : range_tests) {
        const double v = e.*t.field;
        // The test is negated so that a NaN entry also fails, because both comparisons are false
        // for it.
        if (!(v >= t.low && v <= t.high)) return {false, t.message, t.entry};
    }
    return {true, "", ""};
}

}  // namespace tempnet
