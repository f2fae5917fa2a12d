#pragma once
// The thermistor library file coeffcnt.dat: lines "C0|C1|C2|maker|part".
#include <string>
#include <string_view>
#include <vector>

#include "core/thermistor_model.h"

namespace tempnet {

inline constexpr const char* library_file_name = "coeffcnt.dat";

struct ThermistorEntry {
    Coefficients C{};
    std::string maker_name;
    std::string part_name;
};

// Cuts a line at `separator` into `fields`; returns their count. The line
// ends at its first newline (a CR before it is dropped); an empty line has
// 0 fields; a leading separator starts no field; a trailing one makes an
// empty last field; a line of blanks is 1 field.
int split_fields(std::string_view line, std::vector<std::string_view>& fields, char separator = '|');

struct LibraryRead {
    bool ok = false;
    std::vector<ThermistorEntry> entries;  // file order, all of them
    std::string message;                   // for standard error when !ok
    int exit_status = 0;                   // the program ends with it when !ok
    int line = 0;                          // the line number the message names, 0 if none
};

// Reads the library file; LF or CR LF line ends, lines of any length.
LibraryRead read_library(const std::string& path = library_file_name);
// The same for the file's text already in memory.
LibraryRead parse_library(std::string_view text);

// One line as the library writer makes it: "%lg|%lg|%lg|%s|%s\n".
std::string library_line(double c0, double c1, double c2, const std::string& maker, const std::string& part);

struct AppendOutcome {
    bool ok = false;
    std::string message;  // why nothing (or not all) was saved
    int exit_status = 0;  // nonzero: the program ends with it (file cannot be opened)
};

// Appends library_line(...) to the existing file, first ending its last line
// when it has no newline. Names holding '|' or a line break are refused.
AppendOutcome append_thermistor(double c0, double c1, double c2, const std::string& maker,
                                const std::string& part, const std::string& path = library_file_name);

}  // namespace tempnet
