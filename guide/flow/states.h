// The states of the guide's one state machine.
#pragma once

namespace guide {

enum class State { welcome, introduction, list, new_thermistor, parameters, calculation, resistors, results, quit };

}  // namespace guide
