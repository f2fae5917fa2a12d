// scan_double must give the very bits and end position that the from_chars
// scan gives, which is kept here as reference; beyond the double range it
// saturates as strtod does.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/text/number_format.h"

namespace {

// The from_chars scan. Out-of-range texts are flagged: from_chars leaves
// the value unset there, and strtod is the reference.
const char* reference_scan(const char* first, const char* last, double& value, bool& out_of_range) {
    // These six characters are skipped before the sign, as strtod skips leading white space in the
    // C locale; from_chars accepts none of them, so "  42x" and "\t\n 7\r" only scan because of
    // this loop.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (first != last && blank(*first)) ++first;
    const char* p = first;
    bool negative = false;
    // The sign is taken here because from_chars rejects a leading '+'. A second sign straight
    // after it returns null, so "++1" and "-+1" fail; from_chars would otherwise read "--1" as a
    // negative number.
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        if (p == last || *p == '+' || *p == '-') return nullptr;
    }
    double v;
    // With chars_format::general, hex is not read: "0x1A" scans as 0 and stops at the 'x'.
    // Exponent text with no digits, such as "1e" or "2E+", is left unread, so the stop falls
    // before the 'e'.
    auto r = std::from_chars(p, last, v, std::chars_format::general);
    // When out of range, from_chars still moves ptr past the whole number but leaves v unset. The
    // caller then replaces value with strtod's result for the same span.
    out_of_range = r.ec == std::errc::result_out_of_range;
    // No digits at all ("." "-." "abc" "e5") gives a null return, which scan_double must match.
    if (r.ec == std::errc::invalid_argument) return nullptr;
    // The sign is applied after the scan, so "-0" keeps the sign bit and differs in bits from "0".
    value = negative ? -v : v;
    return r.ptr;
}

void expect_same_as_reference(const std::string& s) {
    // Both outputs start at 12345.0, so a value that a scanner leaves unset shows up in the bit
    // comparison.
    double got = 12345.0, want = 12345.0;
    const char* g = tempnet::scan_double(s.data(), s.data() + s.size(), got);
    bool out_of_range = false;
    const char* w = reference_scan(s.data(), s.data() + s.size(), want, out_of_range);
    if (out_of_range) {
        // The same stop; the value strtod gives (HUGE_VAL, 0 or a subnormal).
        const std::string number(s.data(), w);
        char* stop = nullptr;
        want = std::strtod(number.c_str(), &stop);
        // strtod must consume exactly that span; otherwise the reference stop and the strtod value
        // would describe different texts.
        ASSERT_EQ(stop, number.c_str() + number.size()) << '"' << s << '"';
    }
    // Both scanners must reject the same texts.
    ASSERT_EQ(g == nullptr, w == nullptr) << '"' << s << '"';
    if (!g) return;
    EXPECT_EQ(g - s.data(), w - s.data()) << '"' << s << '"';
    // The values are compared as bits, so 0.0 against -0.0 counts as a mismatch and equal NaNs
    // count as a match; comparing the doubles directly would get both cases wrong.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << '"' << s << "\" got " << got << " want " << want;
}

TEST(NumberScan, TrickyTextsMatchFromChars) {
    const char* texts[] = {
        "0", "-0", "+0", "-0.0", "-.0", "0.", "+0.5", ".5", "5.", "-5.", ".", "-.", "+.", "-.e1",
        "1e5", "1E-3", "1e+22", "1e22", "1e23", "1e-22", "1e-23", "1.5e1", "15e-1", "0e400",
        "123.456e", "123.456e+", "123.456E-x", "1e", "1ex", "2E+", "1.2.3", "  42x", "\t\n 7\r",
        "0x1A", "0x", "1x5", "nan", "-nan", "inf", "-inf", "infinity", "NaN(1)", "+inf",
        "12345678901234567890", "1234567890123456789", "18446744073709551617", "18446744073709551616.5", "9007199254740992", "9007199254740993",
        "9007199254740993.0", "900719925474099.3", "0.1", "0.2", "0.3", "-0.1", "3.14159265358979",
        "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308", "0.000000000000000000001",
        "0.0000000000000000000001", "0.00000000000000000000001", "00000000000000000000000001.5",
        "1.00000000000000000000", "1.0000000000000000000", "100000000000000000000000",
        "1e0000000000000000005", "1e99999999999999999999", "123.72\t353.6162", "17197.97\n",
        "8.76e-008", "1,5", "++1", "-+1", "+", "-", "", "   ", "abc", "e5", "-e5", ". 5",
        // The characters on either side of '0'..'9', and bytes above 0x7f, after 8-digit runs.
        "12345678:", "1234567/9", "1.2345678:9", "0.1234567/", "12:345678901", "123456789\xb0",
        "1234\x80""5678", "12345678\xff",
    };
    for (const char* t : texts) expect_same_as_reference(t);
}

