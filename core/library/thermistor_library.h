#pragma once
// The thermistor library file coeffcnt.dat: lines "C0|C1|C2|maker|part".
#include <string>
#include <string_view>
#include <vector>

#include "core/model/thermistor_model.h"

namespace tempnet {

inline constexpr const char* library_file_name = "coeffcnt.dat";

struct ThermistorEntry {
    Coefficients C{};
    std::string maker_name;
    std::string part_name;
};

// Cuts a line at `separator` into `fields`; returns their count. The line
// ends at its first LF or CR; an empty line has
// 0 fields; a leading separator starts no field; a trailing one makes an
// empty last field; a line of blanks is 1 field.
int split_fields(std::string_view line, std::vector<std::string_view>& fields, char separator = '|');

// The most a library may hold: beyond either it is refused, and reading stops there.
inline constexpr std::size_t max_library_entries = 100000;
inline constexpr long long max_library_bytes = 16LL << 20;  // 16 MiB
// How long a read or a save waits for another program's lock on the library.
inline constexpr int library_lock_seconds = 5;

struct LibraryRead {
    bool ok = false;
    std::vector<ThermistorEntry> entries;  // file order, all of them
    std::string message;                   // for standard error when !ok
    int exit_status = 0;                   // the program ends with it when !ok
    int line = 0;                          // the line number the message names, 0 if none
    bool locked = false;                   // another program held the lock past library_lock_seconds
};

// Reads the library file. Lines end in LF, CR LF or CR; lines of only
// blanks are skipped. A line longer than max_line_bytes, a file that is not a
// regular file or a pipe, a library beyond max_library_entries or
// max_library_bytes, or one locked by another program for longer than
// library_lock_seconds is refused (exit status 1); the messages name `path`.
LibraryRead read_library(const std::string& path = library_file_name);
// The same for the file's text already in memory, named `name` in messages.
LibraryRead parse_library(std::string_view text, const std::string& name = library_file_name);

// "PATH is locked by another program; gave up after 5 seconds": why a read or
// a save gave up (short enough for the guide's box with the library's name).
std::string locked_message(const std::string& path);

// Why a manufacturer or part name cannot go into the library ('|', a line
// break or another control character), "" when it can.
std::string name_refusal(const std::string& name);

// One line as the library writer makes it: "%lg|%lg|%lg|%s|%s\n".
std::string library_line(double c0, double c1, double c2, const std::string& maker, const std::string& part);

struct AppendOutcome {
    bool ok = false;
    std::string message;  // why nothing was saved
    int exit_status = 0;  // nonzero: the program ends with it (file cannot be opened)
    int row = 0;          // when ok: the new thermistor's row in the library
    bool locked = false;  // another program held the lock past library_lock_seconds
};

// Appends library_line(...) to the existing file, first ending its last line
// when it has no newline. Under an exclusive lock the library is read (one
// that does not read is left alone) and the record written in one append;
// any failure (a full disk, the file size limit) cuts the file back to its
// old length, so it is exactly as before. Names that name_refusal refuses
// are not saved.
AppendOutcome append_thermistor(double c0, double c1, double c2, const std::string& maker,
                                const std::string& part, const std::string& path = library_file_name);

}  // namespace tempnet
