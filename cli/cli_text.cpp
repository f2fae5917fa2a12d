#include "cli/cli_text.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/number_format.h"

namespace tempnet_cli {

std::optional<double> parse_number(std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.front() == '\t') return std::nullopt;
    double value = 0;
    const char* end = tempnet::scan_double(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> parse_row(std::string_view text) {
    int row = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), row);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || row < 1) return std::nullopt;
    return row;
}

namespace {

// Length of the UTF-8 sequence at s[i] and its code point; 0 when it is not one.
std::size_t utf8_sequence(std::string_view s, std::size_t i, unsigned& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned lowest;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) { n = 2; lowest = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; lowest = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; lowest = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    code = c & (0xFFu >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

bool is_control(unsigned code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string printable_name(std::string_view name) {
    std::string s;
    for (std::size_t i = 0; i < name.size();) {
        unsigned code = 0;
        std::size_t n = utf8_sequence(name, i, code);
        // A byte that is not UTF-8 stands for itself (C1 when 0x80..0x9F).
        if (n == 0) {
            code = static_cast<unsigned char>(name[i]);
            n = 1;
        }
        if (is_control(code)) s += '?';
        else s.append(name.substr(i, n));
        i += n;
    }
    return s;
}

std::size_t text_width(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& s, std::size_t width) {
    const std::size_t w = text_width(s);
    return w >= width ? s : s + std::string(width - w, ' ');
}

std::string right_aligned(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string exact_number(double x) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

namespace {

std::string failure(const std::string& path, int error) {
    return "tempnet: cannot write " + path + ": " + std::strerror(error);
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Devices, pipes and folders we cannot put a temporary beside: write in place.
FileWrite write_in_place(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return {false, failure(path, errno)};
    const bool written = write_all(fd, text);
    const int error = errno;
    if (::close(fd) != 0 || !written) return {false, failure(path, written ? errno : error)};
    return {true, ""};
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileWrite write_text_file(const std::string& path, std::string_view text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty()) return {false, "tempnet: no output file name given"};
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return {false, failure(path, EISDIR)};
    if (fs::exists(st) && !fs::is_regular_file(st)) return write_in_place(path, text);

    // A link is followed, so that the file it names is replaced, not the link.
    fs::path target = fs::exists(st) ? fs::canonical(path, ec) : fs::path(path);
    if (ec) target = path;
    // The rename below would replace a file the user may not write to.
    if (fs::exists(st) && ::access(target.c_str(), W_OK) != 0) return {false, failure(path, errno)};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return write_in_place(path, text);

    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : new_file_mode();
    ::fchmod(fd, mode);
    bool ok = write_all(fd, text);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return {false, failure(path, error)};
    }
    return {true, ""};
}

}  // namespace tempnet_cli
