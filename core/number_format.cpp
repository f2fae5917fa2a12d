#include "core/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tempnet {
namespace {

// A NaN with its sign bit set would print as "-nan".
double printable(double x) { return std::isnan(x) ? std::copysign(x, 1.0) : x; }

std::string pad_left(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// from_chars leaves the value unset where scanf gives HUGE_VAL or 0: decide
// which from the decimal magnitude of the text.
double out_of_range_value(const char* p, const char* end) {
    long magnitude = 0;
    bool seen_digit = false, after_point = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') { after_point = true; continue; }
        if (!seen_digit && *p == '0') { if (after_point) --magnitude; continue; }
        seen_digit = true;
        if (!after_point) ++magnitude;
    }
    if (p != end) {
        long exponent = 0;
        auto r = std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
        if (r.ec == std::errc::result_out_of_range) exponent = p[1] == '-' ? -100000 : 100000;
        magnitude += exponent;
    }
    return magnitude > 0 ? HUGE_VAL : 0.0;
}

constexpr double exact_powers_of_ten[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

constexpr std::uint64_t exact_int_powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The run of digits at p (eight bytes readable there) taken eight bytes at a
// time: no branch per digit, so varying digit counts cost no mispredictions.
// Returns how many of the eight are leading digits; chunk gets their value.
int leading_digits_of_eight(const char* p, std::uint64_t& chunk) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    // High bit set in each byte that is not '0'..'9'; a carry or borrow only
    // reaches bytes after the first such byte.
    const std::uint64_t not_digit =
        ((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080;
    const int n = not_digit ? std::countr_zero(not_digit) / 8 : 8;
    if (n == 0) {
        chunk = 0;
        return 0;
    }
    // The n digits moved to the top bytes, zeros below them as leading zeros.
    std::uint64_t d = (v - 0x3030303030303030) << (8 * (8 - n));
    d = d * 10 + (d >> 8);
    d = (((d & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((d >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    chunk = d & 0xFFFFFFFF;
    return n;
}

// Appends the digits at p to m (which may wrap; the caller counts digits)
// and returns where they end.
const char* take_digits(const char* p, const char* last, std::uint64_t& m) {
    if constexpr (std::endian::native == std::endian::little) {
        while (last - p >= 8) {
            std::uint64_t chunk;
            const int n = leading_digits_of_eight(p, chunk);
            m = m * exact_int_powers_of_ten[n] + chunk;
            p += n;
            if (n < 8) return p;
        }
    }
    for (; p != last && is_digit(*p); ++p) m = m * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

// Clinger's fast path for plain decimals: a significand of at most 2^53 and
// a scale within 10^22 are both exact doubles, so one IEEE multiply or divide
// is the correctly rounded value, the same bits from_chars gives. Returns
// nullptr for anything else (long digit strings, big exponents, inf/nan, a
// dangling exponent), which the caller hands to from_chars.
const char* scan_plain_decimal(const char* p, const char* last, double& value) {
    // m may wrap past 19 significant digits; the count refuses those anyway.
    std::uint64_t m = 0;
    const char* start = p;
    while (p != last && *p == '0') ++p;
    const char* significant_from = p;
    p = take_digits(p, last, m);
    long significant = p - significant_from;
    bool any_digit = p != start;
    int scale = 0;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        if (m == 0) {
            while (p != last && *p == '0') ++p;
            significant_from = p;
        }
        p = take_digits(p, last, m);
        significant += p - significant_from;
        if (p - fraction > 22) return nullptr;
        scale = -static_cast<int>(p - fraction);
        any_digit = any_digit || p != fraction;
    }
    if (!any_digit || significant > 19) return nullptr;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negative = false;
        if (q != last && (*q == '+' || *q == '-')) negative = *q++ == '-';
        if (q == last || !is_digit(*q)) return nullptr;
        int exponent = 0;
        for (; q != last && is_digit(*q); ++q) {
            if (exponent > 1000) return nullptr;
            exponent = exponent * 10 + (*q - '0');
        }
        scale += negative ? -exponent : exponent;
        p = q;
    }
    if (m > (std::uint64_t{1} << 53) || scale < -22 || scale > 22) return nullptr;
    const double d = static_cast<double>(m);
    value = scale < 0 ? d / exact_powers_of_ten[-scale] : d * exact_powers_of_ten[scale];
    return p;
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
        if (p == last || *p == '+' || *p == '-') return nullptr;
    }
    double v;
    if (const char* end = scan_plain_decimal(p, last, v)) {
        value = negative ? -v : v;
        return end;
    }
    auto r = std::from_chars(p, last, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return nullptr;
    if (r.ec == std::errc::result_out_of_range) v = out_of_range_value(p, r.ptr);
    value = negative ? -v : v;
    return r.ptr;
}

}  // namespace tempnet
