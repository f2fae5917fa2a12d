#include "core/printable.h"

namespace tempnet {
namespace {

// Bytes of the well-formed UTF-8 sequence at s[i], 0 when there is none.
std::size_t sequence_bytes(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    }
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
    }
    return n;
}

// Calls out(kept_bytes) or out(replaced) for each piece of the text.
template <class Out>
void walk(std::string_view s, Out&& out) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F) {
            out(std::string_view{}, true);
            ++i;
            continue;
        }
        if (b < 0x80) {
            out(s.substr(i, 1), false);
            ++i;
            continue;
        }
        const std::size_t n = sequence_bytes(s, i);
        if (n == 0) {
            // A stray byte: a C1 control where a terminal reads 8 bits.
            if (b <= 0x9F) out(std::string_view{}, true);
            else out(s.substr(i, 1), false);
            ++i;
            continue;
        }
        // U+0080..U+009F: C2 80..C2 9F.
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) out(std::string_view{}, true);
        else out(s.substr(i, n), false);
        i += n;
    }
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    walk(text, [&out](std::string_view kept, bool replaced) {
        if (replaced) out += '?';
        else out += kept;
    });
    return out;
}

bool holds_control(std::string_view text) {
    bool found = false;
    walk(text, [&found](std::string_view, bool replaced) { found = found || replaced; });
    return found;
}

}  // namespace tempnet
