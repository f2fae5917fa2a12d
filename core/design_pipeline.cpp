#include "core/design_pipeline.h"

#include "core/e96.h"
#include "core/evaluation.h"
#include "core/number_format.h"

namespace tempnet {

CutoffCheck search_and_check(DesignRecord& d) {
    CutoffCheck c;
    c.search = find_tcov(d);
    d.tcov = c.search.tcov;
    c.check = check_parameters(d);
    return c;
}

DesignParameters calculate_network(DesignRecord& d) {
    const DesignParameters entered = saved_parameters(d);
    design_network(d);
    return entered;
}

double rt_form_value(double calculated) {
    const std::string shown = format_lg(closest_e96(calculated));
    double value = 0;
    scan_double(shown.data(), shown.data() + shown.size(), value);
    return value;
}

AsBuilt as_built_figures(const DesignRecord& evaluated) {
    AsBuilt a;
    NetworkValues& v = a.values;
    v = network_values(evaluated);
    // As the RT form would show them: 3570, not 35.7 * 100. RT1 and RT2 are
    // already the values used: the form's E96 ones, or those typed instead.
    for (double* r : {&v.r1, &v.r2, &v.r3, &v.rb1, &v.rb2}) *r = rt_form_value(*r);
    a.levels = divider_levels(v);
    a.figures = network_figures(v, a.levels);
    return a;
}

DesignResult run_design(const DesignRecord& chosen, const RtValues& rt) {
    DesignResult r;
    r.typed = rt;
    DesignRecord& d = r.record;
    d = chosen;
    const CutoffCheck c = search_and_check(d);
    r.search = c.search;
    r.check = c.check;
    if (!r.check.passed) return r;
    r.entered = calculate_network(d);
    r.rt1_calculated = d.rt1;
    r.rt2_calculated = d.rt2;
    // The RT form rounds RT2 first, then RT1.
    d.rt2 = rt.rt2 ? *rt.rt2 : rt_form_value(d.rt2);
    d.rt1 = rt.rt1 ? *rt.rt1 : rt_form_value(d.rt1);
    evaluate_network(d);
    r.values = network_values(d);
    r.as_built = as_built_figures(d);
    return r;
}

}  // namespace tempnet
