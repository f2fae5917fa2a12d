#pragma once
// Argument numbers and output files of the command line.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/design/network.h"
#include "core/design/parameter_check.h"

namespace tempnet_cli {

// A message for standard error: "tempnet: ", the text, a newline.
std::string error_line(std::string_view text);
// error_line of a core text: without its layout blanks, and without a
// second "tempnet: " or newline when it has them already.
std::string error_text(std::string_view text);
// The search's warning when the cut-off voltage left its range.
std::string cutoff_warning(const tempnet::TcovSearch& search);
// A failed range check naming its option: "--cells: Number of ...".
std::string check_error(const tempnet::ParameterCheck& check);

// The whole text as one finite number, '.' decimals whatever the locale;
// blanks or anything after the number make it no number.
std::optional<double> parse_number(std::string_view text);
// A row number of the library: a whole number from 1.
std::optional<int> parse_row(std::string_view text);

// A name for a text output: each control character (C0, DEL, C1) becomes
// '?', so a name cannot move the cursor or change the terminal.
std::string printable_name(std::string_view name);
// JSON text (valid UTF-8, as the JSON writer makes it) with C1 controls and
// direction controls inside its strings written as \u escapes: still the
// same JSON, but nothing in it can act on a terminal.
std::string terminal_safe_json(std::string_view json);
// Width in characters of UTF-8 text, and the text padded to a width.
std::size_t text_width(std::string_view s);
std::string padded(const std::string& s, std::size_t width);
std::string right_aligned(const std::string& s, std::size_t width);

// Shortest text that reads back as exactly x (finite x only).
std::string exact_number(double x);

// "12 % of 1000000 boards" on standard error while a long run goes on: only
// when it is a terminal, and only once the run has taken a second. finish()
// clears the line.
class Progress {
public:
    Progress(std::ostream& err, std::string what);
    void show(long done, long total);
    void finish();

private:
    std::ostream& err_;
    std::string what_;
    bool terminal_ = false, shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

struct FileWrite {
    bool ok = false;
    std::string message;  // for standard error when !ok
};

// Writes text to path. A regular file is replaced only once the new text is
// complete, so a full disk leaves the old file as it was.
FileWrite write_text_file(const std::string& path, std::string_view text);

}  // namespace tempnet_cli
