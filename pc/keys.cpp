#include "pc/keys.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "pc/cp437.h"
#include "pc/platform.h"
#include "base/utf8.h"

namespace pc {

namespace {

constexpr std::uint16_t make_key(int scan, int ch) { return static_cast<std::uint16_t>((scan << 8) | ch); }

// US keyboard scan codes of the ASCII characters 0-127 (shifted characters
// share their key's code; control characters come from Ctrl + a key).
constexpr std::array<std::uint8_t, 128> kScan = [] {
    std::array<std::uint8_t, 128> s{};
    const auto set = [&s](const char* chars, int first) {
        for (int i = 0; chars[i] != 0; ++i) s[static_cast<unsigned char>(chars[i])] = static_cast<std::uint8_t>(first + i);
    };
    set("1234567890-=", 0x02);
    set("!@#$%^&*()_+", 0x02);
    set("qwertyuiop[]", 0x10);
    set("QWERTYUIOP{}", 0x10);
    set("asdfghjkl;'`", 0x1E);
    set("ASDFGHJKL:\"~", 0x1E);
    set("\\zxcvbnm,./", 0x2B);
    set("|ZXCVBNM<>?", 0x2B);
    s[' '] = 0x39;
    // Ctrl + letter gives codes 1-26 on the letter's key.
    for (int c = 1; c <= 26; ++c) s[static_cast<std::size_t>(c)] = s[static_cast<std::size_t>('a' + c - 1)];
    s[0] = 0x03;     // Ctrl-@
    s[8] = 0x0E;     // Backspace
    s[9] = 0x0F;     // Tab
    s[10] = 0x1C;    // Ctrl-Enter
    s[13] = 0x1C;    // Enter
    s[27] = 0x01;    // Esc
    s[28] = 0x2B;    // Ctrl-\ (backslash)
    s[29] = 0x1B;    // Ctrl-]
    s[30] = 0x07;    // Ctrl-^
    s[31] = 0x0C;    // Ctrl-_
    s[127] = 0x0E;   // Ctrl-Backspace
    return s;
}();

// "ESC [ n ~" sequences of xterm, tmux and the linux console.
std::optional<std::uint16_t> tilde_key(int n) {
    switch (n) {
    case 1: case 7: return key::Home;
    case 2: return key::Insert;
    case 3: return key::Delete;
    case 4: case 8: return key::End;
    case 5: return key::PgUp;
    case 6: return key::PgDn;
    case 11: return key::F1;
    case 12: return key::F2;
    case 13: return key::F3;
    case 14: return key::F4;
    case 15: return key::F5;
    case 17: return key::F6;
    case 18: return key::F7;
    case 19: return key::F8;
    case 20: return key::F9;
    case 21: return key::F10;
    case 23: return make_key(0x85, 0);  // F11
    case 24: return make_key(0x86, 0);  // F12
    default: return std::nullopt;
    }
}

// Final letters of "ESC [ ... x" and "ESC O x".
std::optional<std::uint16_t> letter_key(char c) {
    switch (c) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return key::Right;
    case 'D': return key::Left;
    case 'H': return key::Home;
    case 'F': return key::End;
    case 'P': return key::F1;
    case 'Q': return key::F2;
    case 'R': return key::F3;
    case 'S': return key::F4;
    case 'Z': return make_key(0x0F, 0);  // Shift-Tab
    default: return std::nullopt;
    }
}

// Keypad in application mode: "ESC O M" is Enter, "ESC O p".."ESC O y" digits.
std::optional<std::uint16_t> keypad_key(char c) {
    if (c == 'M') return key::Enter;
    if (c >= 'p' && c <= 'y') return key_for_char(static_cast<char32_t>('0' + (c - 'p')));
    switch (c) {
    case 'j': return key_for_char(U'*');
    case 'k': return key_for_char(U'+');
    case 'm': return key_for_char(U'-');
    case 'n': return key_for_char(U'.');
    case 'o': return key_for_char(U'/');
    default: return std::nullopt;
    }
}

enum class Parse { Key, Ignored, Incomplete, Invalid };

struct Step {
    Parse result;
    std::size_t length = 0;  // bytes consumed (Key, Ignored)
    std::uint16_t code = 0;
};

constexpr std::size_t kMaxSequence = 32;
// Larger than any key number: a longer parameter (a paste of digits) stays
// this, names no key, and cannot overflow.
constexpr int kParameterCap = 9999;

// An escape sequence starting at s[0] == ESC.
Step parse_escape(std::string_view s) {
    if (s.size() < 2) return {Parse::Incomplete};
    const char kind = s[1];
    if (kind == 'O') {
        if (s.size() < 3) return {Parse::Incomplete};
        if (auto k = letter_key(s[2])) return {Parse::Key, 3, *k};
        if (auto k = keypad_key(s[2])) return {Parse::Key, 3, *k};
        if (s[2] >= 0x40 && s[2] <= 0x7E) return {Parse::Ignored, 3};
        return {Parse::Invalid};
    }
    if (kind != '[') return {Parse::Invalid};
    if (s.size() < 3) return {Parse::Incomplete};
    // Linux console F1-F5: ESC [ [ A..E
    if (s[2] == '[') {
        if (s.size() < 4) return {Parse::Incomplete};
        if (s[3] >= 'A' && s[3] <= 'E') return {Parse::Key, 4, static_cast<std::uint16_t>(key::F1 + ((s[3] - 'A') << 8))};
        return {Parse::Invalid};
    }
    // CSI: parameter bytes, intermediate bytes, one final byte.
    std::size_t i = 2;
    int first_param = -1;
    bool in_first = true;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x40 && b <= 0x7E) {
            const char final = static_cast<char>(b);
            std::optional<std::uint16_t> k;
            if (final == '~')
                k = tilde_key(first_param);
            else
                k = letter_key(final);  // modifiers (ESC [ 1 ; 5 A) are dropped
            if (k) return {Parse::Key, i + 1, *k};
            return {Parse::Ignored, i + 1};
        }
        if (b < 0x20 || b > 0x3F) return {Parse::Invalid};
        if (b >= '0' && b <= '9' && in_first)
            first_param = std::min(kParameterCap, (first_param < 0 ? 0 : first_param * 10) + (b - '0'));
        else
            in_first = false;
        if (++i > kMaxSequence) return {Parse::Invalid};
    }
    return {Parse::Incomplete};
}

