#pragma once
#include <string>

#include "core/entries.h"

namespace tempnet {

struct ParameterCheck {
    bool passed = false;
    std::string message;  // text of the first failing test, for the warning box
    std::string entry;    // which entry failed: "ltf", "tco", "t_typ", "rate", "vmcv" or "cells"
};

// The six range tests in their order; the first failure wins. NaN fails.
ParameterCheck check_parameters(const Entries& e);

}  // namespace tempnet
