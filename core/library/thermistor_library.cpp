#include "core/library/thermistor_library.h"

#include "core/output/file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "core/text/number_format.h"
#include "core/text/printable.h"
#include "core/text/text_input.h"

namespace tempnet {

int split_fields(std::string_view line, std::vector<std::string_view>& fields, char separator) {
    fields.clear();
    const std::size_t eol = line.find_first_of("\r\n");
    if (eol != std::string_view::npos) line = line.substr(0, eol);
    if (line.empty()) return 0;
    std::size_t start = line.front() == separator ? 1 : 0;
    for (;;) {
        const std::size_t bar = line.find(separator, start);
        if (bar == std::string_view::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    return static_cast<int>(fields.size());
}

namespace {

// "%lf": a field that does not start with a number leaves the value as it was.
void scan_coefficient(std::string_view field, double& value) {
    scan_double(field.data(), field.data() + field.size(), value);
}

bool only_blanks(std::string_view line) { return line.find_first_not_of(" \t\v\f") == std::string_view::npos; }

// What a library's lines are read against.
struct Reading {
    const std::string& name;  // the file, for messages
    std::vector<std::string_view> fields;
};

void refuse(LibraryRead& result, std::string message) {
    result.line = static_cast<int>(result.entries.size()) + 1;
    result.message = std::move(message);
    result.exit_status = 1;
    result.entries.clear();
}

// One line without its line end; false when the library is refused.
bool add_line(LibraryRead& result, std::string_view line, Reading& r) {
    std::vector<std::string_view>& fields = r.fields;
    if (line.size() > max_line_bytes) {
        refuse(result, "Line " + std::to_string(result.entries.size() + 1) + " of " + r.name +
                           " file is longer than " + std::to_string(max_line_bytes) + " characters\n");
        return false;
    }
    if (only_blanks(line)) return true;
    const int count = split_fields(line, fields, '|');
    if (count != 5) {
        refuse(result, "Wrong number of fields for line " + std::to_string(result.entries.size() + 1) + " of " +
                           r.name + " file\nFound " + std::to_string(count) + " fields\n");
        return false;
    }
    if (result.entries.size() >= max_library_entries) {
        refuse(result, "The library " + r.name + " holds more than " + std::to_string(max_library_entries) +
                           " thermistors, the most it may hold\n");
        return false;
    }
    ThermistorEntry e;
    for (int i = 0; i < 3; ++i) scan_coefficient(fields[i], e.C[i]);
    e.maker_name = fields[3];
    e.part_name = fields[4];
    result.entries.push_back(std::move(e));
    return true;
}

// Takes the whole lines of `text` (all of it when at_end) and returns the
// bytes taken; `failed` when the library is refused. A CR at the very end
// waits for the next text: an LF may follow it.
std::size_t take_lines(std::string_view text, bool at_end, LibraryRead& result, Reading& fields, bool& failed) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos || (!at_end && text[eol] == '\r' && eol + 1 == text.size())) {
            if (!at_end) {
                // An unfinished line: refused as soon as it is too long.
                if (text.size() - pos > max_line_bytes + 1 && !add_line(result, text.substr(pos), fields))
                    failed = true;
                return pos;
            }
            if (!add_line(result, text.substr(pos), fields)) failed = true;
            return text.size();
        }
        if (!add_line(result, text.substr(pos, eol - pos), fields)) {
            failed = true;
            return pos;
        }
        pos = eol + 1 + (text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n');
    }
    return pos;
}

LibraryRead cannot_open(const std::string& path, const std::string& why = "") {
    LibraryRead result;
    result.message = "Can't open file " + path + (why.empty() ? "" : " (" + why + ")") + "\n";
    result.exit_status = 1;
    return result;
}

// Reads the library from the open file: its text in pieces, never more than
// a line and a piece in memory.
LibraryRead read_open_library(int fd, const std::string& path) {
    LibraryRead result;
    Reading fields{path, {}};
    std::string pending;
    std::vector<char> buf(64 * 1024);
    bool failed = false;
    long long total = 0;
    for (;;) {
        const long long got = read_retrying(fd, buf.data(), buf.size());
        if (got < 0) return cannot_open(path, std::strerror(errno));
        total += got;
        if (total > max_library_bytes) {
            // An endless pipe ends here too.
            refuse(result, "The library " + path + " is larger than " + std::to_string(max_library_bytes >> 20) +
                               " MiB, the most it may be\n");
            result.line = 0;
            return result;
        }
        pending.append(buf.data(), static_cast<std::size_t>(got));
        const std::size_t taken = take_lines(pending, got == 0, result, fields, failed);
        if (failed) return result;
        if (got == 0) break;
        pending.erase(0, taken);
    }
    result.ok = true;
    return result;
}

// Opens the library for reading (or appending): a folder, device or socket
// is no library.
int open_library(const std::string& path, int flags, LibraryRead& refusal) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        refusal = cannot_open(path);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        refusal = cannot_open(path, std::strerror(errno));
    } else if (S_ISDIR(st.st_mode)) {
        refusal = cannot_open(path);
    } else if (const std::string why = text_file_refusal(path, st.st_mode); !why.empty()) {
        refusal = cannot_open(path, "not a regular file or a pipe");
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Waits for the lock at most library_lock_seconds: anyone who may read the
// library can hold it, and must not make everyone else wait for ever.
bool lock(int fd, int how) {
    constexpr int tries_per_second = 20;
    for (int tries = 0; tries <= library_lock_seconds * tries_per_second; ++tries) {
        if (::flock(fd, how | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locks here (some network file systems): read anyway
        ::usleep(1000000 / tries_per_second);
    }
    return false;
}

}  // namespace

std::string locked_message(const std::string& path) {
    return path + " is locked by another program; gave up after " + std::to_string(library_lock_seconds) +
           " seconds";
}

LibraryRead parse_library(std::string_view text, const std::string& name) {
    LibraryRead result;
    Reading fields{name, {}};
    bool failed = false;
    take_lines(text, true, result, fields, failed);
    result.ok = !failed;
    return result;
}

LibraryRead read_library(const std::string& path) {
    LibraryRead result;
    const int fd = open_library(path, O_RDONLY, result);
    if (fd < 0) return result;
    // A save in progress holds the exclusive lock: its record is read whole or not at all.
    if (!lock(fd, LOCK_SH)) {
        ::close(fd);
        result.message = locked_message(path) + "\n";
        result.exit_status = 1;
        result.locked = true;
        return result;
    }
    result = read_open_library(fd, path);
    ::close(fd);
    return result;
}

std::string name_refusal(const std::string& name) {
    if (name.find_first_of("|\r\n") != std::string::npos)
        return "A name must not hold '|' or a line break; the thermistor was not saved";
    if (holds_control(name))
        return "A name must not hold control characters, direction controls or bytes that are not UTF-8; "
               "the thermistor was not saved";
    return "";
}

std::string library_line(double c0, double c1, double c2, const std::string& maker, const std::string& part) {
    return format_lg(c0) + "|" + format_lg(c1) + "|" + format_lg(c2) + "|" + maker + "|" + part + "\n";
}

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};


}  // namespace

AppendOutcome append_thermistor(double c0, double c1, double c2, const std::string& maker,
                                const std::string& part, const std::string& path) {
    for (const std::string* name : {&maker, &part}) {
        if (std::string why = name_refusal(*name); !why.empty()) return {false, std::move(why), 0, 0};
    }
    // A folder does not open for writing.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) return {false, cannot_open(path).message, 1, 0};
    const FdCloser closer{fd};
    auto not_saved = [&path](const std::string& why) {
        return AppendOutcome{false, "Error .. writing file [" + path + "]: " + why + "; the thermistor is not saved", 0, 0};
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return not_saved("not a regular file");

    if (!lock(fd, LOCK_EX)) {
        AppendOutcome gave_up{false, locked_message(path) + "; the thermistor is not saved", 1, 0};
        gave_up.locked = true;
        return gave_up;
    }
    // Read and check under the lock: a record added to a library that does
    // not read would be lost with it.
    const LibraryRead before = read_open_library(fd, path);
    if (!before.ok) {
        std::string why = before.message;
        while (!why.empty() && why.back() == '\n') why.pop_back();
        for (char& ch : why)
            if (ch == '\n') ch = ' ';
        return not_saved(why);
    }
    if (::fstat(fd, &st) != 0) return not_saved(std::strerror(errno));
    const off_t old_size = st.st_size;
    std::string text;
    if (old_size > 0) {
        // A last line without its newline would swallow the new record.
        char last = 0;
        if (::pread(fd, &last, 1, old_size - 1) != 1) return not_saved(std::strerror(errno));
        if (last != '\n' && last != '\r') text = "\n";
    }
    text += library_line(c0, c1, c2, maker, part);

    const IgnoreFileSizeSignal no_sigxfsz;
    const int error = write_all(fd, text);
    if (error != 0) {
        // Whatever part of the record reached the file goes again.
        const bool restored = ::ftruncate(fd, old_size) == 0;
        return not_saved(std::string(std::strerror(error)) +
                         (restored ? "" : ", and the file could not be cut back to its old length"));
    }
    return {true, "", 0, static_cast<int>(before.entries.size()) + 1};
}

}  // namespace tempnet
