/*
 * Reads, parses and extends the thermistor library text. parse_library walks the text line by
 * line, cuts each line with split_fields, requires five fields on every non-empty line and scans
 * the first three as coefficients. read_library loads the whole file and hands its text to
 * parse_library. append_thermistor writes one library_line record at the end of an existing file.
 */
#include "core/thermistor_library.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/number_format.h"

namespace tempnet {

int split_fields(std::string_view line, std::vector<std::string_view>& fields, char separator) {
    fields.clear();
    // Only the first line counts: "a|b\nc|d" gives the two fields "a" and "b".
    const std::size_t nl = line.find('\n');
    if (nl != std::string_view::npos) {
        line = line.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (line.empty()) return 0;
    // Skipping a leading separator makes "|a|b" give two fields, not an empty first one.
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

}  // namespace

LibraryRead parse_library(std::string_view text) {
    LibraryRead result;
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const int count = split_fields(line, fields, '|');
        if (count == 0) continue;
        if (count != 5) {
            // Blank lines are skipped without being counted, so the number named is the count of
            // lines already accepted plus one, not the line's position in the file.
            result.line = static_cast<int>(result.entries.size()) + 1;
            result.message = "Wrong number of fields for line " + std::to_string(result.line) +
                             " of coeffcnt.dat file\nFound " + std::to_string(count) + " fields\n";
            result.exit_status = 1;
            // A bad line discards every entry read so far, so a failed read never returns a
            // partial library.
            result.entries.clear();
            return result;
        }
        ThermistorEntry e;
        // A field that does not start with a number leaves that coefficient at its initial value.
        for (int i = 0; i < 3; ++i) scan_coefficient(fields[i], e.C[i]);
        e.maker_name = fields[3];
        e.part_name = fields[4];
        result.entries.push_back(std::move(e));
    }
    result.ok = true;
    return result;
}

LibraryRead read_library(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // A folder opens but reads as nothing: it would pass for an empty library.
    if (!in || std::filesystem::is_directory(path, ec)) {
        LibraryRead result;
        result.message = "Can't open file " + path + "\n";
        result.exit_status = 1;
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_library(text.str());
}

std::string library_line(double c0, double c1, double c2, const std::string& maker, const std::string& part) {
    return format_lg(c0) + "|" + format_lg(c1) + "|" + format_lg(c2) + "|" + maker + "|" + part + "\n";
}

AppendOutcome append_thermistor(double c0, double c1, double c2, const std::string& maker,
                                const std::string& part, const std::string& path) {
    for (const std::string* name : {&maker, &part}) {
        if (name->find_first_of("|\r\n") != std::string::npos)
            return {false, "A name must not hold '|' or a line break; the thermistor was not saved", 0};
    }
    // "r+b" neither creates nor truncates, so a missing library fails here with exit status 1.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return {false, "Can't open file " + path + "\n", 1};
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    std::string text;
    if (size > 0) {
        // A last line without its newline would swallow the new record.
        ok = ok && std::fseek(f, size - 1, SEEK_SET) == 0;
        const int last = ok ? std::fgetc(f) : EOF;
        // Seeking back to the end is needed between the read of the last byte and the write, and
        // it places the record after all existing text.
        ok = ok && last != EOF && std::fseek(f, 0, SEEK_END) == 0;
        if (last != '\n') text = "\n";
    }
    text += library_line(c0, c1, c2, maker, part);
    ok = ok && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Flush and close run even after a failed write, so the file is always closed, and their
    // failures still make the result false.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return {false, "Error .. writing file [" + path + "] failed, the thermistor may not be saved", 0};
    return {true, "", 0};
}

}  // namespace tempnet
