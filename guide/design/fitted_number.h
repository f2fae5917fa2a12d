// A figure in a column of fixed width: the described format when its text
// fits, otherwise the most significant digits that fit, so that values such
// as 1e14 ohms stay inside their window.
#pragma once

#include <string>

#include "core/text/number_format.h"

namespace guide {

inline bool fits(const std::string& text, std::size_t width) { return text.size() <= width; }

// "%.<p>lg" with the largest p from 6 whose text fits in width characters.
inline std::string compact_number(double x, std::size_t width) {
    for (int digits = 6; digits > 1; --digits) {
        const std::string s = tempnet::format_g(x, digits);
        if (fits(s, width)) return s;
    }
    return tempnet::format_g(x, 1);
}

}  // namespace guide
