// UTF-8 for every layer (the platform, the kit, the screens, the core and
// the command line): the one decoder, one encoder, counting and cutting in
// screen columns.
//
// Written here rather than taken from utfcpp: the screens need what utfcpp
// does not give in one call -- an invalid byte kept as one column of its
// own (shown as U+FFFD or as its code page 437 glyph), a sequence cut short
// at the end of a read told apart from a wrong one (the key decoder waits
// for the rest), and a column count where every code point is one cell of
// the 80x25 screen. That is some sixty lines; a dependency would not be
// smaller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf8 {

enum class Status {
    Ok,          // a whole, valid sequence
    Invalid,     // not UTF-8: overlong, surrogate, beyond U+10FFFF, stray byte
    Incomplete,  // a valid start whose remaining bytes are not there yet
};

struct Decoded {
    char32_t cp = U'\uFFFD';  // U+FFFD unless Ok
    std::size_t length = 1;   // bytes taken: the sequence if Ok, else 1
    Status status = Status::Invalid;
};

// Decodes the code point starting at text[pos] (pos < text.size()).
Decoded decode_next(std::string_view text, std::size_t pos);

// Appends the encoding of cp; surrogates and values beyond U+10FFFF become U+FFFD.
void append(std::string& out, char32_t cp);

// Code points of the text; each invalid byte becomes U+FFFD.
std::u32string decode(std::string_view text);

// Screen columns the text takes: one per code point, one per invalid byte.
std::size_t columns(std::string_view text);

// The longest start of the text that takes at most n columns, bytes as they
// are (an invalid byte is kept and counts as one column).
std::string_view cut(std::string_view text, std::size_t n);

}  // namespace base::utf8
