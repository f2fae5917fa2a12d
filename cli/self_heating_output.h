#pragma once
// The thermistor's self-heating as the commands print it: a text section
// and the JSON "self_heating" object.
#include <nlohmann/json.hpp>

#include <string>

#include "core/analysis/self_heating.h"

namespace tempnet_cli {

// Each threshold's heating, and the threshold without and with it
// (`before`: the figures without).
std::string self_heating_text(const tempnet::SelfHeating& s, const tempnet::NetworkFigures& before);
nlohmann::ordered_json self_heating_json(const tempnet::SelfHeating& s, const tempnet::NetworkFigures& before);

}  // namespace tempnet_cli
