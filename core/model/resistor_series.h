#pragma once
// The preferred-value series E24, E48, E96 and E192, across decades, with
// each value numbered so that one step is the next value up.
#include <optional>
#include <string_view>

namespace tempnet {

enum class ResistorSeries { e24, e48, e96, e192 };

// "E24" ... "E192".
std::string_view series_name(ResistorSeries s);
// The series named "E96" (or "e96"); none for any other text.
std::optional<ResistorSeries> series_from_name(std::string_view name);
// Values per decade: 24, 48, 96, 192.

// The step number of the series value nearest to x > 0 (in ohms), chosen
// within its decade as closest_e96 does: halfway goes down. None for x that
// is not a finite number above 0.
std::optional<long> nearest_step(ResistorSeries s, double x);
// The value in ohms of a step number, as "%lg" would read it back (10.2, 10200).
double step_value(ResistorSeries s, long step);

}  // namespace tempnet
