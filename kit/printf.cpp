// menu_Printf: printf conversions and the kit's markup, written into a text
// buffer. Markup is taken only from the format; what a conversion produces
// is written as plain characters.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "base/utf8.h"

namespace kit {
namespace {

// Keeps runaway markup numbers from allocating the world.
constexpr int kMaxBufferExtent = 2000;
// Widths and precisions beyond this are taken as this: no conversion asks
// snprintf for gigabytes, and no count overflows.
constexpr int kMaxConversionWidth = 4096;

// Digits at s[j], saturating; j moves past them.
int read_count(const char* s, std::size_t& j) {
    int n = 0;
    while (s[j] >= '0' && s[j] <= '9') n = std::min(kMaxConversionWidth, n * 10 + (s[j++] - '0'));
    return n;
}

// Pictures nest (a field inside a field's picture) only this deep; deeper
// ones are shown as they stand, so no format can exhaust the stack.
constexpr int kMaxPictureDepth = 32;

// A width or precision passed as an argument ("*"), INT_MIN included.
int clamp_count(int n) { return n < -kMaxConversionWidth ? -kMaxConversionWidth : std::min(n, kMaxConversionWidth); }

// Next character of the format: UTF-8 where the bytes form a valid sequence,
// otherwise a code page 437 byte.
char32_t next_format_char(const char* s, std::size_t& i) {
    // The format ends at its NUL: at most four bytes are looked at.
    const std::string_view rest(s + i, strnlen(s + i, 4));
    const base::utf8::Decoded d = base::utf8::decode_next(rest, 0);
    if (d.status != base::utf8::Status::Ok) {
        ++i;
        return pc::cp437_to_unicode(static_cast<std::uint8_t>(s[i - 1]));
    }
    i += d.length;
    return d.cp;
}

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }
bool is_length(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'z'; }
bool is_conversion(char c) { return std::strchr("diouxXeEfFgGaAcs%", c) != nullptr && c != '\0'; }

// Index just past a conversion starting at s[i] == '%', or i when the
// characters after '%' form no conversion.
std::size_t spec_end(const char* s, std::size_t i) {
    std::size_t j = i + 1;
    while (is_flag(s[j])) ++j;
    if (s[j] == '*') ++j;
    else while (s[j] >= '0' && s[j] <= '9') ++j;
    if (s[j] == '.') {
        ++j;
        if (s[j] == '*') ++j;
        else while (s[j] >= '0' && s[j] <= '9') ++j;
    }
    while (is_length(s[j])) ++j;
    if (!is_conversion(s[j])) return i;
    return j + 1;
}

template <typename T>
std::string format_one(const std::string& pattern, T value) {
    char small[128];
    const int n = std::snprintf(small, sizeof small, pattern.c_str(), value);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), pattern.c_str(), value);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::u32string ascii(const std::string& s) { return std::u32string(s.begin(), s.end()); }

std::u32string pad(std::u32string text, int width, bool left) {
    if (width > static_cast<int>(text.size())) {
        std::u32string blanks(static_cast<std::size_t>(width) - text.size(), U' ');
        text = left ? text + blanks : blanks + text;
    }
    return text;
}

// Formats the conversion at s[i] == '%' with its argument(s) and advances i.
// A '%' that begins no conversion is written as it stands.
std::u32string convert(const char* s, std::size_t& i, va_list& ap) {
    const std::size_t end = spec_end(s, i);
    if (end == i) {
        ++i;
        return U"%";
    }
    std::string flags, length;
    std::size_t j = i + 1;
    while (is_flag(s[j])) flags += s[j++];
    int width = -1;
    bool left = flags.find('-') != std::string::npos;
    if (s[j] == '*') {
        width = clamp_count(va_arg(ap, int));
        if (width < 0) {
            left = true;
            flags += '-';
            width = -width;
        }
        ++j;
    } else if (s[j] >= '0' && s[j] <= '9') {
        width = read_count(s, j);
    }
    int precision = -1;
    if (s[j] == '.') {
        ++j;
        if (s[j] == '*') {
            precision = clamp_count(va_arg(ap, int));
            ++j;
        } else {
            precision = read_count(s, j);
        }
    }
    while (is_length(s[j])) length += s[j++];
    const char conv = s[j];
    i = end;

    // Other length combinations would make snprintf read a wider argument
    // than the one passed.
    const std::string narrow = length == "h" || length == "hh" ? length : "";
    std::string pattern = "%" + flags;
    if (width >= 0) pattern += std::to_string(width);
    if (precision >= 0) pattern += "." + std::to_string(precision);

    switch (conv) {
    case '%':
        return U"%";
    case 'c': {
        const int code = va_arg(ap, int);
        // %lc takes a code point, %c a code page 437 code.
        const char32_t g = length == "l" ? static_cast<char32_t>(code) : pc::cp437_to_unicode(static_cast<std::uint8_t>(code));
        return pad(std::u32string(1, g), width, left);
    }
    case 's': {
        const char* text = va_arg(ap, const char*);
        std::u32string t = base::utf8::decode(text ? text : "(null)");
        if (precision >= 0 && static_cast<int>(t.size()) > precision) t.resize(static_cast<std::size_t>(precision));
        return pad(std::move(t), width, left);
    }
    case 'd':
    case 'i':
        if (length == "l") return ascii(format_one(pattern + "ld", va_arg(ap, long)));
        if (length == "ll" || length == "q") return ascii(format_one(pattern + "lld", va_arg(ap, long long)));
        if (length == "z") return ascii(format_one(pattern + "zd", va_arg(ap, ssize_t)));
        return ascii(format_one(pattern + narrow + "d", va_arg(ap, int)));
    case 'o':
    case 'u':
    case 'x':
    case 'X': {
        const std::string c(1, conv);
        if (length == "l") return ascii(format_one(pattern + "l" + c, va_arg(ap, unsigned long)));
        if (length == "ll" || length == "q") return ascii(format_one(pattern + "ll" + c, va_arg(ap, unsigned long long)));
        if (length == "z") return ascii(format_one(pattern + "z" + c, va_arg(ap, std::size_t)));
        return ascii(format_one(pattern + narrow + c, va_arg(ap, unsigned int)));
    }
    default: {  // e E f F g G a A
        const std::string c(1, conv);
        if (length == "L") return ascii(format_one(pattern + "L" + c, va_arg(ap, long double)));
        return ascii(format_one(pattern + c, va_arg(ap, double)));
    }
    }
}