// A UTF-8 character starting at s[0] >= 0x80.
Step parse_utf8(std::string_view s) {
    const base::utf8::Decoded d = base::utf8::decode_next(s, 0);
    switch (d.status) {
    case base::utf8::Status::Ok: return {Parse::Key, d.length, key_for_char(d.cp)};
    case base::utf8::Status::Incomplete: return {Parse::Incomplete};
    default: return {Parse::Invalid};
    }
}

std::uint16_t control_key(unsigned char b) {
    switch (b) {
    case '\r': case '\n': return key::Enter;
    case 0x7F: case 0x08: return key::Backspace;
    default: return key_for_char(b);
    }
}

// Decodes what is pending; with at_end, nothing more is coming soon, so an
// unfinished sequence is taken as the keys its bytes stand for on their own.
std::vector<std::uint16_t> decode(std::string& pending, bool at_end) {
    std::vector<std::uint16_t> keys;
    std::size_t i = 0;
    while (i < pending.size()) {
        const std::string_view rest = std::string_view(pending).substr(i);
        const auto b = static_cast<unsigned char>(rest[0]);
        if (b == 0x1B) {
            const Step st = parse_escape(rest);
            if (st.result == Parse::Incomplete && !at_end) break;
            if (st.result == Parse::Key || st.result == Parse::Ignored) {
                if (st.result == Parse::Key) keys.push_back(st.code);
                i += st.length;
                continue;
            }
            // A lone Esc, or Esc followed by an ordinary key (Alt-x):
            // Esc, then whatever follows on its own.
            keys.push_back(key::Esc);
            ++i;
            continue;
        }
        if (b >= 0x80) {
            const Step st = parse_utf8(rest);
            if (st.result == Parse::Incomplete && !at_end) break;
            if (st.result == Parse::Key) {
                keys.push_back(st.code);
                i += st.length;
            } else {
                ++i;  // a stray byte is no key
            }
            continue;
        }
        keys.push_back(control_key(b));
        ++i;
    }
    pending.erase(0, i);
    return keys;
}

}  // namespace

std::uint16_t key_for_char(char32_t c) {
    if (c < 0x80) return make_key(kScan[c], static_cast<int>(c));
    // Beyond ASCII, the low byte is the character's code page 437 code (as
    // Alt + keypad digits would give), or '?' if it has none.
    const auto code = unicode_to_cp437(c);
    return make_key(0, code ? *code : '?');
}

std::vector<std::uint16_t> KeyDecoder::feed(std::string_view bytes) {
    pending.append(bytes);
    return decode(pending, false);
}

std::vector<std::uint16_t> KeyDecoder::flush_pending() { return decode(pending, true); }

std::optional<std::uint16_t> key_from_name(std::string_view name) {
    struct Named {
        std::string_view name;
        std::uint16_t code;
    };
    static const Named kNames[] = {
        {"Esc", key::Esc},     {"Enter", key::Enter}, {"Backspace", key::Backspace}, {"Tab", key::Tab},
        {"F1", key::F1},       {"F2", key::F2},       {"F3", key::F3},               {"F4", key::F4},
        {"F5", key::F5},       {"F6", key::F6},       {"F7", key::F7},               {"F8", key::F8},
        {"F9", key::F9},       {"F10", key::F10},     {"PgUp", key::PgUp},           {"PgDn", key::PgDn},
        {"Up", key::Up},       {"Down", key::Down},   {"Left", key::Left},           {"Right", key::Right},
        {"Home", key::Home},   {"End", key::End},     {"Del", key::Delete},          {"Ins", key::Insert},
        {"Space", key_for_char(U' ')}, {"CtrlC", key_for_char(3)},
    };
    for (const auto& n : kNames)
        if (n.name == name) return n.code;
    const std::u32string chars = base::utf8::decode(name);
    if (chars.size() == 1 && chars[0] != U'\uFFFD') return key_for_char(chars[0]);
    return std::nullopt;
}

std::vector<std::uint16_t> parse_key_script(std::string_view script) {
    std::vector<std::uint16_t> keys;
    std::size_t i = 0;
    while (i < script.size()) {
        if (script[i] == ' ' || script[i] == '\t' || script[i] == '\n') {
            ++i;
            continue;
        }
        if (script[i] == '"') {
            const std::size_t close = script.find('"', i + 1);
            if (close == std::string_view::npos)
                throw std::invalid_argument("key script: unterminated quote: " + std::string(script.substr(i)));
            for (char32_t c : base::utf8::decode(script.substr(i + 1, close - i - 1))) keys.push_back(key_for_char(c));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < script.size() && script[end] != ' ' && script[end] != '\t' && script[end] != '\n') ++end;
        const std::string_view word = script.substr(i, end - i);
        const auto k = key_from_name(word);
        if (!k) throw std::invalid_argument("key script: unknown key name: " + std::string(word));
        keys.push_back(*k);
        i = end;
    }
    return keys;
}

}  // namespace pc
