#include "core/text/printable.h"

#include "base/utf8.h"

namespace tempnet {
namespace {

// Direction marks, embeddings, overrides and isolates: they reorder what a
// terminal shows around them.
bool is_bidi_control(char32_t cp) {
    return cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

enum class Piece { kept, control, invalid };

// Calls out(bytes, piece) for each code point or invalid byte of the text.
template <class Out>
void walk(std::string_view s, Out&& out) {
    for (std::size_t i = 0; i < s.size();) {
        const base::utf8::Decoded d = base::utf8::decode_next(s, i);
        const std::string_view bytes = s.substr(i, d.length);
        if (d.status != base::utf8::Status::Ok) {
            // A stray 0x80-0x9F is a C1 control where a terminal reads 8 bits.
            const auto b = static_cast<unsigned char>(s[i]);
            out(bytes, b <= 0x9F ? Piece::control : Piece::invalid);
        } else if (is_terminal_control(d.cp)) {
            out(bytes, Piece::control);
        } else {
            out(bytes, Piece::kept);
        }
        i += d.length;
    }
}

}  // namespace

bool is_terminal_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || is_bidi_control(cp); }

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    walk(text, [&out](std::string_view bytes, Piece piece) {
        if (piece == Piece::control) out += '?';
        else if (piece == Piece::invalid) out += "\uFFFD";
        else out += bytes;
    });
    return out;
}

bool holds_control(std::string_view text) {
    bool found = false;
    walk(text, [&found](std::string_view, Piece piece) { found = found || piece != Piece::kept; });
    return found;
}

}  // namespace tempnet
