#pragma once
// Locale-independent number text: the screens may switch the locale for
// UTF-8, and the library file and reports must keep their '.' decimals.
#include <string>
#include <string_view>

namespace tempnet {

// printf "%lg": six significant digits, shorter of fixed and exponent form.
std::string format_lg(double x);
// printf "%<width>.<precision>lf", right-aligned in width characters.
std::string format_fixed(double x, int precision, int width = 0);
// printf "%.<digits>lg".
std::string format_g(double x, int digits);

// The scanf "%lf" scan: skips leading blanks, takes the longest number at
// the start and stops where it ends. Returns the position after the number,
// or nullptr when the text does not start with one (value unchanged).
const char* scan_double(const char* first, const char* last, double& value);

}  // namespace tempnet