bool parse_int(const std::u32string& t, int& out) {
    std::size_t a = 0, b = t.size();
    while (a < b && t[a] == U' ') ++a;
    while (b > a && t[b - 1] == U' ') --b;
    if (a == b) return false;
    bool neg = false;
    if (t[a] == U'-' || t[a] == U'+') {
        neg = t[a] == U'-';
        ++a;
    }
    if (a == b) return false;
    long v = 0;
    for (std::size_t k = a; k < b; ++k) {
        if (t[k] < U'0' || t[k] > U'9') return false;
        v = v * 10 + static_cast<long>(t[k] - U'0');
        if (v > 1000000) v = 1000000;
    }
    out = static_cast<int>(neg ? -v : v);
    return true;
}

struct Parser {
    TextBuffer& b;
    const char* s;
    std::size_t i = 0;
    va_list& ap;
    int field = -1;
    int depth = 0;  // pictures open around the current position

    void put(char32_t g) {
        // Control codes show as the PC's glyphs for them.
        if (g < 0x20 || g == 0x7F) g = pc::cp437_to_unicode(static_cast<std::uint8_t>(g));
        if (b.cur_row >= kMaxBufferExtent || b.cur_col >= kMaxBufferExtent) return;
        if (static_cast<int>(b.rows.size()) <= b.cur_row) b.rows.resize(static_cast<std::size_t>(b.cur_row) + 1);
        auto& row = b.rows[static_cast<std::size_t>(b.cur_row)];
        if (static_cast<int>(row.size()) <= b.cur_col) row.resize(static_cast<std::size_t>(b.cur_col) + 1);
        row[static_cast<std::size_t>(b.cur_col)] = BufCell{g, b.attr, field};
        if (b.cur_row + 1 > b.extent_rows) b.extent_rows = b.cur_row + 1;
        if (b.cur_col + 1 > b.extent_cols) b.extent_cols = b.cur_col + 1;
        ++b.cur_col;
    }
    void put(const std::u32string& t) {
        for (char32_t g : t) {
            if (g == U'\n') newline();
            else put(g);
        }
    }
    void newline() {
        b.cur_row = std::min(b.cur_row + 1, kMaxBufferExtent);
        b.cur_col = 0;
    }

    // The text between '[' at s[open] and the first ']' after it, with its
    // conversions applied; i moves past the ']'. False (i unchanged) when no
    // ']' follows.
    bool markup_argument(std::size_t open, std::u32string& out) {
        const char* close = std::strchr(s + open + 1, ']');
        if (!close) return false;
        const std::size_t stop = static_cast<std::size_t>(close - s);
        std::size_t j = open + 1;
        out.clear();
        while (j < stop) {
            if (s[j] == '%') out += convert(s, j, ap);
            else out += next_format_char(s, j);
        }
        i = stop + 1;
        return true;
    }

    // Whether the picture starting at s[j] holds a # typed into the format
    // (directly or as the character of @[n,#]).
    bool picture_has_hash(std::size_t j) const {
        while (s[j] && s[j] != ']') {
            if (s[j] == '%') {
                const std::size_t e = spec_end(s, j);
                j = e == j ? j + 1 : e;
            } else if (s[j] == '@' && (s[j + 1] == '[' || ((s[j + 1] == 'p' || s[j + 1] == 'a') && s[j + 2] == '['))) {
                const char* close = std::strchr(s + j, ']');
                if (!close) return false;
                for (const char* q = s + j; q < close; ++q)
                    if (*q == '#' && q[-1] != '%') return true;
                j = static_cast<std::size_t>(close - s) + 1;
            } else if (s[j] == '#') {
                return true;
            } else {
                ++j;
            }
        }
        return false;
    }

