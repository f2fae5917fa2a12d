#pragma once

#include <nlohmann/json.hpp>

#include <cmath>

namespace tempnet_cli {

// A number in the command line's JSON: not finite numbers are null.
inline nlohmann::ordered_json json_number(double x) {
    return std::isfinite(x) ? nlohmann::ordered_json(x) : nlohmann::ordered_json(nullptr);
}

}  // namespace tempnet_cli
