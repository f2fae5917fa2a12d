/*
 * Text helpers shared by the command line: "tempnet: " error lines, strict parsing of argument
 * numbers and row numbers, and output that cannot act on a terminal. It also pads columns by
 * display width, gives the shortest number text that reads back exactly, writes files through the
 * core's replacing writer, and shows a progress line on standard error. The functions keep no
 * state. Progress is the exception: show may be called as often as the work likes, since it
 * throttles itself, and finish is called once afterwards so the line is cleared.
 */
#include "cli/cli_text.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/utf8.h"
#include "core/output/file_write.h"
#include "core/text/number_format.h"
#include "core/text/printable.h"

namespace tempnet_cli {

std::string error_line(std::string_view text) { return "tempnet: " + std::string(text) + '\n'; }

// Leading blanks are dropped. Text of only blanks is dropped whole and becomes the plain prefix
// and a newline. For example, "  tempnet: no file" gives "tempnet: no file\n".
std::string error_text(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
    // rfind at position 0 is a starts-with test. out is never empty after this line, so the back()
    // call on it is defined.
    std::string out = text.rfind("tempnet: ", 0) == 0 ? "" : "tempnet: ";
    out += text;
    if (out.back() != '\n') out += '\n';
    return out;
}

std::string cutoff_warning(const tempnet::TcovSearch& search) {
    return "Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = " + tempnet::format_lg(search.tcov_searched) +
           ", using 1.0";
}

std::string check_error(const tempnet::ParameterCheck& check) {
    if (!check.failed) return "the entries passed their check";
    const tempnet::EntryInfo& e = tempnet::entry_info(*check.failed);
    return std::string(e.option) + ": " + std::string(e.check_text);
}

// A leading blank or tab is refused here before scanning. A scan that stops short of the end, or
// that yields inf or NaN, is also refused. So "3.3" gives 3.3, while "3.3V" and " 3" give nothing.
std::optional<double> parse_number(std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.front() == '\t') return std::nullopt;
    double value = 0;
    const char* end = tempnet::scan_double(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// from_chars takes no blanks or '+'. "0" and "-2" fail the row < 1 test, "12x" fails the end
// check, and a value past int's range fails on ec.
std::optional<int> parse_row(std::string_view text) {
    int row = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), row);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || row < 1) return std::nullopt;
    return row;
}

std::string printable_name(std::string_view name) { return tempnet::printable(name); }

std::string terminal_safe_json(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size();) {
        const base::utf8::Decoded d = base::utf8::decode_next(json, i);
        const char32_t cp = d.cp;
        // The JSON writer has escaped C0 already; DEL does nothing on a terminal.
        if (d.status == base::utf8::Status::Ok && cp >= 0x80 && tempnet::is_terminal_control(cp)) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(cp));
            out += escape;
        } else {
            out.append(json.substr(i, d.length));
        }
        i += d.length;
    }
    return out;
}

std::size_t text_width(std::string_view s) { return base::utf8::columns(s); }

std::string padded(const std::string& s, std::size_t width) {
    const std::size_t w = text_width(s);
    return w >= width ? s : s + std::string(width - w, ' ');
}

// Width here is counted in bytes, unlike padded, so this lines up text whose characters are one
// byte each, such as the figures it is given.
std::string right_aligned(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// With no format given, to_chars writes the shortest text that reads back as x, so 0.1 gives
// "0.1". 64 bytes holds any double.
std::string exact_number(double x) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

FileWrite write_text_file(const std::string& path, std::string_view text) {
    // An empty path is refused here, before the core writer is called.
    if (path.empty()) return {false, "no output file name given"};
    const tempnet::FileReplace r = tempnet::write_file_replacing(path, text);
    return r.ok ? FileWrite{true, ""} : FileWrite{false, r.message};
}

// The progress line is drawn only when the stream is std::cerr itself and descriptor 2 is a
// terminal. A caller's own stream, as in tests, never receives it.
Progress::Progress(std::ostream& err, std::string what)
    : err_(err), what_(std::move(what)), terminal_(&err == &std::cerr && ::isatty(2) == 1),
      start_(std::chrono::steady_clock::now()), last_(start_) {}

void Progress::show(long done, long total) {
    if (!terminal_ || total <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    // Nothing is drawn for the first second, and after that at most once every 200 ms.
    if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < std::chrono::milliseconds(200))) return;
    last_ = now;
    shown_ = true;
    // The percentage is whole: 123 of 1000 gives 12. "\x1b[K" erases the rest of the line, so a
    // shorter line leaves no old characters behind.
    err_ << "\rtempnet: " << done * 100 / total << " % of " << total << ' ' << what_ << "\x1b[K" << std::flush;
}

void Progress::finish() {
    // The line is erased only when something was drawn. Resetting shown_ lets a later run's first
    // show skip the 200 ms wait.
    if (shown_) err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}

}  // namespace tempnet_cli