    void literal_markup(const char* head, const std::u32string& arg) {
        for (const char* h = head; *h; ++h) put(static_cast<char32_t>(*h));
        put(arg);
        put(U']');
    }

    // Handles markup at s[i] == '@'; false when none begins here.
    bool markup() {
        const char k = s[i + 1];
        std::u32string arg;
        if ((k == 'p' || k == 'a') && s[i + 2] == '[') {
            if (!markup_argument(i + 2, arg)) return false;
            if (k == 'a') {
                int n = 0;
                if (parse_int(arg, n) && n >= 0 && n <= 255) b.attr = n;
                else literal_markup("@a[", arg);
                return true;
            }
            const auto comma = arg.find(U',');
            int r = 0, c = 0;
            if (comma != std::u32string::npos && parse_int(arg.substr(0, comma), r) &&
                parse_int(arg.substr(comma + 1), c) && r >= 0 && c >= 0) {
                b.cur_row = std::min(r, kMaxBufferExtent);
                b.cur_col = std::min(c, kMaxBufferExtent);
                if (b.cur_row + 1 > b.extent_rows && b.cur_row < kMaxBufferExtent) b.extent_rows = b.cur_row + 1;
            } else {
                literal_markup("@p[", arg);
            }
            return true;
        }
        if (k == '[') {
            if (!markup_argument(i + 1, arg)) return false;
            const auto comma = arg.find(U',');
            int n = 0;
            if (comma != std::u32string::npos && comma + 2 == arg.size() && parse_int(arg.substr(0, comma), n)) {
                const char32_t x = arg[comma + 1];
                for (int m = 0; m < std::min(n, kMaxBufferExtent); ++m) put(x);
            } else {
                literal_markup("@[", arg);
            }
            return true;
        }
        if (k == 'f' && s[i + 2] == '[' && depth < kMaxPictureDepth) {
            const bool entry = picture_has_hash(i + 3);
            Field f;
            if (entry) {
                f.var = va_arg(ap, void*);
                f.cls = static_cast<FieldClass>(va_arg(ap, int));
                if (f.cls < button_field || f.cls > string_field) f.cls = button_field;
                if (!f.var) f.cls = button_field;
            }
            i += 3;
            const int number = static_cast<int>(b.fields.size());
            f.row = b.cur_row;
            f.col = b.cur_col;
            b.fields.push_back(f);
            const int outer = field;
            if (field < 0) field = number;
            ++depth;
            run(true);
            --depth;
            field = outer;
            Field& made = b.fields[static_cast<std::size_t>(number)];
            if (b.cur_row == made.row) {
                made.width = std::max(0, b.cur_col - made.col);
            } else {  // a picture running over a line break: its first row, if it wrote there
                const std::size_t r = static_cast<std::size_t>(made.row);
                const int written = r < b.rows.size() ? static_cast<int>(b.rows[r].size()) : 0;
                made.width = std::max(0, written - made.col);
            }
            made.label.clear();
            for (int c = 0; c < made.width; ++c) made.label += buffer_cell(b, made.row, made.col + c).glyph;
            return true;
        }
        return false;
    }

    // Processes the format up to its end, or inside a picture up to the
    // picture's closing bracket.
    void run(bool in_picture) {
        while (s[i]) {
            const char c = s[i];
            if (in_picture && c == ']') {
                ++i;
                return;
            }
            if (c == '%') {
                put(convert(s, i, ap));
            } else if (c == '\n') {
                ++i;
                newline();
            } else if (c == '@' && markup()) {
                // done
            } else {
                put(next_format_char(s, i));
            }
        }
    }
};

}  // namespace

void menu_Printf_unchecked(TextBuffer* b, const char* format, ...) {
    if (!b || !format) return;
    va_list ap;
    va_start(ap, format);
    Parser p{*b, format, 0, ap};
    p.run(false);
    va_end(ap);
}

BufCell buffer_cell(const TextBuffer& b, int r, int c) {
    if (r < 0 || c < 0 || r >= static_cast<int>(b.rows.size())) return {};
    const auto& row = b.rows[static_cast<std::size_t>(r)];
    if (c >= static_cast<int>(row.size())) return {};
    return row[static_cast<std::size_t>(c)];
}

std::string buffer_row_text(const TextBuffer& b, int row) {
    std::string out;
    for (int c = 0; c < b.extent_cols; ++c) base::utf8::append(out, buffer_cell(b, row, c).glyph);
    return out;
}

}  // namespace kit
