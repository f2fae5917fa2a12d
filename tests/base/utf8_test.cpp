// The one UTF-8 module: decoding byte by byte, encoding, counting and
// cutting in screen columns.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace {

using base::utf8::Status;

// Each row is decoded from offset 0, and all three results are checked. Every failing row expects
// U+FFFD with a length of 1, so a caller stepping by length moves past a bad sequence one byte at
// a time. A sequence that reaches the end of the text is Incomplete. One broken by a byte that
// cannot continue it, as in the "(" row, is Invalid.
TEST(Utf8, DecodeNext) {
    const struct {
        const char* bytes;
        char32_t cp;
        std::size_t length;
        Status status;
    } cases[] = {
        {"a", U'a', 1, Status::Ok},
        {"\x7f", U'\x7f', 1, Status::Ok},
        {"\xc2\xb0", U'\u00B0', 2, Status::Ok},          // degree sign
        {"\xdf\xbf", U'\u07FF', 2, Status::Ok},
        {"\xe2\x96\x91", U'\u2591', 3, Status::Ok},      // light shade
        {"\xef\xbf\xbd", U'\uFFFD', 3, Status::Ok},
        {"\xf0\x9f\x98\x80", U'\U0001F600', 4, Status::Ok},
        {"\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4, Status::Ok},
        {"\x80", U'\uFFFD', 1, Status::Invalid},         // stray continuation
        {"\xc0\xaf", U'\uFFFD', 1, Status::Invalid},     // overlong '/'
        {"\xc1\xbf", U'\uFFFD', 1, Status::Invalid},
        {"\xe0\x80\xaf", U'\uFFFD', 1, Status::Invalid}, // overlong, three bytes
        {"\xf0\x80\x80\xaf", U'\uFFFD', 1, Status::Invalid},
        {"\xed\xa0\x80", U'\uFFFD', 1, Status::Invalid}, // surrogate
        {"\xf4\x90\x80\x80", U'\uFFFD', 1, Status::Invalid},  // beyond U+10FFFF
        {"\xf5\x80\x80\x80", U'\uFFFD', 1, Status::Invalid},
        {"\xff", U'\uFFFD', 1, Status::Invalid},
        {"\xc3(", U'\uFFFD', 1, Status::Invalid},        // broken by an ASCII byte
        {"\xe2\x96", U'\uFFFD', 1, Status::Incomplete},  // the rest not read yet
        {"\xc3", U'\uFFFD', 1, Status::Incomplete},
        {"\xf0\x9f\x98", U'\uFFFD', 1, Status::Incomplete},
    };
    for (const auto& c : cases) {
        const auto d = base::utf8::decode_next(c.bytes, 0);
        // PrintToString shows the input's bytes escaped, so a failing row can be told apart even
        // when its bytes do not print.
        EXPECT_EQ(d.cp, c.cp) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(d.length, c.length) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(d.status, c.status) << testing::PrintToString(std::string(c.bytes));
    }
}

// A surrogate (0xD800) and a value past U+10FFFF (0x110000) are not encoded as themselves: append
// writes the three bytes that the decode test reads as U+FFFD.
TEST(Utf8, EncodeRoundTripsAndReplacesNonCharacters) {
    const struct {
        char32_t cp;
        const char* bytes;
    } cases[] = {
        {U'A', "A"},          {U'\u00FC', "\xc3\xbc"},          {U'\u2500', "\xe2\x94\x80"},
        {U'\U0001F600', "\xf0\x9f\x98\x80"}, {0xD800, "\xef\xbf\xbd"}, {0x110000, "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        std::string out;
        base::utf8::append(out, c.cp);
        EXPECT_EQ(out, c.bytes) << static_cast<unsigned>(c.cp);
    }
}

// columns counts one column per decoded code point and one per byte that fails to decode, and cut
// keeps whole code points up to n columns. "Müller 25°C" has 11 columns over 13 bytes, and cutting
// 3 keeps both bytes of the ü. An n of 0 gives "", and an n past the end gives the whole text.
TEST(Utf8, CountAndCutInColumns) {
    const struct {
        const char* text;
        std::size_t columns;
        std::size_t n;
        const char* cut;
    } cases[] = {
        {"", 0, 3, ""},
        {"Müller 25°C", 11, 3, "Mül"},
        {"Müller", 6, 0, ""},
        {"Müller", 6, 99, "Müller"},
        {"\xff\xfe" "ab", 4, 1, "\xff"},             // an invalid byte is a column of its own
        {"a\xe2\x96", 3, 2, "a\xe2"},                 // a sequence cut short: one column a byte
        {"\xe2\x96\x91\xe2\x96\x92x", 3, 2, "\xe2\x96\x91\xe2\x96\x92"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::utf8::columns(c.text), c.columns) << c.text;
        EXPECT_EQ(base::utf8::cut(c.text, c.n), c.cut) << c.text;
        // decode yields one element per column, so its size must match columns for every row.
        EXPECT_EQ(base::utf8::decode(c.text).size(), c.columns) << c.text;
    }
}

}  // namespace
