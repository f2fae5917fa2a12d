#pragma once
#include <optional>

#include "core/design/entries.h"

namespace tempnet {

struct ParameterCheck {
    bool passed = false;
    std::optional<EntryId> failed;  // the first entry outside its range
};

// The range tests of the entry table in its order; the first failure wins. NaN fails.
ParameterCheck check_parameters(const Entries& e);

}  // namespace tempnet
