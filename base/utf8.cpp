/*
 * Decodes and encodes UTF-8 one code point at a time. decode, columns and cut all walk the text by
 * calling decode_next and advancing by its length, so an invalid or cut-short byte moves them on
 * by exactly one byte and counts as one code point or column.
 */
#include "base/utf8.h"

namespace base::utf8 {

Decoded decode_next(std::string_view text, std::size_t pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) return {b, 1, Status::Ok};
    std::size_t len = 0;
    char32_t cp = 0;
    // Lead bytes C0, C1 and F5 to FF fall to the else branch and are invalid; each branch keeps
    // only the payload bits of the lead byte.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
    } else {
        return {};
    }
    for (std::size_t k = 1; k < len; ++k) {
        // A valid start whose bytes run past the end of text is Incomplete rather than Invalid,
        // and still advances one byte.
        if (pos + k >= text.size()) return {U'\uFFFD', 1, Status::Incomplete};
        const auto c = static_cast<unsigned char>(text[pos + k]);
        if ((c & 0xC0) != 0x80) return {};
        // Six payload bits per continuation byte: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    return {cp, len, Status::Ok};
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'\uFFFD';
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Encoding reverses decoding: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // At most one code point per byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_next(text, i);
        out += d.cp;
        i += d.length;
    }
    return out;
}

std::size_t columns(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) i += decode_next(text, i).length;
    return n;
}

std::string_view cut(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    // Stops after n code points or at the end, so a sequence is never split: "aé" with n 1 gives
    // "a".
    for (std::size_t col = 0; i < text.size() && col < n; ++col) i += decode_next(text, i).length;
    return text.substr(0, i);
}

}  // namespace base::utf8
