#include "core/text/number_format.h"

#include <charconv>
#include <cmath>

#include <fast_float/fast_float.h>

namespace tempnet {
namespace {

// A NaN with its sign bit set would print as "-nan".
double printable(double x) { return std::isnan(x) ? std::copysign(x, 1.0) : x; }

std::string pad_left(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::string format_g(double x, int digits) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, printable(x), std::chars_format::general, digits);
    return std::string(buf, r.ptr);
}

std::string format_lg(double x) { return format_g(x, 6); }

std::string format_fixed(double x, int precision, int width) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, printable(x), std::chars_format::fixed, precision);
    return pad_left(std::string(buf, r.ptr), width);
}

// flatten: the conversion inlined here; it runs twice per line of a data file.
__attribute__((flatten)) const char* scan_double(const char* first, const char* last, double& value) {
    while (first != last && is_blank(*first)) ++first;
    const char* p = first;
    bool negative = false;
    // from_chars takes no sign of its own but '-' and no '+' at all.
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        if (p == last || *p == '+' || *p == '-') return nullptr;
    }
    // fast_float stops where from_chars stops and gives its bits; a value
    // beyond the double range becomes +-inf or 0 as strtod makes it, however
    // long the exponent.
    double v;
    const auto r = fast_float::from_chars(p, last, v, fast_float::chars_format::general);
    if (r.ec != std::errc()) return nullptr;
    value = negative ? -v : v;
    return r.ptr;
}

}  // namespace tempnet