// These exponents have more digits than a 64-bit integer holds. The scan must still consume every
// digit, give infinity or a signed zero, and agree with the reference.
TEST(NumberScan, ExponentsOfAnyLengthSaturate) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1e9223372036854775807", HUGE_VAL},
        {"-1e9223372036854775807", -HUGE_VAL},
        {"1e9223372036854775808", HUGE_VAL},
        {"1e99999999999999999999999999999999", HUGE_VAL},
        {"0.0001e99999999999999999999", HUGE_VAL},
        {"1e-9223372036854775808", 0.0},
        {"-1e-99999999999999999999", -0.0},
        {"0e99999999999999999999", 0.0},
        {"1e400", HUGE_VAL},
        {"1e-400", 0.0},
        {"123456789e-99999999999999999999999", 0.0},
    };
    for (const Case& c : cases) {
        const std::string s = c.text;
        double v = 12345;
        const char* end = tempnet::scan_double(s.data(), s.data() + s.size(), v);
        // The end must be the full length: an exponent that overflows still belongs to the number.
        ASSERT_EQ(end, s.data() + s.size()) << s;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << s << " gave " << v;
        expect_same_as_reference(s);
    }
}

// Plain and exponent decimals of every length, around the 2^53 and 10^22
// limits, with signs, leading zeros and blanks, and a tail after the number.
TEST(NumberScan, RandomDecimalsMatchFromChars) {
    // A fixed seed makes each run draw the same 200000 texts.
    std::mt19937_64 rng(7140);
    // Gives a value in [0, n); the tiny bias of the modulo does not matter here.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    const char* tails[] = {"", " ", "\t1.5", "\n", "x", "e", "E+", "e-", ".", ",", "e7", "E-30", "/", ":", "\xb0"};
    for (int i = 0; i < 200000; ++i) {
        // Zero to two leading blanks, all of them spaces or all tabs.
        std::string s(static_cast<std::size_t>(pick(3)), pick(2) ? ' ' : '\t');
        // A '-' one time in four and a '+' one time in four.
        if (int sign = pick(4); sign == 1) s += '-';
        else if (sign == 2) s += '+';
        if (pick(6) == 0) s.append(static_cast<std::size_t>(pick(5)), '0');
        // Usually 0..8 integer digits. One time in five it is up to 24, which passes the 16 digits
        // of 2^53 and the size of 10^22.
        const int int_digits = pick(5) == 0 ? pick(25) : pick(9);
        for (int d = 0; d < int_digits; ++d) s += static_cast<char>('0' + pick(10));
        // Two texts in three get a '.'. With zero digits on both sides this yields "." or "-.",
        // which both scanners must reject.
        if (pick(3) != 0) {
            s += '.';
            const int frac_digits = pick(5) == 0 ? pick(30) : pick(10);
            for (int d = 0; d < frac_digits; ++d) s += static_cast<char>('0' + pick(10));
        }
        if (pick(4) == 0) {
            s += pick(2) ? 'e' : 'E';
            if (int sign = pick(3); sign == 1) s += '-';
            else if (sign == 2) s += '+';
            // The exponent is 0..399 one time in four and 0..29 otherwise, so some texts overflow
            // or underflow.
            s += std::to_string(pick(4) == 0 ? pick(400) : pick(30));
        }
        // A tail can look like a second number or a partial exponent ("e", "E+", "e7"), which
        // tests where the scan stops.
        if (pick(3) == 0) s += tails[pick(static_cast<int>(std::size(tails)))];
        expect_same_as_reference(s);
        // Stops at the first failing text rather than flooding the log.
        if (HasFailure()) return;
    }
}

}  // namespace
