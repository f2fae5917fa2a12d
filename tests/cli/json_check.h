/*
 * A strict JSON parser the tests use to read the command's output. parse hands the text to a
 * Reader whose document() reads one value and then allows only trailing whitespace. value()
 * dispatches on the first character to object, array, string, the literals or number, each
 * advancing the shared cursor i_ over s_ and returning false at the first deviation. The result is
 * a tree of Value nodes; at() walks its object members by a dotted path. A failed parse yields no
 * value at all, never a partial tree.
 */
#pragma once
// A small strict JSON reader for the tests: parses a whole document or fails.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json_check {

// One node of the tree. Only the field matching kind carries meaning: num for numbers, flag for
// booleans, str for strings, items for arrays, members for objects.
struct Value {
    enum Kind { null, boolean, number, string, array, object } kind = null;
    double num = 0;
    bool flag = false;
    std::string str;
    std::vector<Value> items;
    std::map<std::string, Value> members;

    // Member by a dotted path ("record.ltf"); nullptr when absent.
    const Value* at(std::string_view path) const {
        const Value* v = this;
        while (v && !path.empty()) {
            const std::size_t dot = path.find('.');
            const std::string name(path.substr(0, dot));
            // Consumes the name just used. When there is no dot the path becomes empty, which ends
            // the loop on this step.
            path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
            const auto it = v->members.find(name);
            // A missing name, or a non-object node whose members map is empty, gives nullptr and
            // ends the walk. So at("a.b") on a string value returns nullptr.
            v = it == v->members.end() ? nullptr : &it->second;
        }
        return v;
    }
};

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    std::optional<Value> document() {
        Value v;
        if (!value(v)) return std::nullopt;
        blanks();
        // Anything but whitespace after the first value makes the whole document fail, so "{} {}"
        // is refused.
        if (i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;

    // Skips only the four whitespace characters JSON allows.
    void blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // Consumes w only if the text at the cursor starts with it. Otherwise the cursor stays put,
    // which lets value() try "null", "true" and "false" in turn.
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    bool value(Value& v) {
        blanks();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') { v.kind = Value::string; return string(v.str); }
        if (word("null")) { v.kind = Value::null; return true; }
        if (word("true")) { v.kind = Value::boolean; v.flag = true; return true; }
        if (word("false")) { v.kind = Value::boolean; return true; }
        // Anything not starting a container, string or literal is tried as a number, which also
        // refuses stray characters.
        return number(v);
    }
    bool number(Value& v) {
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        auto digits = [&] {
            const std::size_t d = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            return i_ > d;
        };
        if (!digits()) return false;
        // Refuses a leading zero followed by more integer digits. "0" and "-0.5" pass, but "012"
        // and "-01" fail, since the integer part is longer than one digit after the optional
        // minus.
        if (s_[start + (s_[start] == '-')] == '0' && i_ - start > 1u + (s_[start] == '-')) return false;
        // A fraction or exponent marker must be followed by at least one digit, so "1." and "1e"
        // fail.
        if (i_ < s_.size() && s_[i_] == '.') { ++i_; if (!digits()) return false; }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return false;
        }
        v.kind = Value::number;
        // Converts only the slice the grammar above has already accepted.
        v.num = std::stod(std::string(s_.substr(start, i_ - start)));
        return true;
    }
    // Expects the cursor on the opening quote and leaves it just past the closing one. Raw control
    // characters below 0x20 fail, as do escapes outside the listed set.
    bool string(std::string& out) {
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c < 0x20) return false;
            if (c != '\\') { out += s_[i_++]; continue; }
            if (++i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (i_ + 4 > s_.size()) return false;
                const unsigned code = static_cast<unsigned>(std::stoul(std::string(s_.substr(i_, 4)), nullptr, 16));
                i_ += 4;
                // Enough for the tests: the BMP as UTF-8.
                if (code < 0x80) out += static_cast<char>(code);
                else if (code < 0x800) { out += static_cast<char>(0xC0 | (code >> 6)); out += static_cast<char>(0x80 | (code & 0x3F)); }
                else { out += static_cast<char>(0xE0 | (code >> 12)); out += static_cast<char>(0x80 | ((code >> 6) & 0x3F)); out += static_cast<char>(0x80 | (code & 0x3F)); }
                break;
            }
            default: return false;
            }
        }
        // An unterminated string fails here.
        if (i_ >= s_.size()) return false;
        ++i_;
        return true;
    }
    // Expects the cursor on '[' and accepts an empty array. A trailing comma fails, because
    // value() is then asked to read ']'.
    bool array(Value& v) {
        v.kind = Value::array;
        ++i_;
        blanks();
        if (word("]")) return true;
        for (;;) {
            Value item;
            if (!value(item)) return false;
            v.items.push_back(std::move(item));
            blanks();
            if (word("]")) return true;
            if (!word(",")) return false;
        }
    }
    // Keys must be quoted strings and each key must be followed by a colon. Like arrays, objects
    // refuse a trailing comma.
    bool object(Value& v) {
        v.kind = Value::object;
        ++i_;
        blanks();
        if (word("}")) return true;
        for (;;) {
            blanks();
            std::string key;
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
            blanks();
            if (!word(":")) return false;
            Value member;
            if (!value(member)) return false;
            // A repeated key makes the whole object fail instead of one value silently replacing
            // the other.
            if (!v.members.emplace(key, std::move(member)).second) return false;  // duplicate key
            blanks();
            if (word("}")) return true;
            if (!word(",")) return false;
        }
    }
};

inline std::optional<Value> parse(std::string_view text) { return Reader(text).document(); }

}  // namespace json_check
