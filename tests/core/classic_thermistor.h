#pragma once
// The worked example's thermistor with the parameter defaults, as the list
// row "Generic 10K3 classic 10k" of the shipped library gives it.
#include "core/design/design_record.h"

namespace core_test {

inline tempnet::DesignRecord classic() {
    tempnet::DesignRecord d;
    d.C = {1.129148e-3, 2.34125e-4, 8.76741e-8};
    d.maker_name = "Generic";
    d.part_name = "10K3 classic 10k";
    tempnet::load_parameter_defaults(d);
    return d;
}

}  // namespace core_test
