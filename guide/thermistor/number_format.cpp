/*
 * Converts doubles to text and back through charconv, shaped like printf and scanf. format_g
 * writes general notation with the given significant digits, format_lg with six, and format_fixed
 * fixed notation padded on the left to a width. scan_double skips leading blanks and handles one
 * sign itself. Where from_chars reports out of range, scan_double gives HUGE_VAL or 0, judged from
 * the text's magnitude.
 */
#include "number_format.h"

#include <charconv>
#include <cmath>

namespace tempnet {
namespace {

// A NaN with its sign bit set would print as "-nan".
double printable(double x) { return std::isnan(x) ? std::copysign(x, 1.0) : x; }

std::string pad_left(std::string s, int width) {
    // Pads only; a longer text is never cut, e.g. "3.5" at width 6 becomes "   3.5".
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// from_chars leaves the value unset where scanf gives HUGE_VAL or 0: decide
// which from the decimal magnitude of the text.
double out_of_range_value(const char* p, const char* end) {
    long magnitude = 0;
    bool seen_digit = false, after_point = false;
    // Counts the integer digits from the first nonzero one, and subtracts one for each zero
    // between the point and that digit: "0.001e-400" gives -2 - 400, so 0, and "12e400" gives 2 +
    // 400, so HUGE_VAL.
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') { after_point = true; continue; }
        if (!seen_digit && *p == '0') { if (after_point) --magnitude; continue; }
        seen_digit = true;
        if (!after_point) ++magnitude;
    }
    if (p != end) {
        long exponent = 0;
        // The integer from_chars accepts '-' but not '+', so a '+' is skipped.
        auto r = std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
        // An exponent too large for a long is saturated, keeping only its sign.
        if (r.ec == std::errc::result_out_of_range) exponent = p[1] == '-' ? -100000 : 100000;
        magnitude += exponent;
    }
    return magnitude > 0 ? HUGE_VAL : 0.0;
}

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

const char* scan_double(const char* first, const char* last, double& value) {
    while (first != last && is_blank(*first)) ++first;
    const char* p = first;
    bool negative = false;
    // from_chars takes no sign of its own but '-' and no '+' at all.
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        // A sign alone, or two signs as in "+-3", is no number.
        if (p == last || *p == '+' || *p == '-') return nullptr;
    }
    double v;
    auto r = std::from_chars(p, last, v, std::chars_format::general);
    // Nothing was read: value is left as it was.
    if (r.ec == std::errc::invalid_argument) return nullptr;
    if (r.ec == std::errc::result_out_of_range) v = out_of_range_value(p, r.ptr);
    value = negative ? -v : v;
    // Points just past the number, so a caller can scan the next one from there.
    return r.ptr;
}

}  // namespace tempnet
